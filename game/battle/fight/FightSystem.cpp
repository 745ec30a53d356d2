/*
 * Runs one wave at a time: it spawns the enemies, moves them on each physics step, lets the front
 * of each queue act once per frame, settles their clashes with towers and reports the result.
 * _spawned owns the enemies until the next wave; _playerEnemies and _botEnemies are the queues of
 * those still fighting, and _moving lists those still walking. The wave ends when both queues are
 * empty or a set delay after the Royal tower falls. _waveLifetime carries the wave's delays,
 * _fightLoop its per-frame step and _fxLifetime the hit effects.
 */
#include "game/battle/fight/FightSystem.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/CombatCharacter.h"
#include "game/battle/Enemy.h"
#include "game/battle/IUpgradeState.h"
#include "game/battle/Tower.h"
#include "game/bot/BotSystem.h"
#include "game/config/BattleSettings.h"
#include "game/config/EnemySettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"

#include <algorithm>
#include <string>

namespace Game {

FightSystem::FightSystem(const BattleContext& context, FightSystemLinks links)
    : _context(context), _fightSettings(context.FightSettings), _links(links) {
    SetActive(true);
}

// The trigger spaces hold pointers to colliders inside the enemies, so these are taken out before
// the enemies are freed.
FightSystem::~FightSystem() {
    _subscriptions.Clear();
    for (auto* list : {&_spawned, &_released}) {
        for (Spawned& s : *list)
            (s.IsBot ? _links.BotSpline : _links.PlayerSpline).Triggers.Remove(&s.Object->Collider());
    }
}

void FightSystem::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        _waveLifetime.End();
        _fightLoop.End();
        return;
    }
    BattleEvents& events = _context.Events;
    _subscriptions.Add(events.EnemyOnFight.Subscribe([this](Enemy& e, Tower& t) { ProccessFight(e, t); }));
    _subscriptions.Add(events.EnemyOnDeath.Subscribe([this](Enemy& e, Tower* t) { OnEnemyDeath(e, t); }));
    _subscriptions.Add(_links.RoyalTowerSlotOnRoyalTowerDeath.Subscribe(
        [this](CombatCharacter* enemy) { OnRoyalTowerDeath(enemy); }));
    _subscriptions.Add(events.TowerOnSpawnHitFx.Subscribe([this](Engine::Vec3 at) { ShowFightFX(at); }));
    _subscriptions.Add(_links.OnPhysics.Subscribe([this](float dt) {
        // Enemies of a dropped wave are freed here, at the start of a physics step and not in
        // StartWave, because StartWave may be called from a handler while one of them is still on
        // the call stack.
        _released.clear();
        MovePath(false, dt);
        MovePath(true, dt);
    }));
}

// Includes enemies already dead, as _spawned is emptied only when the next wave starts.
std::vector<Enemy*> FightSystem::SpawnedEnemies(bool botPath) const {
    std::vector<Enemy*> out;
    for (const Spawned& s : _spawned)
        if (s.IsBot == botPath)
            out.push_back(s.Object.get());
    return out;
}

void FightSystem::StartWave(const WaveData& waveData) {
    if (_isFightActive)
        return;
    _isFightActive = true;
    DropPreviousWave();
    SpawnEnemies(waveData.Enemies);
    StartFightLoop();
}

void FightSystem::DropPreviousWave() {
    // A finished wave's pending Royal-tower delays must not reach the new wave's enemies.
    _waveLifetime.End();
    _fightLoop.End();
    _playerEnemies.clear();
    _botEnemies.clear();
    _moving[0].clear();
    _moving[1].clear();
    for (Spawned& s : _spawned) {
        (s.IsBot ? _links.BotSpline : _links.PlayerSpline).Triggers.Remove(&s.Object->Collider());
        _released.push_back(std::move(s));
    }
    _spawned.clear();
}

void FightSystem::SpawnEnemies(const std::vector<EnemyData>& enemies) {
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const int number = static_cast<int>(i);
        SpawnEnemy(enemies[i], false, number);
        if (_links.Bot.Enabled())
            SpawnEnemy(enemies[i], true, number);
    }
}

