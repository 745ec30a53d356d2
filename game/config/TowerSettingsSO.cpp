// The field list shared by every tower record.
#include "game/config/TowerSettingsSO.h"

#include "game/config/ContentLimits.h"

namespace Game {

// Walks the visitor through the shared fields in order, leaving the range checks to it and adding
// only the cap on level steps, which no field kind expresses.
void TowerSettingsSO::Fields(FieldVisitor& v) {
    constexpr int MaxSteps = ContentLimits::LevelSteps;
    v.Key("Key");
    v.Enum("Rarity", Rarity, Need::Required);
    v.Enum("Fraction", Fraction, Need::Required);
    v.String("Name", Name, Text::NonEmpty);
    v.String("Description", Description, Text::MayBeEmpty);
    v.String("Icon", Icon, Text::NonEmpty);
    v.Cost("Cost", Cost, FieldKind::TokenPrice);
    // The size is judged only when the array itself was read as valid; exactly MaxSteps entries
    // still pass.
    if (v.Records("Upgrades", Upgrades, Need::Required) &&
        Upgrades.size() > static_cast<std::size_t>(MaxSteps))
        v.Problem("Upgrades", "a tower has at most " + std::to_string(MaxSteps) + " level steps, got " +
                                  std::to_string(Upgrades.size()));
    v.String("Prefab", Prefab, Text::NonEmpty);
    // Not to be dereferenced here: references are resolved only after every file is read.
    v.Ref("Card", Card);
    v.Records("EffectsDescriptions", EffectsDescriptions, Need::Optional);
}

} // namespace Game
