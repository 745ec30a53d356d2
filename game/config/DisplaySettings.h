#pragma once
// Display lookups: trigger names and inline sprite codes for effect texts, and one icon per faction.
// Owned by the GameConfig.
#include "game/config/BattleEnums.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct EffectConditionTypesNames {
    EffectConditionTypes Condition = EffectConditionTypes::Extra;
    std::string Name;
};

struct EffectSpriteIconsCodeNames {
    std::string Code;
    std::string SpriteName;
};

struct EffectsConditionNamesSO {
    std::vector<EffectConditionTypesNames> Names;
    std::vector<EffectSpriteIconsCodeNames> Icons; // at least one entry (the loader enforces it)

    // The first matching Name, or "Extra" when none.
    std::string GetName(EffectConditionTypes type) const;
    // "<sprite=\"s\" index=0>" with s the sprite of the first matching code, else of the first entry.
    std::string GetSpriteForCode(std::string_view code) const;
};

struct FractionIconsSO {
    std::vector<std::string> Icons; // indexed by TowerFractionTypes value, one per faction

    // Icons[type]; empty for a value the table does not cover.
    std::string GetIcon(TowerFractionTypes type) const;
};

} // namespace Game
