/*
 * Works out a card's stats, level cap and progress on demand from its record, its level and its
 * owner's side, so nothing has to be refreshed when Level or Exp changes.
 */
#include "game/battle/Item.h"

#include "game/battle/IUpgradeState.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

int Item::Health() const {
    const int base =
        HealthOverride ? *HealthOverride : Config->GetHealth(IsBotItem, _context->Save, _context->Log);
    // The level's bonus is added to an overridden base as well.
    return base + Config->GetUpgradeParameter(TowerParameters::Health, Level);
}

int Item::Attack() const {
    const int base =
        AttackOverride ? *AttackOverride : Config->GetAttack(IsBotItem, _context->Save, _context->Log);
    return base + Config->GetUpgradeParameter(TowerParameters::Attack, Level);
}

bool Item::IsOnMaxLevel() const {
    const int extra = _context->Upgrades(IsBotItem).ExtraMaxLevel();
    const int steps = static_cast<int>(Config->Upgrades.size());
    // With 5 steps and an offset of 1, level 4 is the highest. The second test keeps the index in
    // Progress inside Upgrades even when the offset is negative.
    return Level + extra >= steps || Level >= steps;
}

float Item::Progress() const {
    if (IsOnMaxLevel() || Level < 0)
        return 0.0f;
    const int required = Config->Upgrades[static_cast<std::size_t>(Level)].RequiredExp;
    // A step that costs nothing is complete at once, rather than never (0 / 0).
    if (required <= 0)
        return 1.0f;
    return static_cast<float>(Exp) / static_cast<float>(required);
}

float Item::LevelProgress() const {
    const auto steps = Config->Upgrades.size();
    if (steps == 0)
        return 0.0f;
    return static_cast<float>(Level) / static_cast<float>(steps);
}

bool Item::IsSelling() const {
    return Config->Type == TowerTypes::Selling;
}

} // namespace Game
