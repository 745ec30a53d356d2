#pragma once
// SceneSession: the window's game through the application framework. It owns the application context
// (loader with its splash, main menu, battle scene), the content the scenes build from, and, while a
// battle scene is loaded, the camera rig that follows its board and the smart auto-player that plays
// the player's side through the screen models (demonstration mode). Touches go to the interface tree,
// or to the shop's board when they start off the interface. Owned by the application loop.
#include "app/BattleLogView.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/camera/CameraFollower.h"
#include "engine/input/TouchScreen.h"
#include "engine/tween/Tween.h"
#include "game/core/App.h"
#include "game/match/AutoPlayer.h"
#include "game/match/MatchContent.h"
#include "game/ui/log/BattleLog.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace App {

struct SceneSessionSetup {
    std::filesystem::path Content;
    std::filesystem::path DataFolder;
    std::uint64_t Seed = 1;
    bool Autoplay = true;
};

class SceneSession {
public:
    SceneSession(Engine::Logger& log, SceneSessionSetup setup);
    ~SceneSession();
    SceneSession(const SceneSession&) = delete;
    SceneSession& operator=(const SceneSession&) = delete;

    bool IsReady() const { return _app != nullptr; }
    const std::vector<std::string>& Errors() const { return _errors; }

    // One logic frame of 1/120 s.
    void StepFrame();
    void PressKey(const std::string& key);
    void OnFocus(bool hasFocus);
    void OnQuit();
    // "scene:NAME", "canvas:NAME", "state:NAME" (and "phase:NAME" in a battle).
    bool Holds(const std::string& condition) const;
    nlohmann::json Dump() const;

    Game::Core::App& Context() { return *_app; }
    Engine::TouchScreen& Touches() { return _touches; }
    // The battle of the battle scene and the camera that sees it; null outside a battle.
    Game::Battle* CurrentBattle() const { return _app ? _app->CurrentBattle() : nullptr; }
    const Engine::Camera* Camera() const { return _rig ? &_rig->CameraComponent() : nullptr; }
    // The battle's log and its button and panel; null outside a battle.
    const Game::UI::BattleLog* Log() const { return _battleLog.get(); }
    BattleLogView* LogView() const { return _logView.get(); }

private:
    void OnBattleCreated(Game::Battle& battle);
    void RoutePointers();

    Engine::Logger& _log;
    SceneSessionSetup _setup;
    std::vector<std::string> _errors;
    std::unique_ptr<const Game::MatchContent> _content;
    std::unique_ptr<Game::Core::App> _app;

    Game::Battle* _battle = nullptr;
    std::unique_ptr<Engine::TweenRunner> _tweens;
    Engine::Random _cameraRandom{7};
    std::unique_ptr<Engine::CameraFollower> _rig;
    std::unique_ptr<Game::AutoPlayer> _player;
    std::unique_ptr<Game::UI::BattleLog> _battleLog;
    std::unique_ptr<BattleLogView> _logView;
    Engine::SubscriptionSet _subscriptions;

    Engine::TouchScreen _touches;
    std::map<int, bool> _onInterface;
};

} // namespace App
