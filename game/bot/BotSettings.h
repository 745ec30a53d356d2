#pragma once
// The bot's tuning records, read from bot.json: where it puts each tower type, how fast it plays,
// how strongly the player's streaks move its card levels, and which hero upgrade cards it may draw
// and prefers. Owned by one BotConfig; the battle's bot components refer to them.
#include "engine/Random.h"
#include "game/config/BattleEnums.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <string>
#include <vector>

namespace Game {

struct BotTowerChance {
    TowerTypes Tower = TowerTypes::Chest;
    int Chance = 0; // percentage points
};

struct BotSlotTowerChances {
    int SlotNumber = 0; // index into the bot's slots, in board order
    std::vector<BotTowerChance> Chances;
};

struct BotTowerSpawnRulesSettingsSO {
    std::vector<BotSlotTowerChances> TowerChances;

    // Walks the entries in order summing each one's chance for the type; the first entry whose sum
    // reaches a draw in [0, 100) answers. 0 when none does.
    int GetRandomSlotNumber(TowerTypes type, Engine::Random& random) const;
    // A tower type of one entry's list, drawn by its chances; Chest when the slot has none.
    TowerTypes GetRandomTowerType(int slotNumber, Engine::Random& random) const;
};

struct BotBehaviourSettingsSO {
    // The pause between two placement steps is uniform in [X, Y] seconds of game time.
    float RandomCooldownBwSetupTowersX = 1.0f;
    float RandomCooldownBwSetupTowersY = 2.0f;
    // The first step of a pass runs at once, so nothing waits for this.
    float StartDelayBeforeStartSetupTowers = 0.0f;

    float GetRandomCooldown(Engine::Random& random) const {
        return random.Range(RandomCooldownBwSetupTowersX, RandomCooldownBwSetupTowersY);
    }
};

// Kept with the content for the designers; the streak shift uses BotInventorySettings instead.
struct BotAutoLevelingSettingsSO {
    int LoseStreakExtraLevelsForCards = 2;
    int WinStreakExtraLevelsForCards = -2;
};

struct BotInventorySettings {
    // Card levels moved per match of the player's streak.
    int BotStreakLevelsCoefficient = 2;
};

// Cards of the battle's upgrade content (the UpgradesConfig owns them).
struct BotUpgradeSettings {
    GlobalUpgradeCardsSO HeroUpgradeCards;       // the bot's pool, in pool order
    GlobalUpgradeCardsSO RequiredForChooseCards; // preferred cards, all of them in the pool
};

// Everything of bot.json; read-only after loading.
struct BotConfig {
    BotInventorySettings Inventory;
    BotAutoLevelingSettingsSO AutoLeveling;
    BotBehaviourSettingsSO Behaviour;
    BotTowerSpawnRulesSettingsSO SpawnRules;
    BotUpgradeSettings Upgrades;
};

} // namespace Game
