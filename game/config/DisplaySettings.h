#pragma once
// Display lookups: trigger names and inline sprite codes for effect texts, and one icon per faction.
// Owned by the GameConfig.
#include "game/config/BattleEnums.h"
#include "game/config/RecordFields.h"

#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct EffectConditionTypesNames {
    EffectConditionTypes Condition = EffectConditionTypes::Extra;
    std::string Name;

    void Fields(FieldVisitor& v) {
        v.Enum("Condition", Condition, Need::Required);
        v.String("Name", Name, Text::NonEmpty);
    }
};

struct EffectSpriteIconsCodeNames {
    std::string Code;
    std::string SpriteName;

    void Fields(FieldVisitor& v) {
        v.String("Code", Code, Text::NonEmpty);
        v.String("SpriteName", SpriteName, Text::NonEmpty);
    }
};

struct EffectsConditionNamesSO {
    std::vector<EffectConditionTypesNames> Names;
    std::vector<EffectSpriteIconsCodeNames> Icons; // at least one entry

    void Fields(FieldVisitor& v) {
        v.Records("Names", Names, Need::Required);
        if (v.Records("Icons", Icons, Need::Required) && Icons.empty())
            v.Problem("Icons", "needs at least one entry");
    }

    // The first matching Name, or "Extra" when none.
    std::string GetName(EffectConditionTypes type) const;
    // "<sprite=\"s\" index=0>" with s the sprite of the first matching code, else of the first entry.
    std::string GetSpriteForCode(std::string_view code) const;
};

struct FractionIconsSO {
    std::vector<std::string> Icons; // indexed by TowerFractionTypes value, one per faction

    void Fields(FieldVisitor& v) {
        constexpr std::size_t Count = TowerFractionTypesTable.Size();
        if (v.Strings("Icons", Icons, Text::NonEmpty, Need::Required) && Icons.size() != Count)
            v.Problem("Icons", "needs one icon per TowerFractionTypes member (" + std::to_string(Count) +
                                   "), got " + std::to_string(Icons.size()));
    }

    // Icons[type]; empty for a value the table does not cover.
    std::string GetIcon(TowerFractionTypes type) const;
};

} // namespace Game
