#pragma once
// Enemy: a combat character that walks a path toward the towers of one row. It is created by the fight
// system for one wave, initialised from the wave's data, moved along its path by a follower, meets
// the slots' hit volumes with its own trigger volume and raises the battle's enemy events (a meeting
// with an occupied open slot, a hit, a death). Its timed steps are delayed calls on game time owned
// by the enemy, so destroying it cancels them.
#include "engine/Path.h"
#include "engine/Scheduler.h"
#include "engine/Trigger.h"
#include "game/battle/BattleContext.h"
#include "game/battle/CombatCharacter.h"
#include "game/config/EnemySettingsSO.h"

#include <memory>

namespace Game {

class Tower;
struct FightSystemSettingsSO;

// What the enemy's view shows; a view reads it.
struct EnemyViewState {
    bool IsStatPanelShown = false;
    int ShownAttack = 0;
    int ShownHealth = 0;
    bool IsWalking = false;
    bool IsDeathAnimation = false;
    bool IsPoisonFxOn = false;
    int HitFlashCount = 0;
    // Game time until which a recoiling enemy keeps its facing.
    double KeepFacingUntil = 0.0;
};

class Enemy : public CombatCharacter, public Engine::TriggerOwner {
public:
    // The half length of an enemy's trigger volume along its path.
    static constexpr float ColliderHalfLength = 0.25f;

    Enemy(const BattleContext& context, const EnemySettingsSO& config);
    ~Enemy() override;

    virtual void Init(const EnemyData& enemyData);

    // Attaches to the path and starts walking; the start position is applied 0.05 s later.
    void SetMovePath(const Engine::Path& path, float distance);
    // Once per life: the stat panel fades in.
    void ShowAsNext();
    // Once per life: a short faster step, then the walking speed again.
    void TryToStepForward();
    // One frame of the charge: speed toward the maximum by at most the per-frame delta.
    void IncreaseSpeed();
    // Recoils backwards at full speed; the trigger volume comes back 0.4 s later.
    void StepBackForNextAttack();
    void Stop();
    // Takes the enemy out of view (deactivated).
    void Clear();

    // One physics step: moves along the path and keeps the trigger volume on the enemy. Called by
    // whoever owns the path, before the path's trigger space is updated.
    void Move(float dt) {
        if (!_isActive)
            return;
        _follower.Step(dt);
        _collider.SetCenter(_follower.Distance());
    }

    void TakeDamage(CombatCharacter& enemy) override;
    void Fight(CombatCharacter& enemy) override;
    void AddPoison(int points) override;
    void UpdateView() override;
    void CheckHealth() override;
    void Death() override;
    Engine::Vec3 Position() const override { return _follower.Position(); }

    const EnemySettingsSO& Config() const { return *_config; }
    Engine::Vec3 HitPoint() const { return Position(); }
    Tower* LastCollidedTower() const { return _lastCollidedTower; }
    const EnemyData& Data() const { return _enemyData; }
    bool IsActive() const { return _isActive; }

    Engine::TriggerVolume& Collider() { return _collider; }
    const Engine::TriggerVolume& Collider() const { return _collider; }
    const Engine::PathFollower& Follower() const { return _follower; }
    const EnemyViewState& View() const { return _view; }

protected:
    void OnColliderEnter(Engine::TriggerVolume& other);

    const BattleContext& _context;
    const EnemySettingsSO* _config;
    const FightSystemSettingsSO& _fightSettings;
    Engine::PathFollower _follower;
    Engine::TriggerVolume _collider;
    EnemyViewState _view;
    EnemyData _enemyData;
    bool _isUIShowed = false;
    bool _isStepForwardDone = false;
    Tower* _lastCollidedTower = nullptr;
    bool _isActive = true;
    Engine::Subscription _colliderSubscription;
    Engine::Lifetime _lifetime;
};

// Builds the enemy object a kind names: a BossEnemy carrying the kind's boss effect for a boss.
std::unique_ptr<Enemy> CreateEnemy(const BattleContext& context, const EnemySettingsSO& config);

} // namespace Game
