/*
 * Draws the league table and the global board as a twelve-row window over a list of ranked places.
 * When a sub-screen becomes active it rebuilds its list from the save, slots the player in at the
 * computed place and picks a first index near the player. Scrolling changes only that index,
 * clamps it and redraws, so the same rows are refilled each time. The places hold raw pointers to
 * user records, so they are good only while those records live. Building order matters: rows
 * before showing, and both sub-screens before a tab is selected.
 */
#include "game/ui/social/RatingCanvas.h"

#include "game/config/GameConfig.h"
#include "game/core/App.h"
#include "game/core/TimeManager.h"
#include "game/shop/CashManager.h"
#include "game/social/GlobalLeaderboard.h"
#include "game/social/LeagueSeason.h"

#include <algorithm>

namespace Game::UI {

using namespace SocialLook;

namespace {

// Below the menu's top panel: the tabs, then each sub-screen's header, then the rows.
constexpr float TabsTop = 215.0f;
constexpr float HeaderTop = 335.0f;
constexpr float RowsTop = 495.0f;

// Places a line by its distance below the parent's top, negated because y grows upward. The box is
// 1.4 times the font size: the league name starts at 331 with size 50, so it ends at 401, just
// where the time-left line begins.
Engine::UIText& HeaderText(Engine::UIElement& parent, const char* name, float top, float size) {
    auto& t = parent.Add<Engine::UIText>(name);
    t.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    t.Pivot = {0.5f, 1.0f};
    t.AnchoredPosition = {-60.0f, -top};
    t.SizeDelta = {860.0f, size * 1.4f};
    t.FontSize = size;
    t.RichText = false;
    return t;
}

Engine::UIButton& PageButton(Engine::UIElement& parent, const char* name, const char* label, float x) {
    auto& b = parent.Add<Engine::UIButton>(name);
    b.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    b.Pivot = {0.5f, 1.0f};
    b.AnchoredPosition = {x, -HeaderTop};
    b.SizeDelta = {110.0f, 110.0f};
    b.Tint = Engine::Color{0.3f, 0.36f, 0.55f, 1.0f};
    auto& t = b.Add<Engine::UIText>("Label", label);
    t.Stretch();
    t.FontSize = 52.0f;
    t.RichText = false;
    return b;
}

// The first row shown: the player's place sits a third of the way down the window.
int WindowAround(int playerIndex, int count) {
    // With 30 places the last possible start is 18. A player at place 20 has index 19, so the
    // window starts at 15 and the player lands in row 4; index 2 gives -2, raised to 0, and index
    // 29 gives 25, cut to 18.
    const int last = std::max(count - BoardWindow::VisibleRows, 0);
    return std::clamp(playerIndex - BoardWindow::VisibleRows / 3, 0, last);
}

int ClampFirst(int first, int count) {
    // The inner max keeps the upper bound from going below 0 when a board has fewer than twelve
    // places, since std::clamp needs its bounds in order.
    return std::clamp(first, 0, std::max(count - BoardWindow::VisibleRows, 0));
}

const Core::CurrenciesSettingsSO* Currencies(Core::App& app) {
    return app.Settings().Config ? &app.Settings().Config->CurrenciesSettings : nullptr;
}

} // namespace

// ---- BoardWindow

void BoardWindow::Build(Engine::UIElement& parent, float top) {
    // Makes the fixed set of rows that Show later refills, so it runs once, before the first Show
    // or SetScoreIcon.
    for (int i = 0; i < VisibleRows; ++i) {
        auto row = MakeRow(parent, "Row" + std::to_string(i),
                           top + static_cast<float>(i) * (RowHeight + RowSpacing));
        // The two bands are added after everything MakeRow creates, which makes them the row's
        // last two children. Show and LeagueState::Redraw find them by counting back from
        // ChildCount, so anything added to a row after this point would make them pick the wrong
        // element.
        auto& below = row.Root->Add<Engine::UIImage>("BandBelow");
        below.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        below.Pivot = {0.5f, 1.0f};
        below.SizeDelta = {0.0f, 6.0f};
        below.AnchoredPosition = {0.0f, -1.0f};
        below.RaycastTarget = false;
        auto& above = row.Root->Add<Engine::UIImage>("BandAbove");
        above.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        above.Pivot = {0.5f, 0.0f};
        above.SizeDelta = {0.0f, 6.0f};
        above.AnchoredPosition = {0.0f, 1.0f};
        above.RaycastTarget = false;
        _rows.push_back(row);
    }
}

void BoardWindow::SetScoreIcon(const std::string& sprite) {
    for (auto& row : _rows)
        row.ScoreIcon->Sprite = sprite;
}

// Fills the rows with consecutive places from `first`, then swaps the player into an edge row if
// that range misses them. The caller keeps `first` in range, as WindowAround and ClampFirst do; a
// playerIndex of -1 means there is nobody to pin. Rows beyond the number of places are hidden.
void BoardWindow::Show(const std::vector<BoardPlace>& places, int first, int playerIndex,
                       const Social::UsersConfigSO& users, bool capPlaceAt100,
                       const std::function<void(LeaderboardUserInfo&, const BoardPlace&)>& decorate) {
    const int count = static_cast<int>(places.size());
    const int shown = std::min(VisibleRows, count);
    _playerRow = -1;
    _pinned = false;
    std::vector<int> indices;
    for (int i = 0; i < shown; ++i)
        indices.push_back(first + i);
    // Pinning replaces a row, it does not add one. With `first` at 15 and 12 rows, a player at
    // index 2 takes the top row in place of index 15, and one at index 27 or later takes the
    // bottom row in place of index 26. The check on `shown` keeps front() and back() off an empty
    // list.
    if (playerIndex >= 0 && shown > 0) {
        if (playerIndex < first) {
            indices.front() = playerIndex;
            _pinned = true;
        } else if (playerIndex >= first + shown) {
            indices.back() = playerIndex;
            _pinned = true;
        }
    }
    for (int r = 0; r < VisibleRows; ++r) {
        LeaderboardUserInfo& row = _rows[static_cast<std::size_t>(r)];
        const bool used = r < shown;
        row.Root->SetActive(used);
        if (!used)
            continue;
        const BoardPlace& place = places[static_cast<std::size_t>(indices[static_cast<std::size_t>(r)])];
        if (place.IsPlayer)
            _playerRow = r;
        row.Setup(place.User ? *place.User : UserData{}, place.Place, place.Score, place.IsPlayer, users,
                  capPlaceAt100);
        // Rows keep their look between redraws, so arrow, reward and bands are cleared before
        // `decorate` sets the ones this place needs; otherwise a mark would stay on the row after
        // scrolling.
        row.SetArrow(RowArrow::None);
        row.SetReward(std::nullopt, nullptr);
        row.Root->Child(row.Root->ChildCount() - 2).SetActive(false); // BandBelow
        row.Root->Child(row.Root->ChildCount() - 1).SetActive(false); // BandAbove
        if (decorate)
            decorate(row, place);
    }
}

// ---- LeagueTipPopup

LeagueTipPopup::LeagueTipPopup() : UIPopup("LeagueTipPopup") {
    ShowOnTopOtherUIElements = true;
    auto& shade = Content().Add<Engine::UIImage>("Shade");
    shade.Stretch();
    shade.Tint = Engine::Color{0.0f, 0.0f, 0.0f, 0.7f};
    auto& panel = Content().Add<Engine::UIImage>("Panel");
    panel.SizeDelta = {960.0f, 1000.0f};
    panel.Tint = Engine::Color{0.1f, 0.12f, 0.2f, 1.0f};
    auto& title = panel.Add<Engine::UIText>("Title", "How leagues work");
    title.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    title.Pivot = {0.5f, 1.0f};
    title.AnchoredPosition = {0.0f, -40.0f};
    title.SizeDelta = {900.0f, 90.0f};
    title.FontSize = 60.0f;
    title.RichText = false;
    _body = &panel.Add<Engine::UIText>("Body");
    _body->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    _body->Pivot = {0.5f, 1.0f};
    _body->AnchoredPosition = {0.0f, -160.0f};
    _body->SizeDelta = {860.0f, 560.0f};
    _body->FontSize = 40.0f;
    _body->RichText = false;
    _body->SetText("Win matches to earn trophies. You play a season against 29 other players; they earn "
                   "trophies too, even while you are away. When the season ends, the best places win gems "
                   "or coins and move up to the next league; the last places move down. Then a new season "
                   "starts from 0 trophies.");
    auto& ok = AddButton(Core::PopupResults::Closed, "CloseButton");
    ok.SetParent(panel);
    ok.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    ok.Pivot = {0.5f, 0.0f};
    ok.AnchoredPosition = {0.0f, 50.0f};
    ok.SizeDelta = {460.0f, 140.0f};
    ok.Tint = Engine::Color{0.35f, 0.75f, 0.35f, 1.0f};
    auto& label = ok.Add<Engine::UIText>("Label", "Got it");
    label.Stretch();
    label.FontSize = 56.0f;
    label.RichText = false;
}

// Hides the popup when it wakes, unless the waking is part of being shown, in which case hiding
// would undo the showing. The qualified call goes straight to UICanvasController's EnableCanvas,
// without virtual dispatch.
void LeagueTipPopup::Awake() {
    UIPopup::Awake();
    if (!IsBeingEnabled())
        Core::UICanvasController::EnableCanvas(false, 0.0f);
}

// ---- LeagueState

LeagueState::LeagueState(SocialScreenContent content) : UICanvasController("LeagueState"), _content(content) {
    _leagueName = &HeaderText(Content(), "LeagueName", HeaderTop - 4.0f, 50.0f);
    _timeLeft = &HeaderText(Content(), "TimeLeft", HeaderTop + 66.0f, 34.0f);
    _timeLeft->Colour = Engine::Color{0.85f, 0.88f, 1.0f, 1.0f};
    _zones = &HeaderText(Content(), "Zones", HeaderTop + 110.0f, 30.0f);
    _zones->Colour = Engine::Color{0.75f, 0.8f, 0.9f, 1.0f};
    _leagueIcon = &Content().Add<Engine::UIButton>("LeagueIcon");
    _leagueIcon->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    _leagueIcon->Pivot = {0.5f, 1.0f};
    _leagueIcon->AnchoredPosition = {-430.0f, -HeaderTop};
    _leagueIcon->SizeDelta = {130.0f, 130.0f};
    auto& badge = _leagueIcon->Add<Engine::UIText>("Help", "?");
    badge.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
    badge.SizeDelta = {56.0f, 56.0f};
    badge.FontSize = 40.0f;
    badge.Colour = PlayerRowColour;
    badge.RichText = false;
    _up = &PageButton(Content(), "Up", "\xe2\x96\xb2", 380.0f);
    _down = &PageButton(Content(), "Down", "\xe2\x96\xbc", 500.0f - 8.0f);
    _up->AnchoredPosition.X = 320.0f;
    _down->AnchoredPosition.X = 440.0f;
    _window.Build(Content(), RowsTop);
}

void LeagueState::OnEnable() {
    // Enabling happens on every showing, but the handlers are wired once; a second set would move
    // the table by 12 rows a tap instead of 6.
    if (_wires.Empty()) {
        _wires.Add(_leagueIcon->OnClick.Subscribe([this] {
            if (Tip)
                Tip->Show();
        }));
        _wires.Add(_up->OnClick.Subscribe([this] { Scroll(-BoardWindow::VisibleRows / 2); }));
        _wires.Add(_down->OnClick.Subscribe([this] { Scroll(BoardWindow::VisibleRows / 2); }));
    }
    Init();
    // The first visit explains the league, once per saved game.
    SaveData& save = Context().Save().Data();
    if (Tip && !save.IsLeagueTipPopupShowed) {
        // Marked in the save before showing. While Tip is null the flag stays unset, so the
        // explanation is not used up unseen.
        save.IsLeagueTipPopupShowed = true;
        Tip->Show();
    }
}

void LeagueState::Init() {
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    _places.clear();
    if (!_content.Leagues || _content.Leagues->LeaguesData.empty() || !save.LeagueSaveData) {
        _leagueName->SetText("No league yet");
        _leagueIcon->SetActive(false);
        _timeLeft->SetText("");
        // The empty list hides every row left from an earlier fill, and -1 pins nobody.
        _window.Show({}, 0, -1, *_content.Users, false, nullptr);
        return;
    }
    const auto& season = *save.LeagueSaveData;
    const Social::LeagueData& league = _content.Leagues->League(season.LeagueIndex);
    const int score = Social::PlayerSeasonScore(app.Cash().GetAmount(Core::Currencies::Trophy));
    _playerPlace = Social::LeaguePlace(season.Users, score);
    // The player's row shows the player's avatar and name with the season score.
    _playerView = save.PlayerData ? save.PlayerData->Clone() : std::make_shared<UserData>();
    // Merges the player into the ranking: Users is read in its stored order, which must already be
    // best first, and the player's entry takes a place without using up a user. At place 3 of 30,
    // Users[0] and Users[1] fill places 1 and 2, the player 3, and Users[2] place 4. _playerView
    // is a member because the entry keeps only its raw pointer.
    std::size_t next = 0;
    const int places = static_cast<int>(season.Users.size()) + 1;
    for (int p = 1; p <= places; ++p) {
        if (p == _playerPlace)
            _places.push_back({_playerView.get(), p, score, true});
        else if (next < season.Users.size()) {
            const auto& u = season.Users[next++];
            _places.push_back({u.get(), p, u->LeagueValue, false});
        }
    }
    _leagueName->SetText(league.Name);
    _leagueIcon->Sprite = league.ActiveIcon;
    _leagueIcon->SetActive(!league.ActiveIcon.empty());
    _first = WindowAround(_playerPlace - 1, static_cast<int>(_places.size()));
    std::string zones;
    if (league.PromotionZoneUsersNumber > 0)
        zones += "\xe2\x96\xb2 Top " + std::to_string(league.PromotionZoneUsersNumber) + " move up a league";
    if (league.DowngradeZoneUsersNumber > 0)
        zones += (zones.empty() ? "" : "    ") + std::string("\xe2\x96\xbc Last ") +
                 std::to_string(league.DowngradeZoneUsersNumber) + " move down";
    _zones->SetText(zones);
    // Forgets the last number written, so the Update call below sets the text even if the seconds
    // left are the same as before.
    _shownSeconds = -1;
    Update();
    Redraw();
}

void LeagueState::Update() {
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    if (!_content.Leagues || _content.Leagues->LeaguesData.empty() || !save.LeagueSaveData)
        return;
    const auto& season = *save.LeagueSaveData;
    const int left =
        Social::SecondsLeftShown(season, _content.Leagues->League(season.LeagueIndex), app.Now());
    // Skips the formatting on frames where the whole number of seconds has not changed.
    if (left == _shownSeconds)
        return;
    _shownSeconds = left;
    _timeLeft->SetText(left > 0 ? "Season ends in " + Core::TimeManager::FormatTimeHours(left)
                                : "Season over: results on the next visit");
}

void LeagueState::Scroll(int rows) {
    _first = ClampFirst(_first + rows, static_cast<int>(_places.size()));
    Redraw();
}

void LeagueState::Redraw() {
    Core::App& app = Context();
    const SaveData& save = app.Save().Data();
    const Social::LeagueData& league = _content.Leagues->League(save.LeagueSaveData->LeagueIndex);
    const int rows = static_cast<int>(_places.size());
    // The smaller of the two limits keeps p - 1 inside TopRewards when the configured podium is
    // longer than the reward list.
    const int podium =
        std::min<int>(_content.Leagues->PodiumSize, static_cast<int>(league.TopRewards.size()));
    const auto* currencies = Currencies(app);
    _window.Show(_places, _first, _playerPlace - 1, *_content.Users, false,
                 [&](LeaderboardUserInfo& row, const BoardPlace& place) {
                     const int p = place.Place;
                     // A promoted place gets an up arrow and a reward: its own podium entry if it
                     // has one, else the shared promotion reward. With a podium of 3 and a
                     // promotion zone of 10, place 2 gets TopRewards[1] and place 7 gets
                     // PromotionReward. The second branch matters when the podium is longer than
                     // the promotion zone: a reward without an up arrow.
                     if (p <= league.PromotionZoneUsersNumber) {
                         row.SetArrow(RowArrow::Up);
                         row.SetReward(p <= podium ? league.TopRewards[static_cast<std::size_t>(p - 1)]
                                                   : league.PromotionReward,
                                       currencies);
                     } else if (p <= podium) {
                         row.SetReward(league.TopRewards[static_cast<std::size_t>(p - 1)], currencies);
                     }
                     // Counted from the end of the table: with 30 rows and a zone of 5, places 26
                     // to 30 get the down arrow. It runs after the promotion check, so where the
                     // zones overlap in a short table the down arrow is the one set last.
                     if (p > rows - league.DowngradeZoneUsersNumber)
                         row.SetArrow(RowArrow::Down);
                     // These casts hold only because BoardWindow::Build left the two band images
                     // as the last children. The lines are drawn below the last promoted place and
                     // above the first relegated one, which is 26 in a table of 30 with a zone of
                     // 5.
                     auto& below = static_cast<Engine::UIImage&>(row.Root->Child(row.Root->ChildCount() - 2));
                     auto& above = static_cast<Engine::UIImage&>(row.Root->Child(row.Root->ChildCount() - 1));
                     if (league.PromotionZoneUsersNumber > 0 && p == league.PromotionZoneUsersNumber) {
                         below.Tint = PromotionColour;
                         below.SetActive(true);
                     }
                     if (league.DowngradeZoneUsersNumber > 0 &&
                         p == rows - league.DowngradeZoneUsersNumber + 1) {
                         above.Tint = DowngradeColour;
                         above.SetActive(true);
                     }
                 });
    // A button goes dead when there is nowhere to scroll: at the last start of 18 with 30 places,
    // 18 + 12 is not below 30, so Down is off.
    _up->Interactable = _first > 0;
    _down->Interactable = _first + BoardWindow::VisibleRows < rows;
}

// ---- LeaderboardGlobalState

LeaderboardGlobalState::LeaderboardGlobalState(SocialScreenContent content)
    : UICanvasController("LeaderboardGlobalState"), _content(content) {
    _title = &HeaderText(Content(), "Title", HeaderTop - 4.0f, 50.0f);
    _title->SetText("All players");
    // The global score is not the league's trophies: say what it counts.
    auto& counts = HeaderText(Content(), "Counts", HeaderTop + 66.0f, 34.0f);
    counts.SetText("Ranked by enemies defeated");
    counts.Colour = Engine::Color{0.85f, 0.88f, 1.0f, 1.0f};
    _up = &PageButton(Content(), "Up", "\xe2\x96\xb2", 320.0f);
    _down = &PageButton(Content(), "Down", "\xe2\x96\xbc", 440.0f);
    _window.Build(Content(), RowsTop);
    _window.SetScoreIcon(SocialLook::EnemiesDefeatedIcon);
}

void LeaderboardGlobalState::OnEnable() {
    if (_wires.Empty()) {
        _wires.Add(_up->OnClick.Subscribe([this] { Scroll(-BoardWindow::VisibleRows / 2); }));
        _wires.Add(_down->OnClick.Subscribe([this] { Scroll(BoardWindow::VisibleRows / 2); }));
    }
    Init();
}

// Builds the list as the league table does, but the player's entry points straight at the saved
// record, not at a copy, because the score ranked here is that record's own LeaderboardValue.
void LeaderboardGlobalState::Init() {
    SaveData& save = Context().Save().Data();
    _places.clear();
    const int score = save.PlayerData ? save.PlayerData->LeaderboardValue : 0;
    _playerPlace = Social::GlobalBoardPlace(save.UsersData, score);
    std::size_t next = 0;
    const int count = static_cast<int>(save.UsersData.size()) + 1;
    for (int p = 1; p <= count; ++p) {
        if (p == _playerPlace && save.PlayerData)
            _places.push_back({save.PlayerData.get(), p, score, true});
        else if (next < save.UsersData.size()) {
            const auto& u = save.UsersData[next++];
            _places.push_back({u.get(), p, u->LeaderboardValue, false});
        }
    }
    _first = WindowAround(_playerPlace - 1, static_cast<int>(_places.size()));
    Redraw();
}

void LeaderboardGlobalState::Scroll(int rows) {
    _first = ClampFirst(_first + rows, static_cast<int>(_places.size()));
    Redraw();
}

void LeaderboardGlobalState::Redraw() {
    // Unlike the league table, this board asks for places to be capped at 100 and passes no
    // decorator, so its rows carry no arrows, rewards or bands.
    _window.Show(_places, _first, _playerPlace - 1, *_content.Users, true, nullptr);
    _up->Interactable = _first > 0;
    _down->Interactable = _first + BoardWindow::VisibleRows < static_cast<int>(_places.size());
}

// ---- RatingCanvas

void RatingCanvas::SelectTab(Engine::UIButton& tab) {
    // _selected starts null, so the first call after building does the full work; later taps on
    // the open tab stop here and leave its scroll position alone.
    if (_selected == &tab)
        return;
    _selected = &tab;
    const Engine::Color on{0.95f, 0.7f, 0.2f, 1.0f};
    const Engine::Color off{0.25f, 0.29f, 0.42f, 1.0f};
    LeagueTab->Tint = &tab == LeagueTab ? on : off;
    GlobalTab->Tint = &tab == GlobalTab ? on : off;
    for (Engine::UIButton* b : {LeagueTab, GlobalTab})
        static_cast<Engine::UIText&>(b->Child(0)).Colour = b == &tab ? Dark : Engine::Color::White();
    // The cast gives both arms of the conditional a common pointer type; Global then converts to
    // it by itself.
    SetState(&tab == LeagueTab ? static_cast<UICanvasController*>(League) : Global, 0.0f);
}

void RatingCanvas::InitReferences() {
    UICanvasController::InitReferences();
    if (_wires.Empty()) {
        _wires.Add(LeagueTab->OnClick.Subscribe([this] { SelectTab(*LeagueTab); }));
        _wires.Add(GlobalTab->OnClick.Subscribe([this] { SelectTab(*GlobalTab); }));
    }
}

RatingCanvas::RatingCanvas() : UICanvasController("RatingCanvas") {
    auto& back = Content().Add<Engine::UIImage>("Background");
    back.Stretch();
    back.Tint = Engine::Color{0.11f, 0.13f, 0.21f, 1.0f};
    const auto tab = [this](const char* name, const char* label, float x) -> Engine::UIButton& {
        auto& b = Content().Add<Engine::UIButton>(name);
        b.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        b.Pivot = {0.5f, 1.0f};
        b.AnchoredPosition = {x, -TabsTop};
        b.SizeDelta = {490.0f, 110.0f};
        auto& t = b.Add<Engine::UIText>("Label", label);
        t.Stretch();
        t.FontSize = 48.0f;
        t.RichText = false;
        return b;
    };
    LeagueTab = &tab("LeagueTab", "League", -255.0f);
    GlobalTab = &tab("GlobalTab", "Global", 255.0f);
}

RatingCanvas& BuildRatingCanvas(Engine::GameObject& parent, SocialScreenContent content) {
    Engine::GameObject& object = parent.CreateChild("RatingCanvas");
    auto& canvas = object.AddComponent<RatingCanvas>();
    Engine::GameObject& league = object.CreateChild("LeagueState");
    canvas.League = &league.AddComponent<LeagueState>(content);
    Engine::GameObject& global = object.CreateChild("LeaderboardGlobalState");
    canvas.Global = &global.AddComponent<LeaderboardGlobalState>(content);
    canvas.Global->SetObjectActive(false);
    // Last, so it lies above both sub-screens.
    canvas.Tip = &object.CreateChild("LeagueTipPopup").AddComponent<LeagueTipPopup>();
    canvas.Tip->SetObjectActive(false);
    // Linked before the first visit, because LeagueState opens the tip only when this pointer is
    // set.
    canvas.League->Tip = canvas.Tip;
    canvas.PresetState(canvas.League);
    // SelectTab passes League or Global on to SetState, so both pointers are filled before this
    // call.
    canvas.SelectTab(*canvas.LeagueTab);
    // Hidden until shown: each showing fills the sub-screen from the save as it is then.
    canvas.SetObjectActive(false);
    return canvas;
}

} // namespace Game::UI
