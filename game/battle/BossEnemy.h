#pragma once
// BossEnemy: an enemy with one boss effect, set on its object: its attack follows its remaining
// health, it heals after every blow it survives, or it takes a level from every tower of both rows
// once, shortly after it is initialised.
#include "game/battle/Enemy.h"

namespace Game {

class BossEnemy : public Enemy {
public:
    BossEnemy(const BattleContext& context, const EnemySettingsSO& config, BossEffectTypes effectTypes,
              int extraHealthOnTakeDamage = 5);

    void Init(const EnemyData& enemyData) override;
    void TakeDamage(CombatCharacter& enemy) override;

    bool IsExtraHealth() const { return _effectTypes == BossEffectTypes::HPBonusAfterTakeDamage; }
    BossEffectTypes EffectTypes() const { return _effectTypes; }

private:
    BossEffectTypes _effectTypes;
    int _extraHealthOnTakeDamage;
};

} // namespace Game
