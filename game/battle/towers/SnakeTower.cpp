/*
 * Hands the record's skill and the Snake pair of roster events to SkillTower, which does the rest.
 */
#include "game/battle/towers/SnakeTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

SnakeTower::SnakeTower(const RosterContext& roster, const SnakeTowerSettingsSO& config)
    : SkillTower(roster, config, config.Skill, roster.Events.SnakeTowerOnOpenSkill,
                 roster.Events.SnakeTowerOnLostSkill) {}

} // namespace Game
