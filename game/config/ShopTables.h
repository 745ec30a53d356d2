#pragma once
// The shop's tables: the rarity draw, the list of every tower type and the fixed tutorial offers.
// Owned by the GameConfig; the towers they list are the config's own records.
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"

#include <string_view>
#include <vector>

namespace Game {

struct TowerRarityData {
    TowerRarityTypes Rarity = TowerRarityTypes::Default;
    float Chance = 0.0f; // weight on a 0-to-1 scale

    void Fields(FieldVisitor& v) {
        v.Enum("Rarity", Rarity, Need::Required);
        v.Float("Chance", Chance, FieldKind::Chance, Need::Required);
    }
};

struct TowerRaritySettingsSO {
    std::vector<TowerRarityData> RarityDropChances; // walked in array order

    void Fields(FieldVisitor& v) {
        if (v.Records("RarityDropChances", RarityDropChances, Need::Required) && RarityDropChances.empty())
            v.Problem("RarityDropChances", "needs at least one entry");
    }

    // The rarity of the first entry at which the running sum of chances reaches `value`; Epic when
    // none does.
    TowerRarityTypes GetTypeByValue(float value) const;
};

struct AllTowersList {
    std::vector<const TowerSettingsSO*> Towers;

    // First tower with that key; logs "Can't find card <key> in AllCardsConfig!" when none.
    const TowerSettingsSO* GetTower(std::string_view key, const Engine::Logger& log) const;
    // A tower of that rarity whose card is among `openCards`, tried up to 100 draws; after 100 misses
    // the last drawn tower, untested, unless it is the Royal tower: then any other tower of the list,
    // drawn once more. Null for a list without a tower but the Royal one.
    const TowerSettingsSO* GetRandomTowerWithRarity(const CardMap& openCards, TowerRarityTypes rarity,
                                                    Engine::Random& random) const;
};

// Card i is offered Count[i] times (the loader keeps both arrays the same length).
struct TutorialTowersConfig {
    std::vector<const TowerSettingsSO*> Cards;
    std::vector<int> Count;
};

} // namespace Game
