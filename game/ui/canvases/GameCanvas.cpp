#include "game/ui/canvases/GameCanvas.h"

#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/core/SceneSystem.h"
#include "game/core/TimeManager.h"
#include "game/match/PlayerAction.h"
#include "game/shop/CashManager.h"

#include <algorithm>
#include <string>

namespace Game::UI {

namespace {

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

Engine::UIText& MakeLine(Engine::UIElement& parent, std::string name, float y) {
    auto& line = parent.Add<Engine::UIText>(std::move(name));
    line.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    line.AnchoredPosition = {0.0f, y};
    line.SizeDelta = {900.0f, 70.0f};
    line.FontSize = 54.0f;
    return line;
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
    _clicks.Add(_pauseButton->OnClick.Subscribe([this] {
        if (auto* canvas = Parent<GameCanvas>())
            ExecuteAction(canvas->IsPaused() ? PlayerAction::Resume() : PlayerAction::Pause(),
                          {.Battle = Context().CurrentBattle(), .Canvas = canvas});
    }));
    // Left of the pause button in the top strip, clear of the players' name panels under it and of
    // the shop's cards and buttons at the foot of the screen.
    _speedButton =
        &MakeButton(Content(), "SpeedButton", "", {1.0f, 1.0f}, {-265.0f, -110.0f}, {140.0f, 110.0f});
    _speedText = static_cast<Engine::UIText*>(_speedButton->Find("Label"));
    _speedText->FontSize = 52.0f;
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

ResultState::ResultState(std::string name, std::string title) : UICanvasController(std::move(name)) {
    Dim(Content());
    // A card under the texts, so the board behind them does not show through the letters.
    auto& card = Content().Add<Engine::UIImage>("Card");
    card.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    card.AnchoredPosition = {0.0f, 190.0f};
    card.SizeDelta = {940.0f, 460.0f};
    card.Tint = Engine::Color{0.07f, 0.08f, 0.11f, 0.92f};
    card.RaycastTarget = false;
    _title = &MakeTitle(Content(), std::move(title), 300.0f);
    _wavesText = &MakeLine(Content(), "WavesText", 140.0f);
    _livesText = &MakeLine(Content(), "LivesText", 60.0f);
    _continueButton =
        &MakeButton(Content(), "ContinueButton", "Continue", {0.5f, 0.5f}, {0.0f, -300.0f}, {520.0f, 160.0f});
    _continueClick = _continueButton->OnClick.Subscribe([this] { Continue(); });
}

void ResultState::ShowSummary(int wavesWon, int wavesCount, int livesLeft) {
    _wavesText->SetText("Waves won: " + std::to_string(wavesWon) + " of " + std::to_string(wavesCount));
    _livesText->SetText("Lives left: " + std::to_string(livesLeft));
}

void ResultState::Continue() {
    Core::App& app = Context();
    // Leaving the results: the match purse goes back to 0.
    if (app.HasCash())
        app.Cash().ClearInGameCurrencies();
    app.Scenes().LoadSceneSwitch(Core::SceneSystem::MAIN_MENU_SCENE, Core::SceneTypes::MainMenu,
                                 Core::LoadScreens::FadeInOut);
}

WinState::WinState() : ResultState("WinState", "Victory") {
    _winFx = &Content().Add<Engine::UIElement>("WinFx");
    _winFx->Stretch();
    _winFx->SetActive(false);
}

void WinState::EnableCanvas(bool active, float fadeDuration) {
    UICanvasController::EnableCanvas(active, fadeDuration);
    if (active) {
        _winFx->SetActive(true);
        ++_winFxPlays;
    }
}

PauseState::PauseState() : UICanvasController("PauseState") {
    Dim(Content());
    MakeTitle(Content(), "Paused", 420.0f);
    _resumeButton =
        &MakeButton(Content(), "ResumeButton", "Resume", {0.5f, 0.5f}, {0.0f, 150.0f}, {520.0f, 160.0f});
    _vibroToggle = &MakeButton(Content(), "VibroToggle", "", {0.5f, 0.5f}, {0.0f, -50.0f}, {520.0f, 140.0f});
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

void PauseState::OnVibroToggle() {
    _vibroOn = !_vibroOn;
    Context().Save().Data().HapticEnabled = _vibroOn;
    ShowVibro();
}

void PauseState::OnMenuButton() {
    Core::App& app = Context();
    app.UIEvents.PauseStateOnMenuLeave.Raise();
    app.Save().Data().NullLevelProgress([&app] { app.Cash().ResetStates(); });
    app.Timing().UnfreezeTime(false);
    app.Scenes().LoadSceneSwitch(Core::SceneSystem::MAIN_MENU_SCENE, Core::SceneTypes::MainMenu,
                                 Core::LoadScreens::FadeInOut);
}

void GameCanvas::InitReferences() {
    UICanvasController::InitReferences();
    // The time manager may still hold the last match's speed.
    if (!_gameOver.IsActive())
        SetSpeed(1);
    if (!_gameOver.IsActive())
        _gameOver =
            Context().Events.OnGameOver.Subscribe([this](const Core::GameOverEvent& e) { OnGameOver(e); });
}

void GameCanvas::OnGameOver(const Core::GameOverEvent& data) {
    if (data.GameOverType == GameOverType::Lose) {
        ShowSummary(*LoseState, false);
        SetState(LoseState, GameOverFadeDuration);
    } else if (data.GameOverType == GameOverType::Win) {
        ShowSummary(*WinState, true);
        SetState(WinState, GameOverFadeDuration);
    }
}

void GameCanvas::ShowSummary(ResultState& state, bool won) {
    const Battle* battle = Context().CurrentBattle();
    if (!battle || !battle->Level)
        return;
    const LevelManager& level = *battle->Level;
    const int count = level.WavesCount();
    // The saved wave index counts the waves done; a win has done them all.
    const int done = won ? count : std::clamp(Context().Save().Data().WaveIndex, 0, count);
    const auto& lifes = level.GetLifes();
    state.ShowSummary(done, count, static_cast<int>(std::count(lifes.begin(), lifes.end(), true)));
}

void GameCanvas::TogglePause(float fadeDuration) {
    PauseGame(_activeState != _pauseState, fadeDuration);
}

void GameCanvas::PauseGame(bool active, float fadeDuration) {
    if (!_pauseState)
        return;
    if (active) {
        if (_activeState == _pauseState)
            return;
        // The play screen stays under the pause panel; it is the state to come back to.
        _stateBeforePause = _activeState;
        _pauseState->EnableCanvas(true, fadeDuration);
        Context().Timing().FreezeTime();
        _activeState = _pauseState;
    } else {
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

void GameCanvas::SetSpeed(int speed) {
    _speed = IsOfferedSpeed(speed) ? speed : 1;
    if (MainState)
        MainState->ShowSpeed(_speed);
    ApplySpeed();
}

void GameCanvas::ApplySpeed() {
    Context().Timing().SetBattleSpeed(_speed);
}

GameCanvas& BuildGameCanvas(Engine::GameObject& parent) {
    Engine::GameObject& object = parent.CreateChild("GameCanvas");
    auto& canvas = object.AddComponent<GameCanvas>();
    canvas.MainState = &object.CreateChild("MainState").AddComponent<MainState>();
    canvas.WinState = &object.CreateChild("WinState").AddComponent<WinState>();
    canvas.LoseState = &object.CreateChild("LoseState").AddComponent<LoseState>();
    canvas._pauseState = &object.CreateChild("PauseState").AddComponent<PauseState>();
    for (Core::UICanvasController* state : std::initializer_list<Core::UICanvasController*>{
             canvas.WinState, canvas.LoseState, canvas._pauseState})
        state->Object().SetActive(false);
    canvas.PresetState(canvas.MainState);
    return canvas;
}

} // namespace Game::UI
