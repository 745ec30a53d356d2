#pragma once
// Item: one tower card as it exists during a battle: a tower record with a level (from 0) and the
// experience gathered toward the next one, owned by the player or the bot. It lives in the shop row,
// in the dragged hand and, once placed, inside its tower, which changes Level and Exp. Stats and the
// level cap are derived from the owner's card levels and hero upgrades, read through the battle.
#include "game/battle/BattleContext.h"

#include <optional>

namespace Game {

struct TowerSettingsSO;

class Item {
public:
    Item(const BattleContext& context, const TowerSettingsSO& config, bool isBotItem)
        : Config(&config), IsBotItem(isBotItem), _context(&context) {}

    const TowerSettingsSO* Config;
    int Level = 0;
    int Exp = 0;
    bool IsBotItem = false;
    // Base stats given by a designer's scenario in place of the owner's card level.
    std::optional<int> HealthOverride;
    std::optional<int> AttackOverride;

    int Health() const;
    int Attack() const;
    // Level + the owner's ExtraMaxLevel reaches the number of level steps; a level past the last
    // step is the maximum whatever the offset says, since there is no step left to take.
    bool IsOnMaxLevel() const;
    // Share of the next step's experience gathered; 0 on the maximum level.
    float Progress() const;
    // Level over the number of level steps.
    float LevelProgress() const;
    bool IsSelling() const;

private:
    const BattleContext* _context;
};

} // namespace Game
