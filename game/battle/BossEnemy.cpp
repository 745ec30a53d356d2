/*
 * Adds one boss effect to an ordinary enemy by extending its initialisation and its received blow,
 * each after the Enemy version has run.
 */
#include "game/battle/BossEnemy.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"

namespace Game {

BossEnemy::BossEnemy(const BattleContext& context, const EnemySettingsSO& config, BossEffectTypes effectTypes,
                     int extraHealthOnTakeDamage)
    : Enemy(context, config), _effectTypes(effectTypes), _extraHealthOnTakeDamage(extraHealthOnTakeDamage) {}

void BossEnemy::Init(const EnemyData& enemyData) {
    Enemy::Init(enemyData);
    if (_effectTypes == BossEffectTypes::DecreaseAllTowersLevels) {
        // Owned by _lifetime, so a boss destroyed within 0.1 s takes no level.
        _context.Scheduler.Delay(_lifetime, 0.1f, Engine::Clock::Game,
                                 [this] { _context.Events.BossEnemyOnBossDecreasesTowersLevel.Raise(); });
    }
}

void BossEnemy::TakeDamage(CombatCharacter& enemy) {
    Enemy::TakeDamage(enemy);
    switch (_effectTypes) {
    case BossEffectTypes::AttackEqualsHP:
        // Set after the blow has drained _health, so a boss left with 4 health has a base attack
        // of 4.
        _attack = _health;
        break;
    case BossEffectTypes::HPBonusAfterTakeDamage:
        // A killed boss gets no bonus, because Enemy::Fight checks _health next; 3 left with a
        // bonus of 5 becomes 8.
        if (_health > 0)
            _health = Engine::SaturateToInt(static_cast<long long>(_health) + _extraHealthOnTakeDamage);
        break;
    case BossEffectTypes::DecreaseAllTowersLevels:
        break;
    }
}

} // namespace Game
