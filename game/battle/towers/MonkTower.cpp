/*
 * Binds the shared skill tower behaviour to its record's skill and the Monk open and lost events.
 */
#include "game/battle/towers/MonkTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

MonkTower::MonkTower(const RosterContext& roster, const MonkTowerSettingsSO& config)
    : SkillTower(roster, config, config.Skill, roster.Events.MonkTowerOnOpenSkill,
                 roster.Events.MonkTowerOnLostSkill) {}

} // namespace Game
