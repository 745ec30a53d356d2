/*
 * Pays tokens and permanent growth at the start of a wave, and turns the level-ups of other towers
 * into experience through a subscription made in OnEnable.
 */
#include "game/battle/towers/RoyalTower.h"

#include "game/battle/BattleEvents.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

RoyalTower::RoyalTower(const RosterContext& roster, const RoyalTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void RoyalTower::OnEnable() {
    RosterTower::OnEnable();
    _subscriptions.Add(_context.Events.TowerOnTowerIncreaseLevel.Subscribe(
        [this](Tower& tower, int level) { OnTowerLevelUp(tower, level); }));
}

void RoyalTower::OnStartWave() {
    AddTokens(_settings.Tokens);
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2} жетонов", _settings.Tokens);
    // The bonus grows with the level: at Level() 2 the factor L1() is 3, so an ATK of 4 adds 12.
    AddPermanentAttack(_settings.ATK * L1());
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2}*{3} atk", _settings.ATK, L1());
    AddPermanentHP(_settings.HP * L1());
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2}*{3} hp", _settings.HP, L1());
    UpdateView();
}

void RoyalTower::OnTowerLevelUp(Tower& tower, int) {
    // Without this test its own level-up would feed it experience again.
    if (&tower == this)
        return;
    Upgrade(_settings.ExpPerTowerLvlUp);
}

} // namespace Game
