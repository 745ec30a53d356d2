#pragma once
// Enemy kinds and the wave data that names them. EnemySettingsSO is one enemy kind (owned by the
// GameConfig); EnemyData is one enemy of a wave, pointing at its kind; WaveData lists a wave's enemies
// in spawn order.
#include "game/config/BattleEnums.h"
#include "game/config/RecordFields.h"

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

    void Fields(FieldVisitor& v) {
        v.String("Asset", Asset, Text::NonEmpty);
        v.Bool("IsBossEnemy", IsBossEnemy);
        v.Enum("EffectTypes", EffectTypes, IsBossEnemy ? Need::Required : Need::Optional);
        v.Int("ExtraHealthOnTakeDamage", ExtraHealthOnTakeDamage, FieldKind::Stat);
    }
};

struct EnemySettingsSO {
    EnemyTypes Type = EnemyTypes::Default;
    EnemyPrefab Prefab;

    const std::string& EnemyKey() const { return _enemyKey; }
    void SetEnemyKey(std::string key) { _enemyKey = std::move(key); }

    void Fields(FieldVisitor& v) {
        v.Key("Key");
        const bool typeOk = v.Enum("Type", Type, Need::Required);
        v.Object("Prefab", Need::Required, [&](FieldVisitor& p) {
            Prefab.Fields(p);
            if (typeOk && p.Valid() && (Type == EnemyTypes::Boss) != Prefab.IsBossEnemy)
                p.Problem("IsBossEnemy", Type == EnemyTypes::Boss
                                             ? "a Boss enemy needs a BossEnemy prefab"
                                             : "only a Boss enemy has a BossEnemy prefab");
        });
    }

private:
    std::string _enemyKey;
};

// An enemy's stats before the side's enemy-strength coefficient.
struct EnemyData {
    const EnemySettingsSO* Config = nullptr;
    int Health = 0;
    int Attack = 0;

    std::unique_ptr<EnemyData> Clone() const { return std::make_unique<EnemyData>(*this); }

    void Fields(FieldVisitor& v) {
        v.Ref("Config", Config);
        v.Int("Health", Health, FieldKind::Health, Need::Required);
        v.Int("Attack", Attack, FieldKind::Stat, Need::Required);
    }
};

// A wave holds at least one enemy (its field list enforces it).
struct WaveData {
    std::vector<EnemyData> Enemies;

    void Fields(FieldVisitor& v) {
        if (v.Records("Enemies", Enemies, Need::Required) && Enemies.empty())
            v.Problem("Enemies", "a wave needs at least one enemy");
    }
};

} // namespace Game