void FightSystem::SpawnEnemy(const EnemyData& data, bool botPath, int number) {
    // The skipped number is not reused, so its place in the column stays empty.
    if (data.Config == nullptr) {
        _context.Log.Error("FightSystem: enemy " + std::to_string(number) +
                           " of the wave has no kind; skipped");
        return;
    }
    // A copy, so the wave data keeps its values.
    std::unique_ptr<EnemyData> stats = data.Clone();
    std::unique_ptr<Enemy> enemy = CreateEnemy(_context, *data.Config);
    // Fatigue taken often enough would drive the coefficient below 0, and the stats with it.
    const float k = std::max(0.0f, _context.Upgrades(botPath).DecreaseEnemyStatsCoefficient());
    stats->Health = Engine::MulTrunc(k, stats->Health);
    stats->Attack = Engine::MulTrunc(k, stats->Attack);
    enemy->Init(*stats);

    // With a start point of 10, a first offset of 2 and a spacing of 3, enemies 0 to 4 get 12, 7,
    // 4, 1 and -2, and the last is raised to 0. In a long wave several enemies can therefore start
    // together at 0.
    float position = number == 0 ? _fightSettings.SplineStartPoint + _fightSettings.OffsetForFirstEnemy
                                 : _fightSettings.SplineStartPoint -
                                       static_cast<float>(number) * _fightSettings.OffsetBetweenEnemies;
    if (position < 0.0f)
        position = 0.0f;

    const FightPath& path = botPath ? _links.BotSpline : _links.PlayerSpline;
    enemy->SetMovePath(path.Path, position);
    path.Triggers.AddMover(&enemy->Collider());
    (botPath ? _botEnemies : _playerEnemies).push_back(enemy.get());
    _moving[botPath ? 1 : 0].push_back(enemy.get());
    _spawned.push_back(Spawned{std::move(enemy), botPath});
}

void FightSystem::StartFightLoop() {
    if (!_playerEnemies.empty())
        _playerEnemies[0]->ShowAsNext();
    if (!_botEnemies.empty())
        _botEnemies[0]->ShowAsNext();
    _context.Scheduler.Delay(_waveLifetime, _fightSettings.DelayToStartFight, Engine::Clock::Game, [this] {
        // The first step runs where the delay ends, then one step per frame, unless that step
        // ended this loop (a new wave has its own).
        const std::shared_ptr<bool> loop = _fightLoop.Token();
        if (StepFight() && *loop)
            _context.Scheduler.EveryFrame(_fightLoop, [this] { StepFight(); });
    });
}

bool FightSystem::StepFight() {
    if (!_playerEnemies.empty()) {
        StepFrontEnemies(_playerEnemies);
    } else if (_botEnemies.empty()) {
        // The per-frame callback ignores the return value, so this End is what stops it; the
        // result matters only to the first step.
        _fightLoop.End();
        return false;
    }
    if (!_botEnemies.empty())
        StepFrontEnemies(_botEnemies);
    return true;
}

// The list must not be empty. Enemies behind the first two just walk until OnEnemyDeath erases one
// ahead and they move up.
void FightSystem::StepFrontEnemies(std::vector<Enemy*>& list) {
    list[0]->IncreaseSpeed();
    if (list.size() >= 2) {
        list[1]->ShowAsNext();
        list[1]->TryToStepForward();
    }
}

void FightSystem::MovePath(bool botPath, float dt) {
    Engine::TriggerSpace& triggers = (botPath ? _links.BotSpline : _links.PlayerSpline).Triggers;
    std::vector<Enemy*>& moving = _moving[botPath ? 1 : 0];
    // Moving calls no handler, so the list holds still while it is walked.
    std::size_t kept = 0;
    for (Enemy* enemy : moving) {
        if (!enemy->IsActive()) {
            // Its collider is off for good: it would only be skipped on every later pass.
            triggers.Remove(&enemy->Collider());
            continue;
        }
        enemy->Move(dt);
        // Compacts in place and keeps the order: from A, B, C with B inactive, C moves to index 1,
        // kept ends at 2 and the tail is cut.
        moving[kept++] = enemy;
    }
    if (kept != moving.size())
        moving.erase(moving.begin() + static_cast<std::ptrdiff_t>(kept), moving.end());
    // Contacts are worked out after the walk, when handlers can change the lists without
    // disturbing it.
    triggers.Update();
}

