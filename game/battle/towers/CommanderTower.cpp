/*
 * Raises its own attack and health at wave start, then searches its own side for a tower of one
 * type at exactly one level and pays tokens if it finds one. The permanent gains do not depend on
 * that search.
 */
#include "game/battle/towers/CommanderTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

CommanderTower::CommanderTower(const RosterContext& roster, const CommanderTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void CommanderTower::OnStartWave() {
    AddPermanentAttack(_settings.PermanentAttackOnStartWavePerLevel * L1());
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2}*{3} постоянного урона себе",
              _settings.PermanentAttackOnStartWavePerLevel, L1());
    AddPermanentHP(_settings.PermanentHPOnStartWavePerLevel * L1());
    DebugLine("{0}: Эффект Старта Волны: {1}: +{2}*{3} постоянного ХП себе",
              _settings.PermanentHPOnStartWavePerLevel, L1());
    // RequiredTowerLevel counts levels from 1; at most one payment per wave.
    for (const Tower* tower : Board().GetTowersOfType(_settings.RequiredTowerType, IsBotTower())) {
        // Level() counts from 0, so a required level of 3 matches Level() 2. A tower already past
        // that level no longer qualifies.
        if (tower->Level() + 1 != _settings.RequiredTowerLevel)
            continue;
        AddTokens(_settings.TokensPerLevelOnStartWaveIfHaveExactTower * L1());
        DebugLine("{0}: Эффект Старта Волны: {1}: На поле есть {2} {3} lvl, даём {4}*{5} токена",
                  _settings.RequiredTowerType, _settings.RequiredTowerLevel,
                  _settings.TokensPerLevelOnStartWaveIfHaveExactTower, L1());
        break;
    }
    // The break above leaves only the loop, so the view is refreshed with or without a match.
    UpdateView();
}

} // namespace Game
