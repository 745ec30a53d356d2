#pragma once
// Enemy kinds and the wave data that names them. EnemySettingsSO is one enemy kind (owned by the
// GameConfig); EnemyData is one enemy of a wave, pointing at its kind; WaveData lists a wave's enemies
// in spawn order.
#include "game/config/BattleEnums.h"

#include <memory>
#include <string>
#include <vector>

namespace Game {

// What the enemy object to create carries: a boss's object is a BossEnemy with its effect and its
// extra health on take damage.
struct EnemyPrefab {
    std::string Asset; // asset name of the enemy's look
    bool IsBossEnemy = false;
    BossEffectTypes EffectTypes = BossEffectTypes::AttackEqualsHP; // read only for a boss
    int ExtraHealthOnTakeDamage = 5;                               // read only for a boss
};

struct EnemySettingsSO {
    EnemyTypes Type = EnemyTypes::Default;
    EnemyPrefab Prefab;

    const std::string& EnemyKey() const { return _enemyKey; }
    void SetEnemyKey(std::string key) { _enemyKey = std::move(key); }

private:
    std::string _enemyKey;
};

// An enemy's stats before the side's enemy-strength coefficient.
struct EnemyData {
    const EnemySettingsSO* Config = nullptr;
    int Health = 0;
    int Attack = 0;

    std::unique_ptr<EnemyData> Clone() const { return std::make_unique<EnemyData>(*this); }
};

// A wave holds at least one enemy (the loader enforces it).
struct WaveData {
    std::vector<EnemyData> Enemies;
};

} // namespace Game
