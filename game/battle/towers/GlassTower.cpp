/*
 * Adds permanent attack to itself at wave start and, on death, passes a percentage of its current
 * attack to the Royal tower of its side as temporary attack.
 */
#include "game/battle/towers/GlassTower.h"

#include "engine/Numbers.h"
#include "game/battle/IUpgradeState.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

GlassTower::GlassTower(const RosterContext& roster, const GlassTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void GlassTower::OnStartWave() {
    AddPermanentAttack(_settings.StartWavePermanentAttackPerLevel * L1());
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2}*{3} постоянного урона себе",
              _settings.StartWavePermanentAttackPerLevel, L1());
    UpdateView();
}

void GlassTower::Death() {
    const float k = Upgrades().DeathCoefficient();
    const int percent = _settings.DeathTemporaryAttackToRoyalPercent;
    // Read before the base death clears the poison.
    const int a = Attack();
    for (Tower* royal : Board().GetTowersOfType(TowerTypes::RoyalTower, IsBotTower())) {
        // Rounding happens once, on the final value, with halves going to the even number: k 1.5,
        // 20 percent and attack 15 give 450 / 100 = 4.5, which becomes 4.
        const float share = ((k * static_cast<float>(percent)) * static_cast<float>(a)) / 100.0f;
        royal->AddTemporaryAttack(Engine::RoundHalfEven(share));
        DebugLine("{0}: Эффект Смерти: {1}: +{2} * {3}% от {4} в качестве временного урона королевской башне",
                  k, percent, a);
        royal->UpdateView();
    }
    // The base death runs last, after the Royal tower has been paid.
    Tower::Death();
}

} // namespace Game
