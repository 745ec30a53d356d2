#pragma once
// PlayerXpConfigSO: the player-level table. Entry k of XpAmountPerLevel is the experience from level
// k + 1 to level k + 2; entry k of RewardPerLevel is paid for reaching level k + 1 (entry 0, level 1,
// never is). With ForeverLevels the levels go on past the table, each costing
// XpAmountPerLevelAfterMainLevels and paying RewardPerLevelAfterMainLevels.
// Levels count from 1 here; sums are taken in 64 bits and answered saturated to 32.
#include "game/shop/Currencies.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Game {

struct LevelReward {
    Core::Cost CashReward;

    friend bool operator==(const LevelReward&, const LevelReward&) = default;
};

struct PlayerXpConfigSO {
    std::vector<int> XpAmountPerLevel;
    std::vector<LevelReward> RewardPerLevel;
    LevelReward RewardPerLevelAfterMainLevels;
    bool ForeverLevels = false;
    int XpAmountPerLevelAfterMainLevels = 100; // positive when ForeverLevels

    // Experience at which `level` starts.
    int GetXpRequiredForLevel(int level) const;
    // The highest level whose start is at most `xp`; 1 for xp <= 0.
    int GetLevel(int xp) const;
    // The reward of reaching `level`, or nothing.
    std::optional<LevelReward> GetLevelReward(int level) const;
    // -1 (none) with ForeverLevels, else the table length + 1.
    int MaximumLevel() const;
};

} // namespace Game
