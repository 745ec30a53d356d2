/*
 * On death, hands temporary attack and health to the other towers of its row, with a larger
 * multiplier for Chests and the Royal tower. The death itself is completed by the base class once
 * the gifts are made.
 */
#include "game/battle/towers/GuardianTower.h"

#include "engine/Numbers.h"
#include "game/battle/IUpgradeState.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

GuardianTower::GuardianTower(const RosterContext& roster, const GuardianTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void GuardianTower::Death() {
    const std::vector<Tower*> others = Board().GetAllTowers(this, IsBotTower());
    const float k = Upgrades().DeathCoefficient();
    const int l1 = L1();
    for (Tower* t : others) {
        const bool favoured = t->Type() == TowerTypes::RoyalTower || t->Type() == TowerTypes::Chest;
        // A bonus of 1 leaves the amounts of ordinary towers unchanged.
        const int bonus = favoured ? _settings.BonusCoefToChestAndRoyal : 1;
        // Saturating products stop at the integer limit instead of overflowing, which would be
        // undefined for signed values.
        const int attack =
            Engine::SaturatingMul(Engine::SaturatingMul(_settings.AttackOnDeathByLevel, l1), bonus);
        const int hp = Engine::SaturatingMul(Engine::SaturatingMul(_settings.HPOnDeathByLevel, l1), bonus);
        // The coefficient applies to the whole product and is rounded once, halves to even. With k
        // 1.25, 3 per level, L1() 2 and bonus 3, an ordinary tower gets 7.5, so 8, and a favoured
        // one 22.5, so 22.
        t->AddTemporaryAttack(Engine::RoundHalfEven(k * static_cast<float>(attack)));
        t->AddTemporaryHP(Engine::RoundHalfEven(k * static_cast<float>(hp)));
        // Only the log text differs here; the stats were already added above.
        if (favoured) {
            DebugLine("{0}: Эффект Смерти Юнита: {1}: {2} добавляем временно атаку на {3} * {4} * {5} * {6}",
                      t->Config().Name, k, _settings.AttackOnDeathByLevel, l1, bonus);
            DebugLine("{0}: Эффект Смерти Юнита: {1}: {2} добавляем временно ХП на {3} * {4} * {5} * {6}",
                      t->Config().Name, k, _settings.HPOnDeathByLevel, l1, bonus);
        } else {
            DebugLine("{0}: Эффект Смерти Юнита: {1}: {2} добавляем временно атаку на {3} * {4} * {5}",
                      t->Config().Name, k, _settings.AttackOnDeathByLevel, l1);
            DebugLine("{0}: Эффект Смерти Юнита: {1}: {2} добавляем временно ХП на {3} * {4} * {5}",
                      t->Config().Name, k, _settings.HPOnDeathByLevel, l1);
        }
        t->UpdateView();
    }
    Tower::Death();
}

} // namespace Game
