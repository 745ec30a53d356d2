/*
 * Carries an enemy from its first step on the path to its removal from view. The follower moves
 * it, and the trigger volume is recentred on it so that it can meet slots. A meeting halts the
 * enemy, switches the volume off and hands over through an event; the recoil switches the volume
 * on again for the next meeting. Blows come in through Fight, and a lethal one leads through Death
 * to a delayed Clear.
 */
#include "game/battle/Enemy.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BossEnemy.h"
#include "game/battle/ISlotVolume.h"
#include "game/battle/Tower.h"
#include "game/config/BattleSettings.h"

#include <cmath>

namespace Game {

Enemy::Enemy(const BattleContext& context, const EnemySettingsSO& config)
    : _context(context), _config(&config), _fightSettings(context.FightSettings) {
    _enemyData.Config = &config;
    _collider.SetHalfLength(ColliderHalfLength);
    _collider.Owner = this;
    _colliderSubscription =
        _collider.OnEnter.Subscribe([this](Engine::TriggerVolume& other) { OnColliderEnter(other); });
}

// Members are destroyed in reverse order of declaration, so the delayed calls and the collider
// subscription end before the follower and the volume they use.
Enemy::~Enemy() = default;

void Enemy::Init(const EnemyData& enemyData) {
    _enemyData = enemyData;
    _isUIShowed = false;
    _isStepForwardDone = false;
    _health = enemyData.Health;
    _attack = enemyData.Attack;
    UpdateView();
    _view.IsWalking = true;
}

void Enemy::SetMovePath(const Engine::Path& path, float distance) {
    _follower.Attach(&path);
    _follower.Start();
    _follower.SetSpeed(_fightSettings.DefaultEnemySpeed);
    _collider.SetCenter(_follower.Distance());
    _context.Scheduler.Delay(_lifetime, 0.05f, Engine::Clock::Game, [this, distance] {
        // The volume is recentred together with the jump; otherwise it would stay at the old place
        // until the next Move.
        _follower.SetDistance(distance);
        _collider.SetCenter(_follower.Distance());
    });
}

void Enemy::ShowAsNext() {
    if (_isUIShowed)
        return;
    _isUIShowed = true;
    _view.IsStatPanelShown = true;
}

void Enemy::TryToStepForward() {
    if (_isStepForwardDone)
        return;
    _isStepForwardDone = true;
    _follower.SetSpeed(_fightSettings.StepForwardEnemySpeed);
    _context.Scheduler.Delay(_lifetime, _fightSettings.StepForwardDuration, Engine::Clock::Game,
                             [this] { _follower.SetSpeed(_fightSettings.DefaultEnemySpeed); });
}

void Enemy::IncreaseSpeed() {
    const float target = _fightSettings.MaximumEnemySpeed;
    const float delta = _fightSettings.ChangeEnemySpeedDelta;
    const float speed = _follower.Speed();
    // Snapping to the target prevents an overshoot: from rest, with a maximum of 5 and a delta of
    // 2, the speed goes 2, 4, 5.
    if (std::fabs(target - speed) <= delta)
        _follower.SetSpeed(target);
    else
        _follower.SetSpeed(speed + (target > speed ? delta : -delta));
}

void Enemy::StepBackForNextAttack() {
    _view.KeepFacingUntil = _context.Time.Now(Engine::Clock::Game) + _fightSettings.IgnoreRotationDuration;
    // The meeting stopped the follower, so it is started again before the negative speed carries
    // the enemy back.
    _follower.Start();
    _follower.SetSpeed(-_fightSettings.MaximumEnemySpeed);
    // An enemy taken out of view meanwhile stays out of every meeting.
    _context.Scheduler.Delay(_lifetime, 0.4f, Engine::Clock::Game,
                             [this] { _collider.SetEnabled(_isActive); });
}

void Enemy::Stop() {
    _follower.Stop();
    _follower.SetSpeed(0.0f);
}

void Enemy::Clear() {
    // Makes Move and OnColliderEnter return early, and makes a recoil still pending leave the
    // volume switched off.
    _isActive = false;
    _collider.SetEnabled(false);
    _follower.Stop();
    _view.IsStatPanelShown = false;
    _view.IsWalking = false;
}

void Enemy::OnColliderEnter(Engine::TriggerVolume& other) {
    auto* slot = dynamic_cast<ISlotVolume*>(other.Owner);
    if (!_isActive || slot == nullptr || slot->IsFree() || !slot->IsOpen())
        return;
    Tower* tower = slot->GetTower();
    if (tower == nullptr)
        return;
    // The state is settled before the event because handlers run at once: a recoil started by a
    // handler would be undone by a later Stop, and a death inside a handler passes
    // _lastCollidedTower on.
    _follower.Stop();
    _collider.SetEnabled(false);
    _lastCollidedTower = tower;
    _context.Events.EnemyOnFight.Raise(*this, *tower);
}

void Enemy::TakeDamage(CombatCharacter& enemy) {
    CombatCharacter::TakeDamage(enemy);
    // The reported amount is the strength of the blow, not the health lost: an attack of 5 with 2
    // poison reports 7 even if only 1 health was left.
    if (_poisonPoints > 0)
        _context.Events.EnemyOnHit.Raise(DamageTypes::Acid, Position(),
                                         Engine::SaturatingAdd(enemy.Attack(), _poisonPoints));
    else
        _context.Events.EnemyOnHit.Raise(DamageTypes::Default, Position(), enemy.Attack());
}

void Enemy::Fight(CombatCharacter& enemy) {
    TakeDamage(enemy);
    CheckHealth();
    UpdateView();
    ++_view.HitFlashCount;
}

void Enemy::AddPoison(int points) {
    _poisonPoints = points;
    _view.IsPoisonFxOn = true;
}

void Enemy::UpdateView() {
    _view.ShownAttack = _attack;
    _view.ShownHealth = _health;
}

void Enemy::CheckHealth() {
    if (_health <= 0)
        Death();
}

void Enemy::Death() {
    _poisonPoints = 0;
    _view.IsPoisonFxOn = false;
    // Raised while the tower is still known, since the pointer is cleared below. Handlers must not
    // destroy this enemy, because Death and then Fight go on using it.
    _context.Events.EnemyOnDeath.Raise(*this, _lastCollidedTower);
    // A dead enemy stands where it fell and meets nothing while its death plays.
    _follower.Stop();
    _follower.SetSpeed(0.0f);
    _collider.SetEnabled(false);
    _view.IsDeathAnimation = true;
    _view.IsWalking = false;
    _view.IsStatPanelShown = false;
    _lastCollidedTower = nullptr;
    _isUIShowed = false;
    _isStepForwardDone = false;
    _context.Scheduler.Delay(_lifetime, _fightSettings.DelayToHideEnemy, Engine::Clock::Game,
                             [this] { Clear(); });
}

std::unique_ptr<Enemy> CreateEnemy(const BattleContext& context, const EnemySettingsSO& config) {
    if (config.Prefab.IsBossEnemy)
        return std::make_unique<BossEnemy>(context, config, config.Prefab.EffectTypes,
                                           config.Prefab.ExtraHealthOnTakeDamage);
    return std::make_unique<Enemy>(context, config);
}

} // namespace Game
