/*
 * Raises one event when the tower's skill opens at a wave start and another when the tower dies;
 * the derived class chooses both, and they must outlive the tower.
 */
#include "game/battle/towers/SkillTower.h"

namespace Game {

SkillTower::SkillTower(const RosterContext& roster, const TowerSettingsSO& config, SkillTypes skill,
                       Engine::Event<SkillTypes>& onOpenSkill, Engine::Event<SkillTypes>& onLostSkill)
    : RosterTower(roster, config), _skill(skill), _onOpenSkill(onOpenSkill), _onLostSkill(onLostSkill) {}

void SkillTower::OnStartWave() {
    DebugLine("{0}: Эффект Старта Волны: {1}: Открывает скилл {2}", _skill);
    _onOpenSkill.Raise(_skill);
}

void SkillTower::Death() {
    // The base class handles the death before listeners hear of the lost skill.
    Tower::Death();
    _onLostSkill.Raise(_skill);
}

} // namespace Game
