/*
 * Hands the record's skill and the Stargazer pair of roster events to SkillTower, which does the
 * rest.
 */
#include "game/battle/towers/StargazerTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

StargazerTower::StargazerTower(const RosterContext& roster, const StargazerTowerSettingsSO& config)
    : SkillTower(roster, config, config.Skill, roster.Events.StargazerTowerOnOpenSkill,
                 roster.Events.StargazerTowerOnLostSkill) {}

} // namespace Game
