#pragma once
// MatchContent: everything a whole match reads from a content folder, loaded in one go: the game
// config, the board layout, the hero upgrades and shop screen settings, the bot's settings, the
// camera rig, the league ladder, the simulated users, the player-level table, the tutorials and the
// device services' settings (reminder texts, feedback address). Loading fails as a whole with every
// problem of every file; records are read-only after loading and owned here, so one bundle serves any
// number of battles side by side.
#include "game/battle/board/BoardLayout.h"
#include "game/bot/BotSettings.h"
#include "game/config/GameConfig.h"
#include "game/core/CameraSettingsLoader.h"
#include "game/meta/PlayerXpConfigSO.h"
#include "game/platform/DeviceSettingsSO.h"
#include "game/shop/upgrades/UpgradesConfig.h"
#include "game/social/LeaguesSettingsSO.h"
#include "game/social/UsersConfigSO.h"
#include "game/tutorial/TutorialData.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Game {

struct MatchContent {
    std::unique_ptr<const GameConfig> Config;
    std::optional<BoardLayout> Layout;
    std::unique_ptr<const UpgradesConfig> Upgrades;
    std::unique_ptr<const BotConfig> Bot;
    std::optional<Core::CameraSettings> Camera;
    std::shared_ptr<const Social::LeaguesSettingsSO> Leagues;
    std::shared_ptr<const Social::UsersContent> Users;
    std::optional<PlayerXpConfigSO> PlayerLevels;
    std::shared_ptr<const Platform::DeviceSettingsSO> Device;
    std::shared_ptr<const Tutorials::TutorialsContent> Tutorials;
};

struct MatchContentLoadResult {
    std::unique_ptr<const MatchContent> Content;
    // Each "file: /json/path: problem"; files that depend on a failed one are not read.
    std::vector<std::string> Errors;
};

MatchContentLoadResult LoadMatchContent(const std::filesystem::path& directory);
// The same with some game config or upgrade files' parsed contents given instead of read from disk
// (tests and tools that try other numbers); every other file is read from `directory`.
MatchContentLoadResult LoadMatchContent(const std::filesystem::path& directory,
                                        const std::map<std::string, nlohmann::json>& replacedFiles);

} // namespace Game
