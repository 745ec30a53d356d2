// Two independent battles stepped on two threads at once must record exactly what they record when
// run one after the other: nothing in the combatants may be shared between worlds.
#include "BattleTestSupport.h"
#include "engine/Path.h"
#include "game/battle/BossEnemy.h"
#include "game/battle/Enemy.h"
#include "game/battle/Item.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace Game {
namespace {

using Testing::TestBattle;
using Testing::TestSlot;

// The values that set one world apart from another. The seed fixes the random draws, so equal
// setups must give equal results.
struct WorldSetup {
    std::uint64_t Seed;
    int EnemyCount;
    BossEffectTypes Boss;
    float TemporaryBonus;
    int EnemyHealthMax;
};

// One row per contact, compared field by field, with the float distance compared exactly and not
// within a tolerance. TowerLevel and EnemyDistance are read before the blows, like the Before
// values.
struct Exchange {
    std::int64_t Frame;
    int EnemyIndex, TowerIndex;
    int EnemyHealthBefore, EnemyAttackBefore, TowerHealthBefore, TowerAttackBefore;
    int EnemyHealthAfter, TowerHealthAfter, TowerLevel;
    float EnemyDistance;
    friend bool operator==(const Exchange&, const Exchange&) = default;
};

struct Death {
    std::int64_t Frame;
    int Index;
    int Other; // the tower or enemy reported with it, -1 for none
    friend bool operator==(const Death&, const Death&) = default;
};

// Holds indices and plain values, not pointers, so results of different worlds can be compared and
// can outlive them.
struct WorldResult {
    std::vector<Exchange> Exchanges;
    std::vector<Death> EnemyDeaths;
    std::vector<Death> TowerDeaths;
    std::vector<float> FinalDistances;
    std::int64_t Frames = 0;
    int LevelLosses = 0;
    friend bool operator==(const WorldResult&, const WorldResult&) = default;
};

// A path with three slots and a wave walking into them. A minimal exchange stands in for the fight
// system: the tower takes the enemy's blow, the enemy takes the tower's, a survivor recoils.
class World {
public:
    // The order of random draws is part of the result: one feed per tower, then one temporary
    // attack per tower, then the draws of each enemy in turn. Moving a draw shifts the values that
    // later draws receive from the same seed.
    explicit World(const WorldSetup& setup) {
        battle.Random.Seed(setup.Seed);
        battle.PlayerUpgrades.SetTemporaryBonus(setup.TemporaryBonus);
        record = Testing::MakeTowerRecord(TowerTypes::Ladder, "wall", {{14, 3}},
                                          {{4, 6, 2}, {6, 6, 2}, {8, 6, 2}});
        enemyKind.Prefab.IsBossEnemy = false;
        bossKind.Type = EnemyTypes::Boss;
        bossKind.Prefab.IsBossEnemy = true;
        bossKind.Prefab.EffectTypes = setup.Boss;

        const float slotCenters[] = {18.0f, 21.0f, 24.0f};
        for (int i = 0; i < 3; ++i) {
            auto tower = std::make_unique<Tower>(battle.Context, record->Config);
            tower->Initialize(Item(battle.Context, record->Config, false), false);
            tower->SetPosition(path.PointAt(slotCenters[i]));
            tower->SetActive(true);
            // A feed of 4 or more reaches level 1. One call takes at most one step, so a feed of
            // 10 leaves 6 stored.
            tower->Upgrade(battle.Random.Range(0, 11)); // some start above level 0
            // Built after the feed because the second argument depends on the level: 0.4 at level
            // 0, and 0.4 + 0.3 / 3 = 0.5 at level 1.
            auto slot =
                std::make_unique<TestSlot>(slotCenters[i], 0.4f + 0.3f * tower->GetItem()->LevelProgress());
            // This pointer and the one to the volume stay valid when the unique_ptrs move into the
            // vectors, since the objects themselves do not move.
            slot->StandingTower = tower.get();
            space.AddStatic(&slot->Volume);
            towers.push_back(std::move(tower));
            slots.push_back(std::move(slot));
        }
        for (auto& tower : towers)
            tower->AddTemporaryAttack(battle.Random.Range(0, 3));

        for (int n = 0; n < setup.EnemyCount; ++n) {
            const bool boss = n == setup.EnemyCount - 1;
            auto enemy = CreateEnemy(battle.Context, boss ? bossKind : enemyKind);
            // Braces evaluate their values left to right, so the two draws happen in a fixed order
            // on any compiler.
            enemy->Init(EnemyData{enemy->Data().Config, battle.Random.Range(6, setup.EnemyHealthMax),
                                  battle.Random.Range(2, 9)});
            if (battle.Random.Range(0, 4) == 0)
                enemy->AddPoison(1);
            const auto& fs = battle.FightSettings;
            float at = n == 0 ? fs.SplineStartPoint + fs.OffsetForFirstEnemy
                              : fs.SplineStartPoint - static_cast<float>(n) * fs.OffsetBetweenEnemies;
            // Enemies far back in the wave could start before the path begins, so they are held at
            // 0.
            enemy->SetMovePath(path, at < 0.0f ? 0.0f : at);
            space.AddMover(&enemy->Collider());
            // Dead enemies leave this list but stay owned by the enemies vector, which keeps their
            // index and final distance readable.
            alive.push_back(enemy.get());
            enemies.push_back(std::move(enemy));
        }

        // Movement comes before the space update so that contacts are found at this step's
        // positions.
        _subs.Add(battle.Frames.OnPhysics.Subscribe([this](float dt) {
            for (auto& e : enemies)
                e->Move(dt);
            space.Update();
        }));
        _subs.Add(battle.Frames.OnUpdate.Subscribe([this] { ChargeStep(); }));
        _subs.Add(battle.Events.EnemyOnFight.Subscribe([this](Enemy& e, Tower& t) { Exchange(e, t); }));
        _subs.Add(battle.Events.EnemyOnDeath.Subscribe([this](Enemy& e, Tower* t) {
            std::erase(alive, &e);
            result.EnemyDeaths.push_back({battle.Time.FrameCount(), IndexOf(e), t ? IndexOf(*t) : -1});
        }));
        _subs.Add(battle.Events.TowerOnDeath.Subscribe([this](Tower& t, CombatCharacter* by) {
            const int i = IndexOf(t);
            // Disabling the volume takes the tower out of contact; deactivating it stops its
            // listening and removes it from the count that ends the run.
            slots[static_cast<std::size_t>(i)]->Volume.SetEnabled(false);
            t.SetActive(false);
            // A tower that struck itself reports a null attacker. The cast keeps it null and the
            // row gets -1.
            auto* enemy = dynamic_cast<Enemy*>(by);
            result.TowerDeaths.push_back({battle.Time.FrameCount(), i, enemy ? IndexOf(*enemy) : -1});
        }));
        // Counts raises of the boss event, not levels lost: one raise heard by three towers adds
        // 1.
        _subs.Add(
            battle.Events.BossEnemyOnBossDecreasesTowersLevel.Subscribe([this] { ++result.LevelLosses; }));
    }

