/*
 * Sets up a shield and temporary attack at wave start, then spends the shield one blow at a time;
 * once it is used up, damage takes the ordinary path.
 */
#include "game/battle/towers/PaladinTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

PaladinTower::PaladinTower(const RosterContext& roster, const PaladinTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void PaladinTower::OnStartWave() {
    // Assigned rather than added, so unused blows do not pile up over waves.
    _shieldCounter = _settings.ShieldPerLevel * L1();
    AddTemporaryAttack(L1() * _settings.StartWaveTemporaryAttackPerLevel);
    DebugLine("{0}: Эффект Старта Волны: {1}: щит на {2} ударов и +{3}*{4} временного урона себе",
              _shieldCounter, L1(), _settings.StartWaveTemporaryAttackPerLevel);
    UpdateView();
}

void PaladinTower::TakeDamage(CombatCharacter& enemy) {
    if (_shieldCounter > 0) {
        // Spent before the attacker is struck, so a blow provoked in return meets the reduced
        // count.
        _shieldCounter -= 1;
        DebugLine("{0}: Эффект Получения Урона: {1}: щит возвращает удар, осталось {2}", _shieldCounter);
        // The attacker is struck instead; whether it died is decided by the caller.
        enemy.TakeDamage(*this);
        return;
    }
    Tower::TakeDamage(enemy);
}

} // namespace Game
