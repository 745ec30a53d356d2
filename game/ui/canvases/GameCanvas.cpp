/*
 * Builds the battle screen's panels, turns their buttons into player actions and passes pause and
 * speed on to the time manager. BuildGameCanvas creates the four states up front and leaves the
 * play screen active; a win or a loss switches to its own state. Pausing goes another way: the
 * pause panel is enabled over the current state, which is remembered and restored on resume. The
 * canvas keeps the chosen speed itself, so the label and the clock are both fed from one value.
 */
#include "game/ui/canvases/GameCanvas.h"

#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/core/SceneSystem.h"
#include "game/core/TimeManager.h"
#include "game/match/PlayerAction.h"

#include <string>

namespace Game::UI {

namespace {

// Both anchors share one point, so `size` is the button's full size and `position` its offset from
// that point. The text child must keep the name "Label", which the state constructors look up to
// reach it.
Engine::UIButton& MakeButton(Engine::UIElement& parent, std::string name, std::string label,
                             Engine::Vec2 anchor, Engine::Vec2 position, Engine::Vec2 size) {
    auto& button = parent.Add<Engine::UIButton>(std::move(name));
    button.SetAnchors(anchor, anchor);
    button.AnchoredPosition = position;
    button.SizeDelta = size;
    button.Tint = Engine::Color{0.93f, 0.78f, 0.32f, 1.0f};
    auto& text = button.Add<Engine::UIText>("Label", std::move(label));
    text.Stretch();
    text.Colour = Engine::Color{0.12f, 0.1f, 0.08f, 1.0f};
    text.FontSize = 56.0f;
    return button;
}

Engine::UIText& MakeTitle(Engine::UIElement& parent, std::string text, float y) {
    auto& title = parent.Add<Engine::UIText>("Title", std::move(text));
    title.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    title.AnchoredPosition = {0.0f, y};
    title.SizeDelta = {900.0f, 160.0f};
    title.FontSize = 110.0f;
    return title;
}

Engine::UIImage& Dim(Engine::UIElement& parent) {
    auto& dim = parent.Add<Engine::UIImage>("Dim");
    dim.Stretch();
    dim.Tint = Engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    return dim;
}

} // namespace

MainState::MainState() : UICanvasController("MainState") {
    _pauseButton =
        &MakeButton(Content(), "PauseButton", "II", {1.0f, 1.0f}, {-110.0f, -110.0f}, {140.0f, 140.0f});
    // The canvas is looked up and its pause state read at click time, so one button serves both
    // ways; with no GameCanvas above, the click does nothing.
    _clicks.Add(_pauseButton->OnClick.Subscribe([this] {
        if (auto* canvas = Parent<GameCanvas>())
            ExecuteAction(canvas->IsPaused() ? PlayerAction::Resume() : PlayerAction::Pause(),
                          {.Battle = Context().CurrentBattle(), .Canvas = canvas});
    }));
    // Left of the pause button in the top strip, clear of the players' name panels under it and of
    // the shop's cards and buttons at the foot of the screen.
    _speedButton =
        &MakeButton(Content(), "SpeedButton", "", {1.0f, 1.0f}, {-265.0f, -110.0f}, {140.0f, 110.0f});
    // The cast is unchecked and relies on MakeButton having added a UIText under this name.
    _speedText = static_cast<Engine::UIText*>(_speedButton->Find("Label"));
    _speedText->FontSize = 52.0f;
    // Shows "x1" until the canvas reports its speed through SetSpeed.
    ShowSpeed(1);
    _clicks.Add(_speedButton->OnClick.Subscribe([this] {
        if (auto* canvas = Parent<GameCanvas>())
            ExecuteAction(PlayerAction::SetSpeed(GameCanvas::NextSpeed(canvas->Speed())),
                          {.Battle = Context().CurrentBattle(), .Canvas = canvas});
    }));
}

void MainState::ShowSpeed(int speed) {
    _speedText->SetText("x" + std::to_string(speed));
}

PauseState::PauseState() : UICanvasController("PauseState") {
    Dim(Content());
    MakeTitle(Content(), "Paused", 420.0f);
    _resumeButton =
        &MakeButton(Content(), "ResumeButton", "Resume", {0.5f, 0.5f}, {0.0f, 150.0f}, {520.0f, 160.0f});
    _vibroToggle = &MakeButton(Content(), "VibroToggle", "", {0.5f, 0.5f}, {0.0f, -50.0f}, {520.0f, 140.0f});
    // The label starts empty; ShowVibro fills it once InitReferences has read the setting.
    _vibroText = static_cast<Engine::UIText*>(_vibroToggle->Find("Label"));
    _menuBtn = &MakeButton(Content(), "MenuButton", "Menu", {0.5f, 0.5f}, {0.0f, -250.0f}, {520.0f, 160.0f});
    _versionText = &Content().Add<Engine::UIText>("VersionText");
    _versionText->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    _versionText->AnchoredPosition = {0.0f, 80.0f};
    _versionText->SizeDelta = {600.0f, 60.0f};
    _versionText->FontSize = 36.0f;
    _clicks.Add(_resumeButton->OnClick.Subscribe([this] {
        if (auto* canvas = Parent<GameCanvas>())
            ExecuteAction(PlayerAction::Resume(), {.Battle = Context().CurrentBattle(), .Canvas = canvas});
    }));
    _clicks.Add(_menuBtn->OnClick.Subscribe([this] { OnMenuButton(); }));
    _clicks.Add(_vibroToggle->OnClick.Subscribe([this] { OnVibroToggle(); }));
}

// The save is read here rather than in the constructor, which only builds the widgets. A save
// without a version shows a bare "v".
void PauseState::InitReferences() {
    UICanvasController::InitReferences();
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    _vibroOn = save.HapticEnabled;
    ShowVibro();
    _versionText->SetText("v" + save.GameVersion.value_or(""));
}

void PauseState::ShowVibro() {
    _vibroText->SetText(_vibroOn ? "Vibration: on" : "Vibration: off");
}

// Changes the save data in memory and the label together; nothing here writes the save out.
void PauseState::OnVibroToggle() {
    _vibroOn = !_vibroOn;
    Context().Save().Data().HapticEnabled = _vibroOn;
    ShowVibro();
}

void PauseState::OnMenuButton() {
    Core::App& app = Context();
    // Raised before the save data and the time are touched, so listeners still see the match as it
    // was paused.
    app.UIEvents.PauseStateOnMenuLeave.Raise();
    app.Save().Data().NullLevelProgress([&app] { app.Cash().ResetStates(); });
    // This way out bypasses PauseGame(false), so the freeze made on pausing has to be lifted here,
    // or it would carry over into the menu.
    app.Timing().UnfreezeTime(false);
    app.Scenes().LoadSceneSwitch(Core::SceneSystem::MAIN_MENU_SCENE, Core::SceneTypes::MainMenu,
                                 Core::LoadScreens::FadeInOut);
}

void GameCanvas::InitReferences() {
    UICanvasController::InitReferences();
    // The time manager may still hold the last match's speed.
    if (!_gameOver.IsActive())
        SetSpeed(1);
    // The live subscription marks the first call: a repeated one neither adds a second handler nor
    // resets the speed the player chose. The speed test above must stay ahead of this line, which
    // makes the subscription active.
    if (!_gameOver.IsActive())
        _gameOver =
            Context().Events.OnGameOver.Subscribe([this](const Core::GameOverEvent& e) { OnGameOver(e); });
}

// A type other than Lose or Win leaves the current state up.
void GameCanvas::OnGameOver(const Core::GameOverEvent& data) {
    if (data.GameOverType == GameOverType::Lose)
        SetState(LoseState, GameOverFadeDuration);
    else if (data.GameOverType == GameOverType::Win)
        SetState(WinState, GameOverFadeDuration);
}

void GameCanvas::TogglePause(float fadeDuration) {
    PauseGame(_activeState != _pauseState, fadeDuration);
}

// Without a pause state the call does nothing, not even to the clock. Asking for the condition
// already in force also returns early, so repeated calls are harmless to the remembered state.
void GameCanvas::PauseGame(bool active, float fadeDuration) {
    if (!_pauseState)
        return;
    if (active) {
        // A second pause would otherwise store the pause panel as the state to come back to, and
        // resuming would never leave it.
        if (_activeState == _pauseState)
            return;
        // The play screen stays under the pause panel; it is the state to come back to.
        _stateBeforePause = _activeState;
        _pauseState->EnableCanvas(true, fadeDuration);
        Context().Timing().FreezeTime();
        _activeState = _pauseState;
    } else {
        // A resume without a pause must stop here: `_stateBeforePause` would be null, and the
        // fallback would put MainState in place of, say, the win screen.
        if (_activeState != _pauseState)
            return;
        _pauseState->EnableCanvas(false, fadeDuration);
        Context().Timing().UnfreezeTime(false);
        // Leaving no state would take the play screen's parts (those shown with it) away for the
        // rest of the match.
        _activeState = _stateBeforePause ? _stateBeforePause : MainState;
        _stateBeforePause = nullptr;
    }
}

void GameCanvas::CycleSpeed() {
    SetSpeed(NextSpeed(_speed));
}

// A speed that is not offered becomes 1. The label and the clock both take `_speed`, not the
// argument, so they agree after such a fallback.
void GameCanvas::SetSpeed(int speed) {
    _speed = IsOfferedSpeed(speed) ? speed : 1;
    // MainState is null until BuildGameCanvas assigns it, just after adding the canvas component.
    if (MainState)
        MainState->ShowSpeed(_speed);
    ApplySpeed();
}

void GameCanvas::ApplySpeed() {
    Context().Timing().SetBattleSpeed(_speed);
}

// The states are created as children of the canvas object, which is what lets their click handlers
// find it with Parent<GameCanvas>().
GameCanvas& BuildGameCanvas(Engine::GameObject& parent) {
    Engine::GameObject& object = parent.CreateChild("GameCanvas");
    auto& canvas = object.AddComponent<GameCanvas>();
    canvas.MainState = &object.CreateChild("MainState").AddComponent<MainState>();
    canvas.WinState = &object.CreateChild("WinState").AddComponent<WinState>();
    canvas.LoseState = &object.CreateChild("LoseState").AddComponent<LoseState>();
    canvas._pauseState = &object.CreateChild("PauseState").AddComponent<PauseState>();
    // Only the play screen may be active at the start; the other three wait for a game over or a
    // pause.
    for (Core::UICanvasController* state : std::initializer_list<Core::UICanvasController*>{
             canvas.WinState, canvas.LoseState, canvas._pauseState})
        state->Object().SetActive(false);
    canvas.PresetState(canvas.MainState);
    return canvas;
}

} // namespace Game::UI
