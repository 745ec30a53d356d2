/*
 * Binds the shared skill tower behaviour to its record's skill and the Hydra open and lost events.
 */
#include "game/battle/towers/HydraTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

HydraTower::HydraTower(const RosterContext& roster, const HydraTowerSettingsSO& config)
    : SkillTower(roster, config, config.Skill, roster.Events.HydraTowerOnOpenSkill,
                 roster.Events.HydraTowerOnLostSkill) {}

} // namespace Game
