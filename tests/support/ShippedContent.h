#pragma once
// The shipped content's rules, board and camera, read once per test program: the tests that build battles on
// them test the battle, not the reading (which the loader's own tests cover).
#include "game/battle/Battle.h"
#include "game/battle/board/BoardLayout.h"
#include "game/config/GameConfig.h"
#include "game/core/CameraSettingsLoader.h"
#include "game/match/MatchContent.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace TestSupport {

inline const std::filesystem::path ShippedContentDir =
    std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

inline const Game::GameConfig& ShippedConfig() {
    static const std::unique_ptr<const Game::GameConfig> config = [] {
        auto loaded = Game::LoadGameConfig(ShippedContentDir);
        if (!loaded.Config) {
            std::fprintf(stderr, "the shipped content does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return std::move(loaded.Config);
    }();
    return *config;
}

inline const Game::BoardLayout& ShippedLayout() {
    static const Game::BoardLayout layout = [] {
        auto loaded = Game::LoadBoardLayout(ShippedContentDir);
        if (!loaded.Layout) {
            std::fprintf(stderr, "the shipped board does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return *loaded.Layout;
    }();
    return layout;
}

inline const Game::Core::CameraSettings& ShippedCamera() {
    static const Game::Core::CameraSettings camera = [] {
        auto loaded = Game::Core::LoadCameraSettings(ShippedContentDir);
        if (!loaded.Settings) {
            std::fprintf(stderr, "the shipped camera does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return *loaded.Settings;
    }();
    return camera;
}

// Everything a whole match reads, for the tests that play matches on the shipped content.
inline const Game::MatchContent& ShippedMatchContent() {
    static const std::unique_ptr<const Game::MatchContent> content = [] {
        auto loaded = Game::LoadMatchContent(ShippedContentDir);
        if (!loaded.Content) {
            std::fprintf(stderr, "the shipped content does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return std::move(loaded.Content);
    }();
    return *content;
}

// The shipped upgrade screens and bot with no hero upgrade card to offer either side, for tests of the
// rules whose numbers no upgrade may change: the window opens on the empty offer and closes at once.
inline const Game::UpgradesConfig& ShippedUpgradesWithoutOffer() {
    static const std::unique_ptr<const Game::UpgradesConfig> upgrades =
        Game::WithoutOffer(*ShippedMatchContent().Upgrades);
    return *upgrades;
}
inline const Game::BotConfig& ShippedBotWithoutOffer() {
    static const Game::BotConfig bot = [] {
        Game::BotConfig b = *ShippedMatchContent().Bot;
        b.Upgrades = {};
        return b;
    }();
    return bot;
}

// A battle on the shipped board, screens, bot and camera with `config` for its rules (the shipped
// rules, or the test's own changes of them), and no hero upgrade card offered.
inline Game::BattleSetup ShippedBattleSetup(const Game::GameConfig& config, Game::SaveData& save,
                                            Game::Core::CashManager& cash,
                                            Game::Core::GlobalEventsManager& global, std::uint64_t seed,
                                            const Engine::Logger& log = Engine::NullLogger()) {
    return Game::BattleSetup{config,
                             ShippedLayout(),
                             ShippedUpgradesWithoutOffer(),
                             ShippedBotWithoutOffer(),
                             ShippedCamera(),
                             save,
                             cash,
                             global,
                             log,
                             seed};
}

// The fight button as the player presses it: through the fight action and its check.
inline bool PressFight(Game::Battle& battle) {
    return Game::ExecuteAction(Game::PlayerAction::Fight(), Game::PlayerActionTargets::Of(battle)) ==
           Game::ActionRefusal::None;
}

// Starts the wave as the player can: the fight button, or with no tower on the board (the button
// refuses) the shop's time running out, which fights anyway (never in the tutorial, whose shop is
// untimed). False when the wave did not start.
inline bool StartFight(Game::Battle& battle) {
    const Game::ActionRefusal r =
        Game::ExecuteAction(Game::PlayerAction::Fight(), Game::PlayerActionTargets::Of(battle));
    if (r == Game::ActionRefusal::None)
        return true;
    return r == Game::ActionRefusal::NoTowerOnBoard &&
           battle.RunUntil([&] { return battle.Phase() != Game::BattlePhase::Shop; }, 120L * 600);
}

} // namespace TestSupport
