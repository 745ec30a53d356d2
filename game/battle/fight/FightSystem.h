#pragma once
// FightSystem: runs the fight phase of one wave. It creates the wave's enemies on the player's and the
// bot's path, steps them along their paths each physics frame and updates the paths' trigger spaces,
// drives the charge of each path's front enemy frame by frame, resolves every meeting of an enemy with
// a tower as one exchange of blows, keeps the living enemies of each path in spawn order and ends the
// wave: a success when both paths are empty, a failure when the Royal tower falls.
//
// One per battle, owned by the battle. The referenced context, paths, trigger spaces, events, bot
// switch and saved state must outlive it. It owns the enemies it spawned; a wave's enemies stay alive
// (dead ones included, for their death animation) until the next wave starts or the system is gone.
// It listens to the battle's events only while active.
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Path.h"
#include "engine/Scheduler.h"
#include "engine/Trigger.h"
#include "game/battle/BattleContext.h"

#include <array>
#include <memory>
#include <vector>

namespace Game {

class BotSystem;
class CombatCharacter;
class Enemy;
class Tower;
struct EnemyData;
struct SaveData;
struct WaveData;

// One enemy path with the trigger space in which its enemies meet the slots of its row.
struct FightPath {
    const Engine::Path& Path;
    Engine::TriggerSpace& Triggers;
};

// What the fight system is wired to besides the battle context.
struct FightSystemLinks {
    FightPath PlayerSpline;
    FightPath BotSpline;
    // RoyalTowerSlot.OnRoyalTowerDeath: the character whose blow destroyed the Royal tower.
    Engine::Event<CombatCharacter*>& RoyalTowerSlotOnRoyalTowerDeath;
    // The frame's physics pass (scaled delta); enemies move and meet slots here.
    Engine::Event<float>& OnPhysics;
    const BotSystem& Bot;
    // The player's leaderboard score is kept here.
    SaveData& Save;
};

class FightSystem {
public:
    // Hit effects stay this long on game time.
    static constexpr float FightFxDuration = 1.0f;

    FightSystem(const BattleContext& context, FightSystemLinks links);
    ~FightSystem();
    FightSystem(const FightSystem&) = delete;
    FightSystem& operator=(const FightSystem&) = delete;

    // (success, loseByPlayerEnemy): raised once per wave.
    Engine::Event<bool, bool> OnFinishWave;
    // A hit effect is shown at this point (for 1 s of game time).
    Engine::Event<Engine::Vec3> OnShowFightFx;

    // Ignored while a fight is active.
    void StartWave(const WaveData& waveData);
    // One exchange of blows: the tower takes the enemy's blow, then the enemy the tower's.
    void ProccessFight(Enemy& enemy, Tower& tower);
    void OnEnemyDeath(Enemy& enemy, Tower* tower);
    void OnRoyalTowerDeath(CombatCharacter* enemy);
    void StopAllEnemies();
    void RemoveAllEnemies();
    void OnMenuLeave() {}
    void ShowFightFX(Engine::Vec3 position);

    // Activation: listens to the battle's events while active; deactivating stops the fight loop and
    // the pending delays.
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    bool IsFightActive() const { return _isFightActive; }
    const std::vector<Enemy*>& PlayerEnemies() const { return _playerEnemies; }
    const std::vector<Enemy*>& BotEnemies() const { return _botEnemies; }
    // Every enemy of the current (or last) wave, living or dead, in spawn order per path.
    std::vector<Enemy*> SpawnedEnemies(bool botPath) const;
    int ActiveFightFxCount() const { return _activeFightFx; }

private:
    struct Spawned {
        std::unique_ptr<Enemy> Object;
        bool IsBot;
    };

    void SpawnEnemies(const std::vector<EnemyData>& enemies);
    void SpawnEnemy(const EnemyData& data, bool botPath, int number);
    // Steps the front enemies once per frame from the end of the start delay until both paths are empty.
    void StartFightLoop();
    bool StepFight();
    void StepFrontEnemies(std::vector<Enemy*>& list);
    void MovePath(bool botPath, float dt);
    void FinishWave(bool success, bool loseByPlayerEnemy);
    void DropPreviousWave();

    const BattleContext& _context;
    const FightSystemSettingsSO& _fightSettings;
    FightSystemLinks _links;
    std::vector<Enemy*> _playerEnemies;
    std::vector<Enemy*> _botEnemies;
    std::vector<Spawned> _spawned;
    // Per path, the spawned enemies that still move, in spawn order. An enemy once taken out never
    // moves or meets a slot again, so it leaves this list and its path's trigger space.
    std::array<std::vector<Enemy*>, 2> _moving;
    // Enemies of a finished wave, freed on the next physics pass, outside any exchange.
    std::vector<Spawned> _released;
    bool _isFightActive = false;
    bool _isActive = false;
    int _activeFightFx = 0;
    Engine::SubscriptionSet _subscriptions;
    // The fight loop and the Royal tower's delayed failure belong to one wave.
    Engine::Lifetime _waveLifetime;
    Engine::Lifetime _fightLoop;
    Engine::Lifetime _fxLifetime;
};

} // namespace Game
