#pragma once
// BattleSession: what the window shows until the scenes exist: one battle built from the content
// (the headless battle with its stand-in screens), the camera rig from camera.json following the
// board, the interface root over it with a small battle overlay (wave, lives, phase, the fight
// button, the version text, the pause panel), and the touch screen and player input that feed it.
// A stand-in opening stands on both rows; with autoplay on, the session also presses fight after a
// short shop pause and adds a tower of the next type to each row at every shop, so a match plays
// itself. Owned by the application loop; it owns everything it builds.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/camera/CameraFollower.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/TouchScreen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "game/battle/Battle.h"
#include "game/battle/board/BoardLayout.h"
#include "game/core/CameraSettingsLoader.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveSystem.h"
#include "game/shop/CashManager.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct SessionSetup {
    std::filesystem::path Content;
    std::filesystem::path DataFolder;
    std::uint64_t Seed = 1;
    bool Autoplay = false;
};

class BattleSession {
public:
    // Loads the content and builds the battle; on failure Errors() holds every problem.
    BattleSession(const Engine::Logger& log, SessionSetup setup);
    ~BattleSession();
    BattleSession(const BattleSession&) = delete;
    BattleSession& operator=(const BattleSession&) = delete;

    bool IsReady() const { return _battle != nullptr; }
    const std::vector<std::string>& Errors() const { return _errors; }

    // One logic frame: input, the overlay's pointers, the stand-in player, the battle's fixed step.
    void StepFrame();
    void PressKey(const std::string& key);
    // The window lost or regained focus: touches are cancelled and the save is written on a loss.
    void OnFocus(bool hasFocus);
    // Written once more when the window closes.
    void OnQuit();

    bool IsPaused() const { return _paused; }
    void SetPaused(bool paused);
    // Whether a script's "kind:NAME" condition holds now.
    bool Holds(const std::string& condition) const;
    nlohmann::json Dump() const;

    Game::Battle& Battle() { return *_battle; }
    const Engine::Camera& Camera() const { return _rig->CameraComponent(); }
    Engine::UIRoot& Interface() { return _ui; }
    Engine::TouchScreen& Touches() { return _touches; }
    Engine::PlayerInput& Input() { return _input; }
    // Where the overlay's fight button lies on the layout.
    Engine::Vec2 FightButtonPosition() const;
    const std::filesystem::path& SaveFolder() const { return _dataFolder; }

private:
    void BuildOverlay();
    void RefreshOverlay();
    void PlaceOpening();
    void AutoplayStep();
    void PlaceNextType(bool bot);

    const Engine::Logger& _log;
    SessionSetup _setup;
    std::vector<std::string> _errors;
    std::filesystem::path _dataFolder;

    std::unique_ptr<const Game::GameConfig> _config;
    std::optional<Game::BoardLayout> _layout;
    std::optional<Game::Core::CameraSettings> _camera;
    std::unique_ptr<Game::SaveSystem> _save;
    std::unique_ptr<Game::Core::CashManager> _cash;
    Game::Core::GlobalEventsManager _global;
    std::unique_ptr<Game::Battle> _battle;
    std::unique_ptr<Engine::TweenRunner> _tweens;
    Engine::Random _cameraRandom{7};
    std::unique_ptr<Engine::CameraFollower> _rig;

    Engine::UIRoot _ui;
    Engine::TouchScreen _touches;
    Engine::PlayerInput _input;
    Engine::UIText* _waveText = nullptr;
    Engine::UIText* _phaseText = nullptr;
    Engine::UIElement* _lives = nullptr;
    Engine::UIButton* _fightButton = nullptr;
    Engine::UIElement* _pausePanel = nullptr;
    Engine::Subscription _fightClick;

    bool _paused = false;
    double _shopSince = -1.0;
    int _nextType = 0;
};

} // namespace App