    WorldResult Run() {
        const auto towersStanding = [this] {
            for (auto& t : towers)
                if (t->IsActive())
                    return true;
            return false;
        };
        // Stops when one side is gone; 120 * 120 = 14400 bounds a run in which neither side wins.
        battle.Frames.RunUntil([&] { return alive.empty() || !towersStanding(); }, 120L * 120L);
        result.Frames = battle.Time.FrameCount();
        for (auto& e : enemies)
            result.FinalDistances.push_back(e->Follower().Distance());
        return result;
    }

private:
    // Roles follow the position in alive, so when the front enemy dies the next one takes over the
    // charge on the following update.
    void ChargeStep() {
        if (battle.Time.GameTime() < battle.FightSettings.DelayToStartFight || alive.empty())
            return;
        alive[0]->IncreaseSpeed();
        if (alive.size() >= 2) {
            alive[1]->ShowAsNext();
            alive[1]->TryToStepForward();
        }
    }

    // Inside the class this method hides the struct of the same name, hence the qualified type of
    // the row.
    void Exchange(Enemy& enemy, Tower& tower) {
        ::Game::Exchange row{battle.Time.FrameCount(),
                             IndexOf(enemy),
                             IndexOf(tower),
                             enemy.Health(),
                             enemy.Attack(),
                             tower.Health(),
                             tower.Attack(),
                             0,
                             0,
                             tower.Level(),
                             enemy.Follower().Distance()};
        // The tower takes its blow first. If it dies, its poison is cleared and its attack rises
        // before the enemy is struck, so swapping the two calls would change the results.
        tower.Fight(enemy);
        enemy.Fight(tower);
        if (enemy.Health() > 0)
            enemy.StepBackForNextAttack();
        row.EnemyHealthAfter = enemy.Health();
        row.TowerHealthAfter = tower.Health();
        result.Exchanges.push_back(row);
    }

