#pragma once
// BattleSession: what the window shows until the scenes exist: one whole match on the screen models
// against the bot, seen through the battle's own camera (the shop screen's drops go through the same
// camera, so a dragged card lands where the slot is drawn), the shop screen's
// interface root and, over it, a small overlay of our own (wave, lives, phase, the version text, the
// pause panel), the hero upgrade window over the battle, and the touch screen and player input that
// feed them. With autoplay on, the smart auto-player plays the player's side, so a match plays itself.
// Owned by the application loop; it owns everything it builds. The per-user save is loaded and
// written on focus loss; the match itself keeps its own state until the scenes bring the two together.
#include "engine/Log.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/TouchScreen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "game/battle/Battle.h"
#include "game/match/Match.h"
#include "game/match/MatchContent.h"
#include "game/meta/SaveSystem.h"
#include "game/ui/upgrades/HeroUpgradeWindow.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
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

    bool IsReady() const { return _match != nullptr; }
    const std::vector<std::string>& Errors() const { return _errors; }

    // One logic frame: input, the pointers to the overlay or the shop, the auto-player, the battle's
    // fixed step.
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

    Game::Battle& Battle() { return _match->GetBattle(); }
    const Game::Battle& Battle() const { return _match->GetBattle(); }
    // The battle's own camera; the window only reads it.
    const Engine::Camera& Camera() const { return *Battle().Camera(); }
    Engine::UIRoot& Interface() { return _ui; }
    Engine::TouchScreen& Touches() { return _touches; }
    Engine::PlayerInput& Input() { return _input; }
    // Where the shop's fight button lies on the layout.
    Engine::Vec2 FightButtonPosition() const;
    Game::UI::HeroUpgradeWindow& UpgradeWindow() { return *_upgradeWindow; }
    const std::filesystem::path& SaveFolder() const { return _dataFolder; }

private:
    void BuildOverlay();
    void RefreshOverlay();
    void RoutePointers();

    const Engine::Logger& _log;
    SessionSetup _setup;
    std::vector<std::string> _errors;
    std::filesystem::path _dataFolder;

    std::unique_ptr<const Game::MatchContent> _content;
    std::unique_ptr<Game::SaveSystem> _save;
    std::unique_ptr<Game::Match> _match;
    std::unique_ptr<Game::UI::HeroUpgradeWindow> _upgradeWindow;

    Engine::UIRoot _ui;
    Engine::TouchScreen _touches;
    Engine::PlayerInput _input;
    Engine::UIText* _waveText = nullptr;
    Engine::UIText* _phaseText = nullptr;
    Engine::UIElement* _lives = nullptr;
    Engine::UIElement* _pausePanel = nullptr;
    // Which pointers went down over the overlay (they stay with it until they end).
    std::map<int, bool> _onOverlay;
    // Pointers that went down over the open upgrade window stay with it until they end.
    std::set<int> _onUpgradeWindow;

    bool _paused = false;
};

} // namespace App
