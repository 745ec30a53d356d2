#pragma once
// SkillTower: the common base of the towers that provide an active skill. At every wave start it
// announces its skill as open through its class's open event; when it dies it announces the skill
// as lost. The events carry no side: the skills system is the player's, whichever row the tower is on.
#include "engine/Event.h"
#include "game/battle/towers/RosterTower.h"

namespace Game {

class SkillTower : public RosterTower {
public:
    SkillTower(const RosterContext& roster, const TowerSettingsSO& config, SkillTypes skill,
               Engine::Event<SkillTypes>& onOpenSkill, Engine::Event<SkillTypes>& onLostSkill);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;
    void Death() override;

    SkillTypes Skill() const { return _skill; }

private:
    SkillTypes _skill;
    Engine::Event<SkillTypes>& _onOpenSkill;
    Engine::Event<SkillTypes>& _onLostSkill;
};

} // namespace Game
