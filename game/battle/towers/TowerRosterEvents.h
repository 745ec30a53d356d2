#pragma once
// TowerRosterEvents: the class-level events of the tower roster, owned by one battle instead of
// living in globals. Each member keeps the rules' name prefixed by the class that raises it
// (SlugTowerOnAbsorptTower is SlugTower.OnAbsorptTower). The board's slots listen to the absorption,
// the skills system to the five open/lost pairs. RerollButtonOnRerollClick is the shop's paid reroll;
// the shop screen raises it once it exists, the sandbox and tests raise it directly.
#include "engine/Event.h"
#include "game/config/BattleEnums.h"

namespace Game {

class Tower;

struct TowerRosterEvents {
    // A Slug tower absorbed this tower; its slot destroys it and becomes free.
    Engine::Event<Tower&> SlugTowerOnAbsorptTower;

    Engine::Event<SkillTypes> DynamiteTowerOnOpenSkill;
    Engine::Event<SkillTypes> DynamiteTowerOnLostSkill;
    Engine::Event<SkillTypes> HydraTowerOnOpenSkill;
    Engine::Event<SkillTypes> HydraTowerOnLostSkill;
    Engine::Event<SkillTypes> MonkTowerOnOpenSkill;
    Engine::Event<SkillTypes> MonkTowerOnLostSkill;
    Engine::Event<SkillTypes> SnakeTowerOnOpenSkill;
    Engine::Event<SkillTypes> SnakeTowerOnLostSkill;
    Engine::Event<SkillTypes> StargazerTowerOnOpenSkill;
    Engine::Event<SkillTypes> StargazerTowerOnLostSkill;

    // The shop's paid reroll (raised after the reroll was paid).
    Engine::Event<> RerollButtonOnRerollClick;
};

} // namespace Game
