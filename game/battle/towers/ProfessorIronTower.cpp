/*
 * Gives experience at wave start to the neighbours the board selects on its own side.
 */
#include "game/battle/towers/ProfessorIronTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

ProfessorIronTower::ProfessorIronTower(const RosterContext& roster, const ProfessorTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void ProfessorIronTower::OnStartWave() {
    for (Tower* t : Board().GetNeighbourTowersOfType(*this, TowerTypes::Treasurer, true, IsBotTower())) {
        DebugLine("{0}: Эффект Старта Волны: {1}: Даём соседу {2} {3} опыта", t->Config().Name,
                  _settings.ExpToNeighbours);
        // The amount is flat, not scaled by this tower's level, and goes through the neighbour's
        // own Upgrade.
        t->Upgrade(_settings.ExpToNeighbours);
    }
}

} // namespace Game
