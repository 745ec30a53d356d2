#pragma once
// GameCanvas: the battle scene's canvas and its states. MainState is the play screen with the pause
// button and the battle speed button (x1, x2, x4; a tap cycles); PauseState freezes time and offers resume,
// the vibration switch and the way back to the menu (which drops the match's progress); WinState and
// LoseState are the results (game/ui/results/GameOverCanvas.h), which pay the match and lead back to the
// menu. The canvas shows the result state when the match ends. The battle scene's set-up hands it to the
// canvas manager; BuildGameCanvas makes the whole tree.
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/core/GlobalEventsManager.h"
#include "game/core/UICanvasController.h"
#include "game/ui/results/GameOverCanvas.h"

namespace Game::UI {

class GameCanvas;

class MainState : public Core::UICanvasController {
public:
    MainState();
    Engine::UIButton& PauseButton() const { return *_pauseButton; }
    Engine::UIButton& SpeedButton() const { return *_speedButton; }
    // Shows the chosen battle speed on the speed button.
    void ShowSpeed(int speed);

private:
    Engine::UIButton* _pauseButton;
    Engine::UIButton* _speedButton;
    Engine::UIText* _speedText;
    Engine::SubscriptionSet _clicks;
};

class PauseState : public Core::UICanvasController {
public:
    PauseState();
    void InitReferences() override;

    Engine::UIButton& ResumeButton() const { return *_resumeButton; }
    Engine::UIButton& MenuButton() const { return *_menuBtn; }
    Engine::UIButton& VibroToggle() const { return *_vibroToggle; }
    bool VibroToggleOn() const { return _vibroOn; }
    Engine::UIText& VersionText() const { return *_versionText; }

private:
    void OnMenuButton();
    void OnVibroToggle();
    void ShowVibro();

    Engine::UIButton* _resumeButton;
    Engine::UIButton* _menuBtn;
    Engine::UIButton* _vibroToggle;
    Engine::UIText* _vibroText;
    Engine::UIText* _versionText;
    bool _vibroOn = false;
    Engine::SubscriptionSet _clicks;
};

class GameCanvas : public Core::UICanvasController {
public:
    GameCanvas() : UICanvasController("GameCanvas") {}

    Game::UI::MainState* MainState = nullptr;
    Game::UI::WinState* WinState = nullptr;
    Game::UI::LoseState* LoseState = nullptr;
    PauseState* _pauseState = nullptr;
    float GameOverFadeDuration = 0.5f;
    float PauseFadeDuration = 0.2f;

    void TogglePause(float fadeDuration);
    void PauseGame(bool active, float fadeDuration);
    bool IsPaused() const { return _pauseState && _activeState == _pauseState; }

    // The battle speed the player chose (1, 2 or 4), kept by the time manager: the fight runs that many
    // battle frames per frame; the shop and the upgrade window keep their real pace. A new match
    // starts at 1; a pause leaves the choice alone.
    int Speed() const { return _speed; }
    static bool IsOfferedSpeed(int speed) { return speed == 1 || speed == 2 || speed == 4; }
    // The speed a tap on the speed button chooses after `speed`.
    static int NextSpeed(int speed) { return speed == 1 ? 2 : speed == 2 ? 4 : 1; }
    void CycleSpeed();
    void SetSpeed(int speed);

    void InitReferences() override;

private:
    void OnGameOver(const Core::GameOverEvent& data);
    void ApplySpeed();
    Engine::Subscription _gameOver;
    Core::UICanvasController* _stateBeforePause = nullptr;
    int _speed = 1;
};

// The battle scene's canvas with its four states, under `parent`; the play state is preset.
GameCanvas& BuildGameCanvas(Engine::GameObject& parent);

} // namespace Game::UI
