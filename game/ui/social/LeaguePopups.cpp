/*
 * Builds two popups from the same panel, text, button and row helpers, and fills them from the
 * saved league data. The leaderboard popup only displays: Open stores the move and draws the
 * starting state, then Update steps through timed phases and redraws the table around the player
 * until the close button appears. The season popup acts first: Open settles the season, which
 * changes the save, and the texts, podium and reward line are then filled from the stored result.
 * Both keep the caller's callback until the player closes them.
 */
#include "game/ui/social/LeaguePopups.h"

#include "game/config/GameConfig.h"
#include "game/core/App.h"
#include "game/core/TimeManager.h"
#include "game/shop/CashManager.h"

#include <algorithm>
#include <cmath>

namespace Game::UI {

using namespace SocialLook;

namespace {

constexpr float PanelWidth = 1040.0f;

// A dimmed backdrop that takes the touches, and the panel on it.
Engine::UIImage& Panel(Core::UIPopup& popup, float height) {
    // The shade is added before the panel and stretched over the whole content, so the panel draws
    // on top of it.
    auto& shade = popup.Content().Add<Engine::UIImage>("Shade");
    shade.Stretch();
    shade.Tint = Engine::Color{0.0f, 0.0f, 0.0f, 0.7f};
    auto& panel = popup.Content().Add<Engine::UIImage>("Panel");
    panel.SizeDelta = {PanelWidth, height};
    panel.Tint = PanelColour;
    // The shared panel colour may carry its own alpha; here the panel is made fully opaque over
    // the shade.
    panel.Tint.A = 1.0f;
    return panel;
}

Engine::UIText& PanelText(Engine::UIElement& panel, const char* name, float top, float size) {
    auto& t = panel.Add<Engine::UIText>(name);
    t.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    t.Pivot = {0.5f, 1.0f};
    // The anchor and pivot sit at the panel's top centre, so top is a distance downward and has to
    // be negated. A top of 130 puts the text's upper edge 130 units below the panel's.
    t.AnchoredPosition = {0.0f, -top};
    t.SizeDelta = {PanelWidth - 60.0f, size * 1.5f};
    t.FontSize = size;
    t.RichText = false;
    return t;
}

Engine::UIButton& WideButton(Core::UIPopup& popup, Engine::UIElement& panel, const char* label,
                             float bottom) {
    // The button is made through the popup so that it carries the Closed result, then moved under
    // the panel so that its anchors and its bottom offset are measured from the panel's lower
    // edge.
    auto& b = popup.AddButton(Core::PopupResults::Closed, "CloseButton");
    b.SetParent(panel);
    b.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    b.Pivot = {0.5f, 0.0f};
    b.AnchoredPosition = {0.0f, bottom};
    b.SizeDelta = {520.0f, 150.0f};
    b.Tint = Engine::Color{0.35f, 0.75f, 0.35f, 1.0f};
    auto& t = b.Add<Engine::UIText>("Label", label);
    t.Stretch();
    t.FontSize = 60.0f;
    t.RichText = false;
    return b;
}

// The league's shield in the panel's top-left corner.
Engine::UIImage& CornerIcon(Engine::UIElement& panel) {
    auto& icon = panel.Add<Engine::UIImage>("LeagueIcon");
    icon.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    icon.Pivot = {0.0f, 1.0f};
    icon.AnchoredPosition = {24.0f, -130.0f};
    icon.SizeDelta = {110.0f, 110.0f};
    icon.RaycastTarget = false;
    return icon;
}

// Cubic ease-out: fast at first, slow at the end. Input outside 0 to 1 is clamped, so a late frame
// cannot overshoot; halfway through the time, 0.5 gives 1 - 0.125 = 0.875 of the way.
float EaseOut(float x) {
    const float k = 1.0f - std::clamp(x, 0.0f, 1.0f);
    return 1.0f - k * k * k;
}

// Gives null when no config is set, so whatever takes the result has to accept a null pointer.
const Core::CurrenciesSettingsSO* Currencies(Core::App& app) {
    return app.Settings().Config ? &app.Settings().Config->CurrenciesSettings : nullptr;
}

} // namespace

// ---- LeaderboardPopup

LeaderboardPopup::LeaderboardPopup(SocialScreenContent content)
    : UIPopup("LeaderboardPopup"), _content(content) {
    ShowOnTopOtherUIElements = true;
    Engine::UIImage& panel = Panel(*this, 1420.0f);
    _headline = &PanelText(panel, "Headline", 30.0f, 60.0f);
    _leagueName = &PanelText(panel, "LeagueName", 130.0f, 44.0f);
    _leagueName->Colour = PlayerRowColour;
    _timeLeft = &PanelText(panel, "TimeLeft", 195.0f, 34.0f);
    _leagueIcon = &CornerIcon(panel);
    // The window's rows are made once and refilled by Draw. Draw indexes _rows up to WindowRows,
    // so the two must stay the same length.
    for (int i = 0; i < WindowRows; ++i)
        _rows.push_back(MakeRow(panel, "Row" + std::to_string(i),
                                270.0f + static_cast<float>(i) * (RowHeight + RowSpacing)));
    _gain = &PanelText(panel, "Gain", 1090.0f, 40.0f);
    _gain->Colour = PromotionColour;
    _close = &WideButton(*this, panel, "OK", 50.0f);
}

void LeaderboardPopup::Awake() {
    UIPopup::Awake();
    // Hidden until opened (no close notice for a popup that never showed), unless opening is what
    // first woke it: a popup built inactive with its scene wakes when it is shown.
    if (!IsBeingEnabled())
        Core::UICanvasController::EnableCanvas(false, 0.0f);
}

void LeaderboardPopup::InitReferences() {
    UIPopup::InitReferences();
}

void LeaderboardPopup::Open(const Social::LeagueMove& move, std::function<void()> onClosed) {
    // Registered with the canvas manager even when the scene's awakening skipped it.
    RaiseCreated();
    // All animation state is reset here, so the popup can be opened again after an earlier run.
    // The shown place and score begin at the old values and reach the new ones during the Moving
    // phase.
    _move = move;
    _onClosed = std::move(onClosed);
    _shownPlace = move.StartPlace;
    _shownScore = move.OldScore;
    _playerScale = 1.0f;
    _phase = Phase::Waiting;
    _t = 0.0f;
    Core::App& app = Context();
    const SaveData& save = app.Save().Data();
    // The league itself stays: only the place in its table moves.
    const bool up = move.TargetPlace < move.StartPlace;
    _headline->SetText(up ? "You climbed the league table!" : "You slipped down the league table");
    // Without league data or a saved league the name, icon and time left keep what they had; the
    // rest of the popup still works.
    if (_content.Leagues && !_content.Leagues->LeaguesData.empty() && save.LeagueSaveData) {
        const Social::LeagueData& league = _content.Leagues->League(save.LeagueSaveData->LeagueIndex);
        _leagueName->SetText(league.Name);
        _leagueIcon->Sprite = league.ActiveIcon;
        const int left = Social::SecondsLeftShown(*save.LeagueSaveData, league, app.Now());
        _timeLeft->SetText("Season ends in " + Core::TimeManager::FormatTimeHours(left));
    }
    const int gain = move.NewScore - move.OldScore;
    // A negative number brings its own minus sign, so only the plus is added: scores 100 to 130
    // read "+30 trophies".
    _gain->SetText((gain >= 0 ? "+" : "") + std::to_string(gain) + " trophies: from " +
                   std::to_string(move.StartPlace) + PlaceSuffix(move.StartPlace) + " to " +
                   std::to_string(move.TargetPlace) + PlaceSuffix(move.TargetPlace) + " place");
    // The colour follows the place, not the sign of the score change.
    _gain->Colour = up ? PromotionColour : DowngradeColour;
    // The button stays hidden until ScaleDown ends, so the player cannot press it while the row is
    // still moving. Drawing before Show puts the old place on screen from the first frame.
    _close->SetActive(false);
    Draw();
    Show();
}

// Advances one phase at a time on unscaled time, so a changed game speed does not affect it. Each
// phase restarts _t at zero and drops any excess, so a long frame never skips a phase. With the
// default durations the whole run takes about 0.3 + 0.35 + 1 + 0.35 = 2 seconds.
void LeaderboardPopup::Update() {
    if (_phase == Phase::Idle || _phase == Phase::Done)
        return;
    _t += Context().Time.UnscaledDeltaTime();
    const int distance = std::abs(_move.TargetPlace - _move.StartPlace);
    // A move of a single place takes half the time, as the row has only one step to show.
    const float move = distance == 1 ? PlayerMoveDuration * 0.5f : PlayerMoveDuration;
    switch (_phase) {
    case Phase::Waiting:
        if (_t >= StartDelay) {
            _t = 0.0f;
            _phase = Phase::ScaleUp;
        }
        break;
    case Phase::ScaleUp:
        _playerScale = 1.0f + (PlayerScaleUpCoef - 1.0f) * std::min(_t / PlayerScaleUpDownDuration, 1.0f);
        if (_t >= PlayerScaleUpDownDuration) {
            _t = 0.0f;
            _phase = Phase::Moving;
        }
        break;
    case Phase::Moving: {
        // A zero duration counts as finished at once, which also avoids dividing by zero.
        const float k = EaseOut(move > 0.0f ? _t / move : 1.0f);
        // Place and score follow the same eased fraction, each rounded to a whole number. Going
        // from place 10 to 6 and from 100 to 180 points, halfway through the time gives 0.875: the
        // place is 10 - 4 = 6, as -3.5 rounds away from zero, and the score is 100 + 70 = 170.
        _shownPlace =
            _move.StartPlace +
            static_cast<int>(std::lround(static_cast<float>(_move.TargetPlace - _move.StartPlace) * k));
        _shownScore = _move.OldScore +
                      static_cast<int>(std::lround(static_cast<float>(_move.NewScore - _move.OldScore) * k));
        if (_t >= move) {
            _shownPlace = _move.TargetPlace;
            _shownScore = _move.NewScore;
            _t = 0.0f;
            _phase = Phase::ScaleDown;
        }
        break;
    }
    case Phase::ScaleDown:
        _playerScale =
            PlayerScaleUpCoef - (PlayerScaleUpCoef - 1.0f) * std::min(_t / PlayerScaleUpDownDuration, 1.0f);
        if (_t >= PlayerScaleUpDownDuration) {
            _playerScale = 1.0f;
            _phase = Phase::Done;
            _close->SetActive(true);
        }
        break;
    default:
        break;
    }
    // This also draws the frame that reaches Done, so the row is left at its normal scale before
    // Update stops working.
    Draw();
}

// Refills the visible rows from the saved opponents, with the player slotted in at _shownPlace.
// The saved list does not hold the player and is read as already ordered by place. _shownPlace
// must lie between 1 and the number of places, or the opponent index could run past the list.
void LeaderboardPopup::Draw() {
    Core::App& app = Context();
    const SaveData& save = app.Save().Data();
    if (!save.LeagueSaveData)
        return;
    const auto& opponents = save.LeagueSaveData->Users;
    const int places = static_cast<int>(opponents.size()) + 1;
    const Social::LeagueData* league = _content.Leagues && !_content.Leagues->LeaguesData.empty()
                                           ? &_content.Leagues->League(save.LeagueSaveData->LeagueIndex)
                                           : nullptr;
    // The player sits in the fourth row where the table allows it, and the window stops at either
    // end. With 20 places, place 10 shows 7 to 14, place 2 shows 1 to 8 and place 19 shows 13 to
    // 20. The inner max keeps the upper bound from going negative when the table is shorter than
    // the window.
    const int first = std::clamp(_shownPlace - 1 - 3, 0, std::max(places - WindowRows, 0));
    for (int r = 0; r < WindowRows; ++r) {
        LeaderboardUserInfo& row = _rows[static_cast<std::size_t>(r)];
        const int place = first + r + 1;
        row.Root->SetActive(place <= places);
        if (place > places)
            continue;
        if (place == _shownPlace) {
            // The score comes from the running count, not from the save. If there is no saved
            // player, a blank user fills the row.
            row.Setup(save.PlayerData ? *save.PlayerData : UserData{}, place, _shownScore, true,
                      *_content.Users);
            row.Root->LocalScale = {_playerScale, _playerScale};
        } else {
            // The opponents the player has passed so far stand one place lower.
            const int index = place < _shownPlace ? place - 1 : place - 2;
            // With the player at place 5, place 4 reads index 3 and place 6 reads index 4, so no
            // opponent is skipped or shown twice.
            const auto& u = opponents[static_cast<std::size_t>(index)];
            row.Setup(*u, place, u->LeagueValue, false, *_content.Users);
            row.Root->LocalScale = {1.0f, 1.0f};
        }
        // Arrows belong to the place, not to the user, so the player's arrow can change on the
        // way. With 20 places and a downgrade zone of 5, places 16 to 20 point down; if the zones
        // overlap, promotion wins.
        RowArrow arrow = RowArrow::None;
        if (league && place <= league->PromotionZoneUsersNumber)
            arrow = RowArrow::Up;
        else if (league && place > places - league->DowngradeZoneUsersNumber)
            arrow = RowArrow::Down;
        row.SetArrow(arrow);
        row.SetReward(std::nullopt, nullptr);
    }
    // The lifted row draws above its neighbours.
    for (auto& row : _rows)
        if (row.IsPlayer && row.Root->IsActiveSelf())
            row.Root->SetAsLastSibling();
    // Raising the player's row put it above the button as well, so the button is brought back to
    // the front.
    _close->SetAsLastSibling();
}

void LeaderboardPopup::OnPlayerCloseClicked() {
    UIPopup::OnPlayerCloseClicked();
    // Idle stops Update from animating a closed popup.
    _phase = Phase::Idle;
    // The callback is taken out of the member before it runs, so it cannot run twice, and it may
    // open this popup again with a new callback without that one being lost.
    if (auto done = std::exchange(_onClosed, nullptr))
        done();
}

// ---- LeagueFinishedPopup

LeagueFinishedPopup::LeagueFinishedPopup(SocialScreenContent content)
    : UIPopup("LeagueFinishedPopup"), _content(content) {
    ShowOnTopOtherUIElements = true;
    Engine::UIImage& panel = Panel(*this, 1360.0f);
    _headline = &PanelText(panel, "Headline", 30.0f, 64.0f);
    _placeText = &PanelText(panel, "Place", 140.0f, 44.0f);
    auto& podiumTitle = PanelText(panel, "PodiumTitle", 240.0f, 38.0f);
    podiumTitle.SetText("Top of the season");
    podiumTitle.Colour = Engine::Color{0.8f, 0.82f, 0.9f, 1.0f};
    // Three rows are made up front; Open hides those the result has no entry for.
    for (int i = 0; i < 3; ++i)
        _podium.push_back(MakeRow(panel, "Podium" + std::to_string(i),
                                  310.0f + static_cast<float>(i) * (RowHeight + RowSpacing)));
    _resultText = &PanelText(panel, "Result", 650.0f, 54.0f);
    _rewardText = &PanelText(panel, "Reward", 780.0f, 48.0f);
    _rewardIcon = &panel.Add<Engine::UIImage>("RewardIcon");
    _rewardIcon->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    _rewardIcon->Pivot = {0.5f, 1.0f};
    _rewardIcon->AnchoredPosition = {0.0f, -870.0f};
    _rewardIcon->SizeDelta = {120.0f, 120.0f};
    _rewardIcon->RaycastTarget = false;
    // Beside the result: the league the next season is played in.
    _leagueIcon = &CornerIcon(panel);
    _leagueIcon->AnchoredPosition = {40.0f, -620.0f};
    _continue = &WideButton(*this, panel, "Continue", 50.0f);
}

void LeagueFinishedPopup::Awake() {
    UIPopup::Awake();
    // Hidden until opened (no close notice for a popup that never showed), unless opening is what
    // first woke it: a popup built inactive with its scene wakes when it is shown.
    if (!IsBeingEnabled())
        Core::UICanvasController::EnableCanvas(false, 0.0f);
}

void LeagueFinishedPopup::InitReferences() {
    UIPopup::InitReferences();
}

void LeagueFinishedPopup::Open(std::function<void()> onClosed) {
    RaiseCreated();
    _onClosed = std::move(onClosed);
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    // With no leagues there is nothing to settle or show, so the callback runs at once and the
    // caller is not left waiting for a close. OnLeagueFinished is not raised on this path.
    if (!_content.Leagues || _content.Leagues->LeaguesData.empty()) {
        if (auto done = std::exchange(_onClosed, nullptr))
            done();
        return;
    }
    // The rewards are paid here, before anything is shown: closing early loses nothing.
    _result =
        Social::FinishSeason(save, *_content.Leagues, *_content.Users, app.Cash(), app.Random, app.Now());
    // The result keeps both league indexes, because the season is already settled by now. The
    // place text names the league that was played, while the icon and the result line use the new
    // one.
    const auto& oldLeague = _content.Leagues->League(_result.OldLeagueIndex);
    const auto& newLeague = _content.Leagues->League(_result.NewLeagueIndex);
    _headline->SetText("Season over!");
    _leagueIcon->Sprite = newLeague.ActiveIcon;
    _placeText->SetText("You finished " + std::to_string(_result.Place) + PlaceSuffix(_result.Place) +
                        " in " + oldLeague.Name + " with " + std::to_string(_result.Score) + " trophies");
    // A blank user stands in for a missing player, so the podium loop can dereference _playerView
    // without a check.
    _playerView = save.PlayerData ? save.PlayerData->Clone() : std::make_shared<UserData>();
    const auto* currencies = Currencies(app);
    for (std::size_t k = 0; k < _podium.size(); ++k) {
        LeaderboardUserInfo& row = _podium[k];
        row.Root->SetActive(k < _result.Podium.size());
        if (k >= _result.Podium.size())
            continue;
        const Social::PodiumEntry& entry = _result.Podium[k];
        // entry.User is read only for opponents, here and for the score below. The player's score
        // comes from the result, which holds the figure of the season just ended.
        const UserData& user = entry.IsPlayer ? *_playerView : *entry.User;
        row.Setup(user, static_cast<int>(k) + 1, entry.IsPlayer ? _result.Score : entry.User->LeagueValue,
                  entry.IsPlayer, *_content.Users);
        row.SetArrow(RowArrow::None);
        row.SetReward(entry.Reward, currencies);
    }
    switch (_result.Result) {
    case Social::LeagueFinishedResult::Promotion:
        _resultText->SetText("Promoted to " + newLeague.Name + "!");
        _resultText->Colour = PromotionColour;
        break;
    case Social::LeagueFinishedResult::Downgrade:
        _resultText->SetText("Moved down to " + newLeague.Name);
        _resultText->Colour = DowngradeColour;
        break;
    case Social::LeagueFinishedResult::None:
        _resultText->SetText("You stay in " + newLeague.Name);
        _resultText->Colour = Engine::Color::White();
        break;
    }
    // Both branches set the icon's visibility, since an earlier opening may have left it either
    // way.
    if (_result.PaidRewards.empty()) {
        _rewardText->SetText("No reward this time: finish higher next season");
        _rewardIcon->SetActive(false);
    } else {
        std::string paid = "Reward:";
        // Amounts lose their fraction and are listed in order: 50 and 3.9 read "Reward: 50 3". The
        // single icon below shows the currency of the first reward only.
        for (const Core::Cost& c : _result.PaidRewards)
            paid += " " + std::to_string(static_cast<long long>(std::trunc(c.Value)));
        _rewardText->SetText(paid);
        _rewardIcon->Sprite = CurrencyIcon(currencies, _result.PaidRewards.front().Type);
        _rewardIcon->SetActive(true);
    }
    Show();
}

void LeagueFinishedPopup::OnPlayerCloseClicked() {
    UIPopup::OnPlayerCloseClicked();
    // Event listeners run before the caller's callback, so what they change is already in place
    // when the callback continues.
    OnLeagueFinished.Raise();
    if (auto done = std::exchange(_onClosed, nullptr))
        done();
}

} // namespace Game::UI
