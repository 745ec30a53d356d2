#pragma once
// Loading of bot.json: the bot's streak coefficient, pace, slot chances per tower type and its
// upgrade pool and preferences. Upgrade cards are named by key and resolved in the battle's
// UpgradesConfig, slot numbers are checked against the length of the bot's row. Fails as a whole
// with "bot.json: /json/path: problem" lines.
#include "game/bot/BotSettings.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class UpgradesConfig;

inline constexpr std::string_view BotConfigFileName = "bot.json";

struct BotConfigLoadResult {
    std::unique_ptr<const BotConfig> Config;
    std::vector<std::string> Errors;
};

// botSlotCount: the number of slots of the bot's row (board.json).
BotConfigLoadResult LoadBotConfig(const std::filesystem::path& contentDirectory,
                                  const UpgradesConfig& upgrades, int botSlotCount);
BotConfigLoadResult ParseBotConfig(const nlohmann::json& root, const UpgradesConfig& upgrades,
                                   int botSlotCount, std::string fileName = std::string(BotConfigFileName));

} // namespace Game
