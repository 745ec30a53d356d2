/*
 * Lists past matches a page at a time. The constructor builds a fixed set of rows, and ShowPage
 * refills them from the history for whichever page is asked for, hiding those with no entry.
 * Opening the screen, Previous and Next all go through ShowPage, which keeps the page number in
 * range. The canvas neither plays a replay nor leaves by itself: it raises OnWatch with the
 * replay's path, or OnBack, for its owner to act on.
 */
#include "game/ui/results/MatchHistoryScreen.h"

#include "engine/ui/UIImage.h"
#include "game/ui/menu/BottomBar.h"
#include "game/ui/menu/PlayerDataPanel.h"

#include <algorithm>

namespace Game::UI {

namespace {

using Engine::Color;
using Engine::Vec2;

const Color Gold{0.96f, 0.8f, 0.32f, 1.0f};
const Color Red{0.93f, 0.36f, 0.33f, 1.0f};
const Color Grey{0.74f, 0.77f, 0.82f, 1.0f};
const Color Ink{0.12f, 0.1f, 0.08f, 1.0f};

Engine::UIText& Text(Engine::UIElement& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                     float fontSize, Color colour = Color::White(),
                     Engine::TextAlign align = Engine::TextAlign::Center) {
    auto& t = parent.Add<Engine::UIText>(std::move(name));
    t.SetAnchors(anchor, anchor);
    t.AnchoredPosition = position;
    t.SizeDelta = size;
    t.FontSize = fontSize;
    t.Colour = colour;
    t.Align = align;
    return t;
}

Engine::UIButton& Button(Engine::UIElement& parent, std::string name, std::string label, Vec2 anchor,
                         Vec2 position, Vec2 size, float fontSize = 52.0f) {
    auto& button = parent.Add<Engine::UIButton>(std::move(name));
    button.SetAnchors(anchor, anchor);
    button.AnchoredPosition = position;
    button.SizeDelta = size;
    button.Tint = Gold;
    auto& text = button.Add<Engine::UIText>("Label", std::move(label));
    text.Stretch();
    text.Colour = Ink;
    text.FontSize = fontSize;
    return button;
}

// Keeps date, hour and minute: "2026-01-01T12:17:13" becomes "2026-01-01 12:17". Position 10 holds
// the T; a shorter text is returned unchanged.
std::string DateLine(const DateTime& date) {
    std::string iso = date.ToIso8601(); // 2026-01-01T12:17:13...
    if (iso.size() >= 16) {
        iso.resize(16);
        iso[10] = ' ';
    }
    return iso;
}

} // namespace

// Creates every element before the first Refresh, since ShowPage uses the rows, the pager and the
// empty text without checking them.
MatchHistoryCanvas::MatchHistoryCanvas(const MatchHistory& history)
    : UICanvasController("MatchHistoryCanvas"), _history(history) {
    auto& background = Content().Add<Engine::UIImage>("Background");
    background.Stretch();
    background.Tint = Color{0.06f, 0.07f, 0.1f, 1.0f};
    // Between the menu's top panel and its bottom bar, which stay over this screen.
    const float top = PlayerDataPanel::Height, bottom = BottomBar::Height;
    Text(Content(), "Title", {0.5f, 1.0f}, {0.0f, -top - 60.0f}, {700.0f, 100.0f}, 64.0f, Gold)
        .SetText("Match history");
    _back = &Button(Content(), "BackButton", "Back", {0.0f, 1.0f}, {130.0f, -top - 60.0f}, {200.0f, 100.0f},
                    46.0f);
    _empty = &Text(Content(), "EmptyText", {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 200.0f}, 50.0f, Grey);
    _empty->SetText("No matches yet. Play a battle and it will show here.");
    for (int i = 0; i < RowsPerPage; ++i) {
        MatchHistoryRow row;
        auto& panel = Content().Add<Engine::UIImage>("Row" + std::to_string(i));
        panel.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // Anchored to the top edge, so y goes down as it gets more negative. Rows are 240 apart
        // and 230 high, leaving a gap of 10.
        panel.AnchoredPosition = {0.0f, -top - 245.0f - 240.0f * static_cast<float>(i)};
        panel.SizeDelta = {1020.0f, 230.0f};
        panel.Tint = Color{0.13f, 0.15f, 0.2f, 1.0f};
        row.Root = &panel;
        const auto left = Engine::TextAlign::Left;
        row.Result =
            &Text(panel, "Result", {0.0f, 0.5f}, {180.0f, 70.0f}, {320.0f, 70.0f}, 54.0f, Gold, left);
        row.Date = &Text(panel, "Date", {0.0f, 0.5f}, {540.0f, 70.0f}, {380.0f, 60.0f}, 36.0f, Grey, left);
        row.Level = &Text(panel, "Level", {0.0f, 0.5f}, {380.0f, 12.0f}, {720.0f, 54.0f}, 40.0f,
                          Color::White(), left);
        row.Details =
            &Text(panel, "Details", {0.0f, 0.5f}, {380.0f, -42.0f}, {720.0f, 50.0f}, 36.0f, Grey, left);
        row.Rewards =
            &Text(panel, "Rewards", {0.0f, 0.5f}, {380.0f, -90.0f}, {720.0f, 46.0f}, 34.0f, Gold, left);
        row.Watch =
            &Button(panel, "WatchButton", "Watch", {1.0f, 0.5f}, {-130.0f, 0.0f}, {220.0f, 130.0f}, 48.0f);
        // The handler keeps the row's number, not an entry, because the row shows another match
        // after each page change. With five rows a page, row 1 of page index 2 is entry 11.
        const int index = i;
        _clicks.Add(row.Watch->OnClick.Subscribe([this, index] {
            const std::size_t at = static_cast<std::size_t>(_page * RowsPerPage + index);
            // Checked again at click time, so a history that has shrunk since the page was drawn
            // cannot cause a read past its end.
            if (at < _history.Entries().size() && !_history.Entries()[at].Replay.empty())
                OnWatch.Raise(_history.ReplayPath(_history.Entries()[at]));
        }));
        _rows.push_back(row);
    }
    _previous = &Button(Content(), "PreviousButton", "Previous", {0.5f, 0.0f}, {-330.0f, bottom + 90.0f},
                        {300.0f, 120.0f});
    _next =
        &Button(Content(), "NextButton", "Next", {0.5f, 0.0f}, {330.0f, bottom + 90.0f}, {300.0f, 120.0f});
    _pageText =
        &Text(Content(), "PageText", {0.5f, 0.0f}, {0.0f, bottom + 90.0f}, {300.0f, 70.0f}, 44.0f, Grey);
    // May ask for page -1 or one past the last; ShowPage clamps both.
    _clicks.Add(_previous->OnClick.Subscribe([this] { ShowPage(_page - 1); }));
    _clicks.Add(_next->OnClick.Subscribe([this] { ShowPage(_page + 1); }));
    _clicks.Add(_back->OnClick.Subscribe([this] { OnBack.Raise(); }));
    Refresh();
}

// Refills on each showing, so matches added in the meantime appear, and the list starts again at
// the first page.
void MatchHistoryCanvas::EnableCanvas(bool active, float fadeDuration) {
    UICanvasController::EnableCanvas(active, fadeDuration);
    if (active)
        Refresh();
}

// Rounds up: 11 entries at five a page give (11 + 4) / 5 = 3. An empty history still counts as one
// page, which keeps the clamp in ShowPage valid with an upper limit of 0.
int MatchHistoryCanvas::PageCount() const {
    const int entries = static_cast<int>(_history.Entries().size());
    return std::max(1, (entries + RowsPerPage - 1) / RowsPerPage);
}

void MatchHistoryCanvas::Refresh() {
    ShowPage(0);
}

// Joins the positive rewards with two spaces and adds the parts of all cards as one sum. An amount
// of 120 and cards of 2 and 3 parts end as "+120", the currency's name, then "+5 card parts".
// Fractions are cut off.
std::string MatchHistoryCanvas::RewardsLine(const MatchHistoryEntry& entry) {
    std::string line;
    for (const Core::Cost& cost : entry.Rewards) {
        if (cost.Value <= 0.0f)
            continue;
        if (!line.empty())
            line += "  ";
        line += "+" + std::to_string(static_cast<long long>(cost.Value)) + " " +
                Core::CurrencyDisplayName(cost.Type);
    }
    int parts = 0;
    for (const MatchHistoryCard& card : entry.Cards)
        parts += card.Amount;
    if (parts > 0)
        line += (line.empty() ? "" : "  ") + std::string("+") + std::to_string(parts) + " card parts";
    return line.empty() ? "No rewards" : line;
}

// Draws the page nearest to the one asked for and brings the pager in line with it. The page index
// counts from 0, while the text shown to the player counts from 1.
void MatchHistoryCanvas::ShowPage(int page) {
    _page = std::clamp(page, 0, PageCount() - 1);
    const auto& entries = _history.Entries();
    _empty->SetActive(entries.empty());
    for (int i = 0; i < RowsPerPage; ++i) {
        MatchHistoryRow& row = _rows[static_cast<std::size_t>(i)];
        const std::size_t at = static_cast<std::size_t>(_page * RowsPerPage + i);
        // On a partly filled last page the spare rows are hidden; their old texts stay in place,
        // unseen, until the row is used again.
        row.Root->SetActive(at < entries.size());
        if (at >= entries.size())
            continue;
        const MatchHistoryEntry& e = entries[at];
        row.Result->SetText(e.Won ? "Victory" : "Defeat");
        row.Result->Colour = e.Won ? Gold : Red;
        // Levels are stored from 0, so a stored 4 reads "Level 5".
        row.Level->SetText("Level " + std::to_string(e.Level + 1) + " · " + e.BiomeName);
        row.Details->SetText("Waves won " + std::to_string(e.WavesWon) + " / " +
                             std::to_string(e.WavesCount) +
                             (e.Opponent.empty() ? "" : " · vs " + e.Opponent));
        row.Rewards->SetText(RewardsLine(e));
        row.Date->SetText(DateLine(e.Date));
        // Needs both the canvas-wide switch and a replay stored for this match.
        row.Watch->SetActive(CanWatch && !e.Replay.empty());
    }
    // With a single page the buttons and the page text are hidden altogether.
    const bool pages = PageCount() > 1;
    _previous->SetActive(pages);
    _next->SetActive(pages);
    const Color off{0.35f, 0.37f, 0.42f, 1.0f};
    // At either end the button that leads nowhere stays visible but is disabled, and the tint
    // below follows that state.
    _previous->Interactable = _page > 0;
    _next->Interactable = _page + 1 < PageCount();
    _previous->Tint = _previous->Interactable ? Gold : off;
    _next->Tint = _next->Interactable ? Gold : off;
    _pageText->SetActive(pages);
    _pageText->SetText("Page " + std::to_string(_page + 1) + " / " + std::to_string(PageCount()));
}

// The object is switched off once the component is added, so the screen stays hidden until its
// owner activates it.
MatchHistoryCanvas& BuildMatchHistoryCanvas(Engine::GameObject& parent, const MatchHistory& history) {
    Engine::GameObject& object = parent.CreateChild("MatchHistoryCanvas");
    auto& canvas = object.AddComponent<MatchHistoryCanvas>(history);
    object.SetActive(false);
    return canvas;
}

} // namespace Game::UI
