/*
 * Turns the spawn rules' percentage tables into single random draws, from a tower type to a slot
 * and from a slot to a tower type.
 */
#include "game/bot/BotSettings.h"

namespace Game {

// With 30 for the type in slot 2 and 50 in slot 5, a draw of 45 passes the sum 30 and stops at 80,
// giving slot 5.
int BotTowerSpawnRulesSettingsSO::GetRandomSlotNumber(TowerTypes type, Engine::Random& random) const {
    const int a = random.Range(0, 100);
    int sum = 0;
    for (const BotSlotTowerChances& entry : TowerChances) {
        for (const BotTowerChance& chance : entry.Chances)
            if (chance.Tower == type) {
                sum += chance.Chance;
                break;
            }
        if (sum >= a)
            return entry.SlotNumber;
    }
    return 0;
}

TowerTypes BotTowerSpawnRulesSettingsSO::GetRandomTowerType(int slotNumber, Engine::Random& random) const {
    for (const BotSlotTowerChances& entry : TowerChances) {
        if (entry.SlotNumber != slotNumber || entry.Chances.empty())
            continue;
        const int a = random.Range(0, 100);
        int sum = 0;
        for (const BotTowerChance& chance : entry.Chances) {
            sum += chance.Chance;
            if (sum > a)
                return chance.Tower;
        }
        // Chances below 100 in total leave the rest to the last tower: 60 and 30 give it draws 60
        // to 99.
        return entry.Chances.back().Tower;
    }
    return TowerTypes::Chest;
}

} // namespace Game
