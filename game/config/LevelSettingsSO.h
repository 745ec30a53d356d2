#pragma once
// Levels: a biome with its waves. GlobalLevelsSettingsSO holds the main levels (played once, in order)
// and the looped levels (cycled after the last main level). Owned by the GameConfig.
#include "game/config/EnemySettingsSO.h"
#include "game/shop/Currencies.h"

#include <string>
#include <vector>

namespace Game {

struct BiomeData {
    std::string Name;               // shown on the result screen
    std::vector<Core::Cost> Reward; // paid at the end of the level, scaled by progress
    int Experience = 0;             // player experience for a full level, scaled likewise
};

struct LevelSettingsSO {
    Game::BiomeData BiomeData;
    std::vector<WaveData> Waves; // played in order
    std::string BiomeIcon;       // asset name for the level map
};

struct GlobalLevelsSettingsSO {
    std::vector<LevelSettingsSO> Levels;
    std::vector<LevelSettingsSO> LoopedLevels;
    // Carried; no battle rule applies them.
    float BiomeCycleHPCoefficient = 1.0f;
    float BiomeCycleDamageCoefficient = 1.0f;
};

} // namespace Game
