#pragma once
// BattleEvents: the class-level events of the battle's combatants and the two foreign events towers
// listen to, owned by one battle instead of living in globals. Each member keeps the rules' name,
// prefixed by the class that raises it (EnemyOnFight is Enemy.OnFight). Handlers run synchronously
// in subscription order.
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "game/config/BattleEnums.h"

namespace Game {

class CombatCharacter;
class Enemy;
class Tower;

struct BattleEvents {
    // An enemy met an occupied, open slot.
    Engine::Event<Enemy&, Tower&> EnemyOnFight;
    // An enemy died; the tower it last fought, or null when it met none.
    Engine::Event<Enemy&, Tower*> EnemyOnDeath;
    Engine::Event<DamageTypes, Engine::Vec3, int> EnemyOnHit;

    Engine::Event<> BossEnemyOnBossDecreasesTowersLevel;

    // A tower died; the last enemy whose blow it received, or null.
    Engine::Event<Tower&, CombatCharacter*> TowerOnDeath;
    Engine::Event<Engine::Vec3, int> TowerOnHit;
    Engine::Event<Engine::Vec3> TowerOnSpawnHitFx;
    Engine::Event<Engine::Vec3, int> TowerOnAddTokens;
    Engine::Event<int> TowerOnAddBotTokens;
    Engine::Event<Engine::Vec3, int> TowerOnAddHealth;
    Engine::Event<Engine::Vec3, int> TowerOnAddAttack;
    Engine::Event<Tower&, int> TowerOnTowerIncreaseLevel;

    Engine::Event<SkillTypes> SkillsSystemOnUseSkill;
    Engine::Event<> FightButtonOnFightClick;
};

} // namespace Game
