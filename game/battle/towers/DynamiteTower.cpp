/*
 * Connects the shared skill tower behaviour to the Dynamite events and scales the attack on each
 * read.
 */
#include "game/battle/towers/DynamiteTower.h"

#include "engine/Numbers.h"
#include "game/battle/IUpgradeState.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

DynamiteTower::DynamiteTower(const RosterContext& roster, const DynamiteTowerSettingsSO& config)
    : SkillTower(roster, config, config.Skill, roster.Events.DynamiteTowerOnOpenSkill,
                 roster.Events.DynamiteTowerOnLostSkill) {}

int DynamiteTower::Attack() const {
    // The stored attack stays unscaled, so repeated reads do not compound the coefficient.
    return Engine::MulTrunc(Upgrades().ExplosionCoefficient(), SkillTower::Attack());
}

} // namespace Game
