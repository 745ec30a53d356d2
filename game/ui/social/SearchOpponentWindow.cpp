/*
 * Plays the opponent search as a timed sequence after the opponent has already been picked and
 * saved. Show stores the callback, fills the plates and resets the clock; Update then advances one
 * phase at a time, from the player's plate through the roll of faces and the score to the banner
 * and a closing delay. Each change of phase restarts the clock, so a duration is measured from its
 * own phase's start. With an empty roll the middle phases are skipped, and the callback still
 * runs.
 */
#include "game/ui/social/SearchOpponentWindow.h"

#include "game/core/App.h"
#include "game/social/UsersConfigSO.h"

#include <algorithm>
#include <cmath>

namespace Game::UI {

Engine::Color PlateColour(Social::UserColor color) {
    switch (color) {
    case Social::UserColor::Blue:
        return {0.18f, 0.4f, 0.8f, 1.0f};
    case Social::UserColor::Green:
        return {0.2f, 0.58f, 0.3f, 1.0f};
    case Social::UserColor::Pink:
        return {0.78f, 0.3f, 0.55f, 1.0f};
    case Social::UserColor::Purple:
        return {0.46f, 0.3f, 0.75f, 1.0f};
    case Social::UserColor::Yellow:
        return {0.78f, 0.6f, 0.12f, 1.0f};
    case Social::UserColor::None:
        break;
    }
    return {0.35f, 0.38f, 0.45f, 1.0f};
}

namespace {

// Fast first, slow at the end, with x held to 0..1: half the time gives 1 - 0.25 = 0.75 of the
// way.
float EaseOut(float x) {
    const float k = 1.0f - std::clamp(x, 0.0f, 1.0f);
    return 1.0f - k * k;
}

// Grows past full size and settles.
float Overshoot(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    constexpr float s = 1.7f;
    // k runs from -1 to 0, so the curve starts at 1 + (-2.7 + 1.7) = 0 and ends at 1. In between
    // it peaks at about 1.10, near x = 0.58.
    const float k = x - 1.0f;
    return 1.0f + k * k * ((s + 1.0f) * k + s);
}

} // namespace

SearchOpponentWindow::SearchOpponentWindow(SearchWindowContent content)
    : UICanvasController("SearchOpponentWindow"), _content(content) {
    auto& back = Content().Add<Engine::UIImage>("Background");
    back.Stretch();
    back.Tint = Engine::Color{0.07f, 0.08f, 0.14f, 1.0f};
    _title = &Content().Add<Engine::UIText>("Title", "Searching for an opponent...");
    _title->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    _title->Pivot = {0.5f, 1.0f};
    _title->AnchoredPosition = {0.0f, -180.0f};
    _title->SizeDelta = {1000.0f, 100.0f};
    _title->FontSize = 56.0f;
    _title->RichText = false;
    _enemyPlate = MakePlate(Content(), "EnemyPlate", 420.0f);
    _playerPlate = MakePlate(Content(), "PlayerPlate", -420.0f);
    _banner = &Content().Add<Engine::UIText>("Banner", "VS");
    _banner->SizeDelta = {600.0f, 260.0f};
    _banner->FontSize = 200.0f;
    _banner->Colour = Engine::Color{1.0f, 0.82f, 0.25f, 1.0f};
    _banner->RichText = false;
}

void SearchOpponentWindow::Awake() {
    UICanvasController::Awake();
    // Hidden until shown, unless showing is what first woke it (built inactive with its scene).
    if (!IsBeingEnabled())
        UICanvasController::EnableCanvas(false, 0.0f);
}

void SearchOpponentWindow::Show(std::function<void()> callback) {
    // Registered with the canvas manager even when the scene's awakening skipped it.
    RaiseCreated();
    _callback = std::move(callback);
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    _level = save.PlayerData ? save.PlayerData->Level : 1;
    const Social::UserColorsSettingsSO none;
    const Social::UserColorsSettingsSO& colors = _content.Colors ? *_content.Colors : none;
    // The choice is made and stored before the search plays: the animation only reveals it.
    const auto result = Social::ChooseOpponent(save, colors, _content.Settings, app.Random);
    _roll = result ? result->Roll : std::vector<std::shared_ptr<UserData>>{};
    // -1 matches no entry, so ShowRollEntry(0) below draws the first face even if the previous
    // search ended on index 0.
    _shownIndex = -1;

    Object().SetAsLastSibling();
    CanvasElement().SetAsLastSibling();
    EnableCanvas(true);
    if (save.PlayerData)
        _playerPlate.Setup(*save.PlayerData, PlateColour(colors.ColorOf(save.PlayerData->AvatarIndex)),
                           _level, *_content.Users);
    _playerPlate.Root->LocalScale = {0.0f, 0.0f};
    _enemyPlate.Root->LocalScale = {0.0f, 0.0f};
    _enemyPlate.HideScore();
    _banner->SetActive(false);
    _title->SetText("Searching for an opponent...");
    if (!_roll.empty())
        ShowRollEntry(0);
    _phase = Phase::PlayerPlate;
    _t = 0.0f;
}

void SearchOpponentWindow::ShowRollEntry(int index) {
    // The roll asks for an entry every frame, often the same one, so a repeat returns before the
    // plate is filled again.
    if (index == _shownIndex || index < 0 || index >= static_cast<int>(_roll.size()))
        return;
    _shownIndex = index;
    const auto& user = *_roll[static_cast<std::size_t>(index)];
    const Social::UserColor color =
        _content.Colors ? _content.Colors->ColorOf(user.AvatarIndex) : Social::UserColor::None;
    // Every face shows the player's level.
    _enemyPlate.Setup(user, PlateColour(color), _level, *_content.Users);
}

void SearchOpponentWindow::Next(Phase phase) {
    _phase = phase;
    _t = 0.0f;
}

void SearchOpponentWindow::Update() {
    if (_phase == Phase::Idle || _phase == Phase::Done)
        return;
    // Unscaled time keeps the sequence at its own pace when the game's time scale is changed.
    _t += Context().Time.UnscaledDeltaTime();
    const auto grow = [this](float duration) {
        // A duration of 0 counts as finished, which also avoids dividing by zero.
        return duration > 0.0f ? std::min(_t / duration, 1.0f) : 1.0f;
    };
    switch (_phase) {
    case Phase::PlayerPlate: {
        const float s = EaseOut(grow(UserPlateShowTime));
        _playerPlate.Root->LocalScale = {s, s};
        if (_t >= UserPlateShowTime)
            Next(_roll.empty() ? Phase::End : Phase::EnemyPlate);
        break;
    }
    case Phase::EnemyPlate: {
        const float s = EaseOut(grow(UserPlateShowTime));
        _enemyPlate.Root->LocalScale = {s, s};
        if (_t >= UserPlateShowTime)
            Next(Phase::Roll);
        break;
    }
    case Phase::Roll: {
        const int last = static_cast<int>(_roll.size()) - 1;
        // The easing makes the faces change quickly, then slowly: with 11 entries `last` is 10,
        // and halfway through the time 0.75 * 10 gives index 7. The floor reaches 10 only as the
        // time runs out, so the final face appears together with the changed title.
        ShowRollEntry(
            static_cast<int>(std::floor(EaseOut(grow(SearchOpponentRollTime)) * static_cast<float>(last))));
        if (_t >= SearchOpponentRollTime) {
            ShowRollEntry(last);
            _title->SetText("Opponent found!");
            Next(Phase::Score);
        }
        break;
    }
    case Phase::Score:
        _enemyPlate.SetScoreScale(Overshoot(grow(ScoreAppearTime)));
        if (_t >= ScoreAppearTime) {
            _enemyPlate.SetScoreScale(1.0f);
            _banner->SetActive(true);
            Next(Phase::Banner);
        }
        break;
    case Phase::Banner: {
        const float s = Overshoot(grow(VersusTextScaleTime));
        _banner->LocalScale = {s, s};
        if (_t >= VersusTextScaleTime)
            Next(Phase::End);
        break;
    }
    case Phase::End:
        if (_t >= EndDelay) {
            // The phase is set and the callback taken out before the call, so it runs once and may
            // start a new search through Show without this step overwriting the new state.
            _phase = Phase::Done;
            if (auto done = std::exchange(_callback, nullptr))
                done();
        }
        break;
    default:
        break;
    }
}

} // namespace Game::UI