void FightSystem::ProccessFight(Enemy& enemy, Tower& tower) {
    if (_context.Log.IsDebugEnabled()) {
        _context.Log.Debug("Fight: enemy " + enemy.Config().EnemyKey() + " HP " +
                           std::to_string(enemy.Health()) + " ATK " + std::to_string(enemy.Attack()) +
                           " vs tower " + tower.Config().Name + " HP " + std::to_string(tower.Health()) +
                           " ATK " + std::to_string(tower.Attack()));
    }
    // The enemy strikes with its attack before it is hurt; the tower with its attack after.
    tower.Fight(enemy);
    enemy.Fight(tower);
    // The reference is still good even if this blow ended the wave and a handler started the next,
    // as the enemy then waits in _released.
    if (enemy.Health() > 0)
        enemy.StepBackForNextAttack();
}

void FightSystem::OnEnemyDeath(Enemy& enemy, Tower* tower) {
    std::erase(_playerEnemies, &enemy);
    std::erase(_botEnemies, &enemy);
    // The Royal tower counts as the player's.
    if (tower != nullptr && !tower->IsBotTower() && _links.Save.PlayerData)
        _links.Save.PlayerData->LeaderboardValue += 1;
    // One queue running dry is not enough: the wave also waits for the other path's enemies.
    if (_playerEnemies.empty() && _botEnemies.empty())
        FinishWave(true, false);
}

void FightSystem::OnRoyalTowerDeath(CombatCharacter* enemy) {
    // Settled now and captured as a bool, because by the time the delay ends the enemy may have
    // left the queue.
    const bool byPlayerEnemy =
        enemy != nullptr && std::any_of(_playerEnemies.begin(), _playerEnemies.end(), [enemy](Enemy* e) {
            return static_cast<CombatCharacter*>(e) == enemy;
        });
    _context.Scheduler.Delay(_waveLifetime, _fightSettings.DelayToStopEnemiesOnDefeatRoyalTower,
                             Engine::Clock::Game, [this] { StopAllEnemies(); });
    _context.Scheduler.Delay(_waveLifetime, _fightSettings.DelayToFinishWaveOnDefeatRoyalTower,
                             Engine::Clock::Game, [this, byPlayerEnemy] {
                                 RemoveAllEnemies();
                                 FinishWave(false, byPlayerEnemy);
                             });
}

void FightSystem::StopAllEnemies() {
    for (Enemy* e : _playerEnemies)
        e->Stop();
    for (Enemy* e : _botEnemies)
        e->Stop();
}

void FightSystem::RemoveAllEnemies() {
    for (auto* list : {&_playerEnemies, &_botEnemies}) {
        while (!list->empty()) {
            // Taken out before Clear, with the front read anew each time, so a handler that edits
            // the queue breaks no iterator.
            Enemy* e = list->front();
            list->erase(list->begin());
            e->Clear();
        }
    }
}

void FightSystem::FinishWave(bool success, bool loseByPlayerEnemy) {
    // The first outcome counts; a later call for the same wave does nothing.
    if (!_isFightActive)
        return;
    // Lowered before the event, so a handler may call StartWave at once.
    _isFightActive = false;
    OnFinishWave.Raise(success, success ? false : loseByPlayerEnemy);
}

void FightSystem::ShowFightFX(Engine::Vec3 position) {
    ++_activeFightFx;
    OnShowFightFx.Raise(position);
    // Each hit takes back its own count, so three close together read 3 and then fall to 0.
    _context.Scheduler.Delay(_fxLifetime, FightFxDuration, Engine::Clock::Game, [this] { --_activeFightFx; });
}

} // namespace Game
