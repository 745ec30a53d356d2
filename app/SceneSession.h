#pragma once
// SceneSession: the window's game through the application framework. It owns the application context
// (loader with its splash, main menu, battle scene), the content the scenes build from, and, while a
// battle scene is loaded, the camera rig that follows its board, the hero upgrade window over it and
// the smart auto-player that plays the player's side through the screen models (demonstration mode).
// Touches go to the interface tree, else to the open upgrade window, else to the shop's board. Owned
// by the application loop.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/camera/CameraFollower.h"
#include "engine/input/TouchScreen.h"
#include "engine/tween/Tween.h"
#include "game/core/App.h"
#include "game/match/AutoPlayer.h"
#include "game/match/MatchContent.h"
#include "game/ui/upgrades/HeroUpgradeWindow.h"
#include "game/ui/hud/BattleHud.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace App {

struct SceneSessionSetup {
    std::filesystem::path Content;
    std::filesystem::path DataFolder;
    std::uint64_t Seed = 1;
    bool Autoplay = true;
    // Above 0: the clock starts at this instant (Unix microseconds, local) and advances only with the
    // stepped frames, so a scripted run plays the same match every time; 0: the local clock.
    std::int64_t FixedClockStart = 0;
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
    // The hero upgrade window over the current battle; null outside a battle and while the battle is
    // paused (the pause screen shows alone and takes the taps).
    Game::UI::HeroUpgradeWindow* UpgradeWindow() const {
        return _battle && CurrentBattle() == _battle && !IsPaused() ? _upgradeWindow.get() : nullptr;
    }
    bool IsPaused() const;
    // The battle's HUD on its own root (drawn over the shop, under the app canvas); null outside a battle.
    const Game::UI::BattleHud* Hud() const { return CurrentBattle() ? _hud.get() : nullptr; }
    Engine::UIRoot& HudCanvas() { return _hudCanvas; }

private:
    void OnBattleCreated(Game::Battle& battle);
    void RoutePointers();
    // A touch that began on the HUD (and on no app screen) stays with it; false for other touches.
    bool RouteToHud(const Engine::Touch& touch);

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
    std::unique_ptr<Game::UI::HeroUpgradeWindow> _upgradeWindow;
    Engine::UIRoot _hudCanvas;
    std::unique_ptr<Game::UI::BattleHud> _hud;
    std::map<int, bool> _onHud;
    Engine::SubscriptionSet _subscriptions;

    long long _frames = 0;
    Engine::TouchScreen _touches;
    std::map<int, bool> _onInterface;
    // Pointers that went down over the open upgrade window stay with it until they end.
    std::set<int> _onUpgradeWindow;
};

} // namespace App
