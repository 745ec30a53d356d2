/*
 * Passes its record to the shared tower base and adds no behaviour.
 */
#include "game/battle/towers/LadderTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

LadderTower::LadderTower(const RosterContext& roster, const LadderTowerSettingsSO& config)
    : RosterTower(roster, config) {}

} // namespace Game
