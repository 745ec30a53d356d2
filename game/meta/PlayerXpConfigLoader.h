#pragma once
// Loading of player_levels.json: the player-level table (experience per level, the reward of each
// level, and whether and how levels go on past the table). Fails as a whole with
// "player_levels.json: /json/path: problem" lines.
#include "game/meta/PlayerXpConfigSO.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

inline constexpr std::string_view PlayerXpConfigFileName = "player_levels.json";
// Levels of the table; with the experience limit per level their sum stays within 32 bits.
inline constexpr int MaxPlayerLevelsInTable = 1000;

struct PlayerXpConfigLoadResult {
    std::optional<PlayerXpConfigSO> Config;
    std::vector<std::string> Errors;
};

PlayerXpConfigLoadResult LoadPlayerXpConfig(const std::filesystem::path& contentDirectory);
PlayerXpConfigLoadResult ParsePlayerXpConfig(const nlohmann::json& root,
                                             std::string fileName = std::string(PlayerXpConfigFileName));

} // namespace Game