    // Addresses differ from run to run while indices do not, so indices are what the results
    // record.
    int IndexOf(const Enemy& e) const {
        for (std::size_t i = 0; i < enemies.size(); ++i)
            if (enemies[i].get() == &e)
                return static_cast<int>(i);
        return -1;
    }
    int IndexOf(const Tower& t) const {
        for (std::size_t i = 0; i < towers.size(); ++i)
            if (towers[i].get() == &t)
                return static_cast<int>(i);
        return -1;
    }

    // Declared first and so destroyed last, since the towers and enemies are built on its Context.
    TestBattle battle;
    std::unique_ptr<Testing::TowerRecord> record;
    EnemySettingsSO enemyKind;
    EnemySettingsSO bossKind;
    Engine::Path path{{{0, 0, 0}, {10, 0, 2}, {30, 0, 2}}};
    Engine::TriggerSpace space;
    std::vector<std::unique_ptr<TestSlot>> slots;
    std::vector<std::unique_ptr<Tower>> towers;
    std::vector<std::unique_ptr<Enemy>> enemies;
    std::vector<Enemy*> alive;
    WorldResult result;
    // Declared last and so destroyed first, because its callbacks use the members above.
    Engine::SubscriptionSet _subs;
};

// The world is run where it is built because its callbacks hold its address; the result is copied
// out before the world is destroyed.
WorldResult RunWorld(const WorldSetup& setup) {
    World world(setup);
    return world.Run();
}

TEST(TwoWorlds, OnTwoThreadsRecordExactlyWhatTheyRecordOneAfterTheOther) {
    const WorldSetup a{11, 6, BossEffectTypes::HPBonusAfterTakeDamage, 1.5f, 30};
    const WorldSetup b{23, 8, BossEffectTypes::DecreaseAllTowersLevels, 1.0f, 14};
    // Reference results, recorded before the test starts its own threads.
    const WorldResult alone[] = {RunWorld(a), RunWorld(b)};

    // Both worlds really fight: exchanges, deaths on both sides, the level-taking boss.
    for (const WorldResult& r : alone) {
        EXPECT_GE(r.Exchanges.size(), 6u);
        EXPECT_FALSE(r.EnemyDeaths.empty());
    }
    // One world losing a tower is enough to pass.
    EXPECT_FALSE(alone[0].TowerDeaths.empty() && alone[1].TowerDeaths.empty());
    EXPECT_EQ(alone[1].LevelLosses, 1);
    // If both results were equal, a mix-up between the worlds could pass unnoticed.
    EXPECT_NE(alone[0], alone[1]);

    // Thread timing varies, so repeated rounds give state shared by mistake more chances to show.
    for (int round = 0; round < 4; ++round) {
        // Each thread writes its own element, and the elements are read only after both joins, so
        // the test itself shares no changing state between the threads.
        WorldResult together[2];
        std::thread ta([&] { together[0] = RunWorld(a); });
        std::thread tb([&] { together[1] = RunWorld(b); });
        ta.join();
        tb.join();
        EXPECT_EQ(together[0], alone[0]) << "round " << round;
        EXPECT_EQ(together[1], alone[1]) << "round " << round;
    }
}

} // namespace
} // namespace Game
