/*
 * Shows the battle log in two ways: a summary that pops up by itself for a while after a wave, and
 * a panel with such a table and the log's lines, opened by a button. The constructor builds the
 * elements once, and later calls only refill and toggle them. A wave summary event fills the
 * pop-up and starts its timer; Update then counts the timer down, lets ApplyVisibility decide what
 * is shown and refills the open panel from the log. Update has to be called steadily, as the event
 * alone does not show the pop-up.
 */
#include "app/BattleLogView.h"

#include <algorithm>

namespace App {

namespace {

using Engine::Color;
using Game::UI::LogLineKind;

// Where the button sits: the grass right of the rival's path, clear of the shop's cards and buttons,
// the board, the pause button, the players' panels and the skill buttons down the left edge.
constexpr Engine::Vec2 ButtonCentre{985.0f, 1290.0f};
constexpr Engine::Vec2 ButtonSize{150.0f, 96.0f};
constexpr float PopupWidth = 700.0f;
// Left of the button, so a tap on the button still reaches the dim and closes the panel.
constexpr Engine::Vec2 PanelSize{870.0f, 1600.0f};
// With the width of 870 this puts the panel's edges at 20 and 890, while the button's left edge is
// at 985 - 75 = 910.
constexpr float PanelCentreX = 455.0f;
constexpr float PanelInner = 800.0f;
constexpr float PopupCentreY = 1160.0f;
constexpr float RowHeight = 44.0f;
constexpr float TextSize = 32.0f;

const Color Ink{0.93f, 0.92f, 0.88f, 1.0f};
const Color Muted{0.66f, 0.68f, 0.72f, 1.0f};
const Color Gold{0.98f, 0.82f, 0.36f, 1.0f};
const Color Fallen{1.0f, 0.55f, 0.5f, 1.0f};
const Color Gift{0.6f, 0.92f, 0.6f, 1.0f};
const Color SkillBlue{0.6f, 0.8f, 1.0f, 1.0f};

Color ColourOf(LogLineKind kind) {
    switch (kind) {
    case LogLineKind::Wave:
        return Gold;
    case LogLineKind::Fall:
        return Fallen;
    case LogLineKind::Effect:
        return Gift;
    case LogLineKind::Skill:
        return SkillBlue;
    case LogLineKind::Blow:
        break;
    }
    return Ink;
}

// RefreshPanel goes through here at every Update while the panel is open, so text that has not
// changed is not set again.
void Set(Engine::UIText& text, const std::string& value, Color colour) {
    if (text.Text() != value)
        text.SetText(value);
    text.Colour = colour;
}

// A text hung from the top of its parent: x is the left edge (or the right edge for Right) from the
// parent's centre, y the distance below the parent's top.
Engine::UIText& TopText(Engine::UIElement& parent, std::string name, float x, float y, float width,
                        Engine::TextAlign align, float size = TextSize) {
    // The element belongs to the parent and the caller only borrows the reference. The anchor is
    // the middle of the parent's top edge and y points up, which is why the distance down is
    // negated below.
    auto& t = parent.Add<Engine::UIText>(std::move(name));
    t.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    t.Pivot = {align == Engine::TextAlign::Right ? 1.0f : 0.0f, 1.0f};
    t.AnchoredPosition = {x, -y};
    t.SizeDelta = {width, RowHeight};
    t.Align = align;
    t.FontSize = size;
    t.RichText = false;
    t.Colour = Ink;
    return t;
}

Engine::UIButton& MakeButton(Engine::UIElement& parent, std::string name, const std::string& label,
                             Color tint) {
    auto& b = parent.Add<Engine::UIButton>(std::move(name));
    b.Tint = tint;
    auto& text = b.Add<Engine::UIText>("Label", label);
    text.Stretch();
    text.FontSize = 44.0f;
    text.RichText = false;
    text.Colour = Ink;
    return b;
}

} // namespace

// The tests go by the stage of the wave, so won and lost are read only once it is finished. Wave 3
// won with one life gives "Wave 3 won: 1 life left"; a win that ends the level says so in place of
// the lives.
std::string WaveSummaryTitle(const Game::UI::WaveSummary& s) {
    if (s.Wave == 0)
        return "No wave fought yet";
    const std::string wave = "Wave " + std::to_string(s.Wave);
    if (!s.Started)
        return wave + ": about to start";
    if (!s.Finished)
        return wave + ": being fought";
    const std::string lives = s.LivesLeft <= 0   ? "no lives left"
                              : s.LivesLeft == 1 ? "1 life left"
                                                 : std::to_string(s.LivesLeft) + " lives left";
    if (s.Won)
        return wave + " won: " + (s.LevelOver ? "level won" : lives);
    return wave + " lost: " + lives;
}

BattleLogView::BattleLogView(Game::UI::BattleLog& log, Engine::UIRoot& root,
                             std::function<bool()> isPlayScreen)
    : _log(log), _root(root), _isPlayScreen(std::move(isPlayScreen)) {
    _layer = &_root.Add<Engine::UIElement>("BattleLog");
    _layer->Stretch();
    _rootHandle = _layer->GetHandle();

    _button = &MakeButton(*_layer, "LogButton", "Log", Color{0.17f, 0.22f, 0.33f, 0.92f});
    _button->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    _button->AnchoredPosition = ButtonCentre;
    _button->SizeDelta = ButtonSize;
    _subscriptions.Add(_button->OnClick.Subscribe([this] { _isOpen ? Close() : Open(); }));

    // The summary on its own after a wave: it takes no touches.
    _popup = &_layer->Add<Engine::UIImage>("LogSummary");
    _popup->RaycastTarget = false;
    _popup->Tint = Color{0.08f, 0.09f, 0.13f, 0.88f};
    _popup->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    _popup->Pivot = {0.5f, 0.5f};
    _popup->AnchoredPosition = {0.0f, PopupCentreY};
    _popup->SizeDelta = {PopupWidth, 40.0f + RowHeight * (TableRows + 2)};
    _popupTable = MakeTable(*_popup, 20.0f, PopupWidth - 60.0f);
    _popup->SetActive(false);

    // Open: a dim over everything (a tap there closes) and the panel on it (taps there stay).
    _blocker = &_layer->Add<Engine::UIButton>("LogBlocker");
    _blocker->Stretch();
    _blocker->Tint = Color{0.0f, 0.0f, 0.0f, 0.55f};
    _subscriptions.Add(_blocker->OnClick.Subscribe([this] { Close(); }));
    // A button without a click handler: it takes the taps on the panel, which would otherwise
    // reach the dim and close it.
    _panel = &_blocker->Add<Engine::UIButton>("LogPanel");
    _panel->Tint = Color{0.09f, 0.1f, 0.14f, 0.97f};
    _panel->SizeDelta = PanelSize;
    _panel->AnchoredPosition = {PanelCentreX - 540.0f, 0.0f};
    auto& title =
        TopText(*_panel, "Title", -PanelInner / 2.0f, 24.0f, 600.0f, Engine::TextAlign::Left, 46.0f);
    title.SetText("Battle log");
    title.SizeDelta.Y = 60.0f;
    title.Colour = Gold;
    auto& close = MakeButton(*_panel, "LogClose", "X", Color{0.3f, 0.3f, 0.36f, 1.0f});
    close.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    close.AnchoredPosition = {-60.0f, -56.0f};
    close.SizeDelta = {84.0f, 84.0f};
    _subscriptions.Add(close.OnClick.Subscribe([this] { Close(); }));

    _panelTable = MakeTable(*_panel, 110.0f, PanelInner);
    // Below the table: its top, then a title, a header and TableRows rows, then a gap of 30 in
    // which the rule lies.
    const float linesTop = 110.0f + RowHeight * (TableRows + 2) + 30.0f;
    auto& rule = _panel->Add<Engine::UIImage>("Rule");
    rule.RaycastTarget = false;
    rule.Tint = Muted;
    rule.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rule.Pivot = {0.5f, 1.0f};
    rule.AnchoredPosition = {0.0f, -(linesTop - 16.0f)};
    rule.SizeDelta = {PanelInner, 3.0f};
    for (int i = 0; i < VisibleLines; ++i)
        _lineTexts.push_back(&TopText(*_panel, "Line" + std::to_string(i), -PanelInner / 2.0f,
                                      linesTop + RowHeight * static_cast<float>(i), PanelInner,
                                      Engine::TextAlign::Left));
    _empty = &TopText(*_panel, "Empty", -PanelInner / 2.0f, linesTop, PanelInner, Engine::TextAlign::Left);
    _empty->SetText("Nothing yet: the log fills while a wave is fought.");
    _empty->Colour = Muted;

    _older = &MakeButton(*_panel, "LogOlder", "Older", Color{0.22f, 0.27f, 0.38f, 1.0f});
    _newer = &MakeButton(*_panel, "LogNewer", "Newer", Color{0.22f, 0.27f, 0.38f, 1.0f});
    for (auto [button, x] : {std::pair{_older, -200.0f}, std::pair{_newer, 200.0f}}) {
        button->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        button->AnchoredPosition = {x, 80.0f};
        button->SizeDelta = {280.0f, 96.0f};
    }
    // Two lines less than a full view, so two lines of one page stay visible on the next as a
    // link.
    const int page = VisibleLines - 2;
    _subscriptions.Add(_older->OnClick.Subscribe([this, page] {
        const int hidden = std::max(0, static_cast<int>(_log.Lines().size()) - VisibleLines);
        _scroll = std::min(hidden, _scroll + page);
        RefreshPanel();
    }));
    _subscriptions.Add(_newer->OnClick.Subscribe([this, page] {
        _scroll = std::max(0, _scroll - page);
        RefreshPanel();
    }));
    _blocker->SetActive(false);

    // Fills the table at once but leaves the showing to the next Update, which also holds the
    // pop-up back while the panel is open.
    _subscriptions.Add(log.OnWaveSummary.Subscribe([this](const Game::UI::WaveSummary& s) {
        _summaryLeft = SummarySeconds;
        Fill(_popupTable, s);
        // As tall as its rows.
        const auto rows = static_cast<float>(std::min<std::size_t>(s.Towers.size(), TableRows));
        // Two more for the title and the header: 3 towers give 44 + 44 * 5 = 264.
        _popup->SizeDelta.Y = 44.0f + RowHeight * (rows + 2.0f);
        _layer->SetAsLastSibling();
    }));
}

// The layer is reached through a handle because the root may have destroyed it already; the handle
// then gives null and nothing is left to do.
BattleLogView::~BattleLogView() {
    if (Engine::UIElement* layer = _rootHandle.Get())
        layer->Destroy();
}

BattleLogView::Table BattleLogView::MakeTable(Engine::UIElement& parent, float top, float width) {
    Table t;
    const float left = -width / 2.0f;
    t.Title = &TopText(parent, "SummaryTitle", left, top, width, Engine::TextAlign::Left, 38.0f);
    t.Title->Colour = Gold;
    // Tower | Dealt | Taken | Fell: the name column takes what the three numbers leave.
    const float number = width < 800.0f ? 115.0f : 150.0f;
    for (int row = 0; row <= TableRows; ++row) {
        const float y = top + RowHeight * static_cast<float>(row + 1) + 4.0f;
        std::vector<Engine::UIText*> cells;
        cells.push_back(&TopText(parent, "Name", left, y, width - 3 * number, Engine::TextAlign::Left));
        // Number columns are placed by their right edge. At a width of 800 each takes 150, which
        // leaves 350 for the name, and the edges lie at 100, 250 and 400 from the centre.
        for (int c = 0; c < 3; ++c)
            cells.push_back(&TopText(parent, "Value", left + width - number * static_cast<float>(2 - c), y,
                                     number - 10.0f, Engine::TextAlign::Right));
        t.Cells.push_back(std::move(cells));
    }
    Set(*t.Cells[0][0], "Tower", Muted);
    Set(*t.Cells[0][1], "Dealt", Muted);
    Set(*t.Cells[0][2], "Taken", Muted);
    Set(*t.Cells[0][3], "Fell", Muted);
    return t;
}

// Towers beyond TableRows are left out, as the loop runs over the cells that exist; rows without a
// tower are hidden. With no towers the header goes too and only the title stays.
void BattleLogView::Fill(Table& table, const Game::UI::WaveSummary& summary) const {
    Set(*table.Title, WaveSummaryTitle(summary), Gold);
    const bool any = !summary.Towers.empty();
    for (Engine::UIText* header : table.Cells[0])
        header->SetActive(any);
    for (std::size_t row = 1; row < table.Cells.size(); ++row) {
        const bool shown = row - 1 < summary.Towers.size();
        for (Engine::UIText* cell : table.Cells[row])
            cell->SetActive(shown);
        if (!shown)
            continue;
        const Game::UI::TowerWaveSummary& t = summary.Towers[row - 1];
        const Color colour = t.Fell ? Fallen : Ink;
        std::string name = t.Name;
        if (t.Slot > 0)
            name += " (slot " + std::to_string(t.Slot) + ")";
        Set(*table.Cells[row][0], name, colour);
        Set(*table.Cells[row][1], std::to_string(t.Dealt), colour);
        Set(*table.Cells[row][2], std::to_string(t.Taken), colour);
        Set(*table.Cells[row][3], t.Fell ? "yes" : "-", colour);
    }
}

void BattleLogView::Open() {
    _isOpen = true;
    // Starts at the newest lines, wherever the panel was left the last time.
    _scroll = 0;
    _blocker->SetActive(true);
    _layer->SetAsLastSibling();
    RefreshPanel();
}

// Leaves the summary timer alone, so on the play screen a pop-up with time left comes back at the
// next Update.
void BattleLogView::Close() {
    _isOpen = false;
    _blocker->SetActive(false);
}

void BattleLogView::Update(float realDelta) {
    // The time runs on even while the pop-up is hidden by the panel or another screen. Visibility
    // comes next because it may close the panel, and a closed one needs no refill.
    _summaryLeft = std::max(0.0f, _summaryLeft - realDelta);
    ApplyVisibility();
    if (_isOpen)
        RefreshPanel();
}

void BattleLogView::SetShownBeside(bool beside) {
    if (beside == _beside)
        return;
    _beside = beside;
    ApplyVisibility();
}

void BattleLogView::ApplyVisibility() {
    const bool play = (_isPlayScreen ? _isPlayScreen() : true) && !_beside;
    _button->SetActive(play);
    // Leaving the play screen really closes the panel, so coming back does not find it open.
    if (!play && _isOpen)
        Close();
    _popup->SetActive(play && !_isOpen && _summaryLeft > 0.0f);
}

void BattleLogView::RefreshPanel() {
    Fill(_panelTable, _log.Summary());
    const auto& lines = _log.Lines();
    const int n = static_cast<int>(lines.size());
    _scroll = std::clamp(_scroll, 0, std::max(0, n - VisibleLines));
    const int first = std::max(0, n - VisibleLines - _scroll);
    for (int i = 0; i < VisibleLines; ++i) {
        Engine::UIText& text = *_lineTexts[static_cast<std::size_t>(i)];
        const int at = first + i;
        text.SetActive(at < n);
        if (at < n)
            Set(text, lines[static_cast<std::size_t>(at)].Text,
                ColourOf(lines[static_cast<std::size_t>(at)].Kind));
    }
    _empty->SetActive(n == 0);
    // first is the number of older lines above the view, _scroll that of the newer ones below it.
    _older->Interactable = first > 0;
    _newer->Interactable = _scroll > 0;
    _older->Tint.A = _older->Interactable ? 1.0f : 0.35f;
    _newer->Tint.A = _newer->Interactable ? 1.0f : 0.35f;
}

// Reads back what the texts hold, so it is as fresh as the last RefreshPanel. Unused texts are
// inactive and left out.
std::vector<std::string> BattleLogView::ShownLines() const {
    std::vector<std::string> out;
    if (!_isOpen)
        return out;
    for (const Engine::UIText* t : _lineTexts)
        if (t->IsActiveSelf())
            out.push_back(t->Text());
    return out;
}

} // namespace App
