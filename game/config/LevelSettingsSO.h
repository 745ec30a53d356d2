#pragma once
// Levels: a biome with its waves. GlobalLevelsSettingsSO holds the main levels (played once, in order)
// and the looped levels (cycled after the last main level). Owned by the GameConfig.
#include "game/config/EnemySettingsSO.h"
#include "game/config/RecordFields.h"
#include "game/shop/Currencies.h"

#include <string>
#include <vector>

namespace Game {

struct BiomeData {
    std::string Name;               // shown on the result screen
    std::vector<Core::Cost> Reward; // paid at the end of the level, scaled by progress
    int Experience = 0;             // player experience for a full level, scaled likewise

    void Fields(FieldVisitor& v) {
        v.String("Name", Name, Text::NonEmpty);
        v.Costs("Reward", Reward, FieldKind::Price, Need::Required);
        v.Int("Experience", Experience, FieldKind::ExperienceAmount, Need::Required);
    }
};

struct LevelSettingsSO {
    Game::BiomeData BiomeData;
    std::vector<WaveData> Waves; // played in order
    std::string BiomeIcon;       // asset name for the level map

    void Fields(FieldVisitor& v) {
        v.Object("BiomeData", Need::Required, [&](FieldVisitor& b) { BiomeData.Fields(b); });
        if (v.Records("Waves", Waves, Need::Required) && Waves.empty())
            v.Problem("Waves", "a level needs at least one wave");
        v.String("BiomeIcon", BiomeIcon, Text::NonEmpty);
    }
};

struct GlobalLevelsSettingsSO {
    std::vector<LevelSettingsSO> Levels;
    std::vector<LevelSettingsSO> LoopedLevels;
    // BiomeCycleDamageCoefficient: how much each cycle through the looped levels adds to their enemies'
    // attack (LevelManager). BiomeCycleHPCoefficient is carried; their health grows by the cycle alone.
    float BiomeCycleHPCoefficient = 1.0f;
    float BiomeCycleDamageCoefficient = 1.0f;

    void Fields(FieldVisitor& v) {
        for (const auto& [name, list] :
             {std::pair{"Levels", &Levels}, std::pair{"LoopedLevels", &LoopedLevels}})
            if (v.Records(name, *list, Need::Required) && list->empty())
                v.Problem(name, "needs at least one level");
        v.Float("BiomeCycleHPCoefficient", BiomeCycleHPCoefficient, FieldKind::CycleCoefficient);
        v.Float("BiomeCycleDamageCoefficient", BiomeCycleDamageCoefficient, FieldKind::CycleCoefficient);
    }
};

} // namespace Game
