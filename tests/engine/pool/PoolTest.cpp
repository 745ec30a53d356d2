/*
 * Tests object pooling: a ring buffer with a cursor, and a manager that hands out ready-made
 * copies of a template and takes them back. The PoolTest fixture drives the manager with hand-made
 * frames and collects its warnings, so delays and failed requests can be checked directly. Reuse
 * switches a copy on; it is free again once it is switched off, either directly or through Destroy
 * on its PoolObject. Copies are told apart by address, by comparing what Reuse returned with what
 * sits at an index of the pool.
 */
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/pool/ArrayBuffer.h"
#include "engine/pool/PoolManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// A pooled copy that may carry a PoolObject, as a hit effect or a floating counter would.
class Effect : public SimplePoolable {
public:
    explicit Effect(bool withPoolObject) {
        if (withPoolObject)
            Returner = std::make_unique<Counted>();
    }
    PoolObject* GetPoolObject() override { return Returner.get(); }

    struct Counted : PoolObject {
        int Reuses = 0;
        void OnObjectReuse() override { ++Reuses; }
    };
    std::unique_ptr<Counted> Returner;
};

class PoolTest : public ::testing::Test {
protected:
    void Step(float dt) {
        time.BeginFrame(dt);
        scheduler.Tick();
    }
    // The copy at an index of the template's pool.
    IPoolable* CopyAt(const PoolTemplate& t, int index) {
        return (*manager.FindPool(t))[index].GameObject.get();
    }

    Time time;
    Scheduler scheduler{time};
    std::vector<std::string> warnings;
    // The callback writes into warnings, which is declared earlier so that it is built before the
    // logger and outlives it. The line arrives as a view and is copied into a string.
    Logger log{[this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    }};
    PoolManager manager{scheduler, log};
    PoolTemplate plain{"Spark", [] { return std::make_unique<Effect>(false); }};
    PoolTemplate returning{"Counter", [] { return std::make_unique<Effect>(true); }};
};

TEST(ArrayBufferTest, CursorWrapsAndAddingKeepsIt) {
    ArrayBuffer<int> ring(std::vector<int>{10, 20, 30});
    EXPECT_EQ(ring.GetNext(), 10);
    // Returns the index before stepping: the cursor goes from 1 to 2, so Peak sees 30 and leaves
    // the cursor there. SkipCurrent then moves past the last slot, which wraps 2 to 0.
    EXPECT_EQ(ring.GetCurrentIndexAndIncrement(), 1);
    EXPECT_EQ(ring.Peak(), 30);
    ring.SkipCurrent();
    EXPECT_EQ(ring.CurrentIndex(), 0);
    ring.Add(std::vector<int>{40, 50});
    EXPECT_EQ(ring.CurrentIndex(), 0);
    EXPECT_EQ(ring.Length(), 5);
    int sum = 0;
    for (int v : ring)
        sum += v;
    EXPECT_EQ(sum, 150);
}

TEST_F(PoolTest, WithoutAutoFillTheOldestCopyIsTakenOver) {
    manager.CreateDontDestroyPool(plain, 3, false, 0);
    EXPECT_EQ(manager.FindPool(plain)->HolderTransform, "Spark pool");
    std::vector<IPoolable*> handed;
    // The cursor steps before a copy is taken, so three copies come out as 1, 2, 0. The fourth
    // call comes round to index 1 again although that copy is still active, and the pool stays at
    // 3.
    for (int i = 0; i < 4; ++i)
        handed.push_back(manager.Reuse(plain));
    EXPECT_EQ(handed, (std::vector<IPoolable*>{CopyAt(plain, 1), CopyAt(plain, 2), CopyAt(plain, 0),
                                               CopyAt(plain, 1)}));
    EXPECT_EQ(manager.FindPool(plain)->Length(), 3);
    EXPECT_TRUE(handed[0]->IsActive());
}

TEST_F(PoolTest, AutoFillHandsOutFreeCopiesAndGrowsInBatchesWhenAllAreBusy) {
    manager.CreateDontDestroyPool(plain, 2, true, 0);
    IPoolable* first = manager.Reuse(plain);
    IPoolable* second = manager.Reuse(plain);
    EXPECT_EQ(first, CopyAt(plain, 0));
    EXPECT_EQ(second, CopyAt(plain, 1));
    EXPECT_EQ(manager.FindPool(plain)->Length(), 2);
    // Both copies are active, so this call has to grow the pool. It hands out the first new copy,
    // index 2, and the rest of the batch stays switched off.
    IPoolable* third = manager.Reuse(plain);
    EXPECT_EQ(manager.FindPool(plain)->Length(), 2 + PoolManager::AUTO_FILL_UP_ARRAY_ELEMENTS_COUNT);
    EXPECT_EQ(third, CopyAt(plain, 2));
    for (int i = 3; i < 12; ++i)
        EXPECT_FALSE(CopyAt(plain, i)->IsActive()) << i;

    // A copy handed back (switched off) is found again before the pool grows.
    first->SetActive(false);
    // These nine calls use up the idle copies 3 to 11, which leaves the first copy as the one free
    // entry. The tenth call has to wrap round to find it, and the length stays 12.
    for (int i = 3; i < 12; ++i)
        manager.Reuse(plain);
    EXPECT_EQ(manager.Reuse(plain), first);
    EXPECT_EQ(manager.FindPool(plain)->Length(), 12);
}

TEST_F(PoolTest, HandOutPlacesActivatesAndTellsThePoolObject) {
    manager.CreateDontDestroyPool(PoolSettings{&returning, 1, true, 5});
    auto* copy = manager.Reuse<Effect>(returning, {1, 2, 3}, Quat::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Where.Position, (Vec3{1, 2, 3}));
    EXPECT_TRUE(copy->IsActive());
    EXPECT_TRUE(copy->Returner->IsPoolObjectUsed());
    EXPECT_EQ(copy->Returner->Reuses, 1);
    copy->Returner->Destroy();
    EXPECT_FALSE(copy->IsActive());
    EXPECT_FALSE(copy->Returner->IsPoolObjectUsed());
    // Free again: the same copy comes back without growing.
    EXPECT_EQ(manager.ReusePoolObject<Effect::Counted>(returning), copy->Returner.get());
    EXPECT_EQ(manager.FindPool(returning)->Length(), 1);
}

TEST_F(PoolTest, DelayedReturnRunsOnGameTimeAndADirectReturnCancelsIt) {
    manager.CreateDontDestroyPool(returning, 1, true, 1);
    auto* copy = manager.Reuse<Effect>(returning);
    PoolObject& po = *copy->Returner;
    // This return is due at game time 2.0. Had the second call replaced it, the copy would already
    // be gone after the step to 1.0.
    po.Destroy(2.0f);
    po.Destroy(0.5f); // ignored while one is pending
    Step(1.0f);
    EXPECT_TRUE(po.IsPoolObjectUsed());
    po.Destroy();
    EXPECT_FALSE(po.IsPoolObjectUsed());

    // Handed out again; the cancelled return must not take it back at the old time.
    EXPECT_EQ(manager.Reuse<Effect>(returning), copy);
    Step(1.5f);
    EXPECT_TRUE(po.IsPoolObjectUsed());
    // Asked for at game time 2.5, so due at 4.5. At half speed each step of 2 seconds adds one:
    // 3.5 is too early, 4.5 is on time.
    po.Destroy(2.0f);
    time.SetTimeScale(0.5f);
    Step(2.0f); // one second of game time
    EXPECT_TRUE(po.IsPoolObjectUsed());
    Step(2.0f);
    EXPECT_FALSE(po.IsPoolObjectUsed());
    EXPECT_FALSE(copy->IsActive());
}

TEST_F(PoolTest, SetupOfTheNextSceneHandsBackEveryUsedCopyWithAPoolObject) {
    manager.CreateDontDestroyPool(returning, 3, false, 0);
    manager.CreateDontDestroyPool(plain, 2, false, 0);
    auto* a = manager.Reuse<Effect>(returning);
    auto* b = manager.Reuse<Effect>(returning);
    IPoolable* spark = manager.Reuse(plain);
    b->Returner->Destroy();
    manager.OnSceneChanged();
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(a->Returner->IsPoolObjectUsed());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(spark->IsActive()); // no PoolObject: left to its owner
    // A handed-back copy no longer listens: the next call hands back only copies in use then.
    auto* c = manager.Reuse<Effect>(returning);
    manager.DeactivateActivePoolObjects();
    EXPECT_FALSE(c->Returner->IsPoolObjectUsed());
}

TEST_F(PoolTest, ScenePoolsComeFirstAndAreForgottenWhenTheNextSceneStartsLoading) {
    Event<std::string> sceneStartLoading;
    manager.ClearScenePoolsOn(sceneStartLoading);
    manager.CreateDontDestroyPool(plain, 1, false, 0);
    IPoolable* persistent = CopyAt(plain, 0);
    {
        PoolSceneRoot scene;
        // While both pools exist, the scene's pool answers for this template and hides the
        // persistent one. The second request, for 5 copies, changes nothing, so the length stays
        // 2.
        manager.CreateScenePool(plain, 2, scene, false, 0);
        manager.CreateScenePool(plain, 5, scene, false, 0); // one per template
        EXPECT_EQ(scene.PoolCount(), 1u);
        EXPECT_EQ(manager.FindPool(plain)->HolderTransform, "Spark scene_pool");
        IPoolable* fromScene = manager.Reuse(plain);
        EXPECT_NE(fromScene, persistent);
        EXPECT_EQ(manager.FindPool(plain)->Length(), 2);

        // The event makes the manager forget the pool, but the copies live as long as the scene
        // root. That is why fromScene may still be read below, and not after the block closes.
        sceneStartLoading.Raise("GameScene");
        EXPECT_EQ(manager.Reuse(plain), persistent);
        // The old scene's copies stay with it until it goes.
        EXPECT_TRUE(fromScene->IsActive());
    }
    // A scene that went away without the load notice leaves no pool behind either.
    {
        PoolSceneRoot scene;
        manager.CreateScenePool(returning, 1, scene, false, 0);
        EXPECT_TRUE(manager.HasPoolOf(returning));
    }
    EXPECT_FALSE(manager.HasPoolOf(returning));
    EXPECT_EQ(manager.Reuse(returning), nullptr);
    EXPECT_EQ(warnings, (std::vector<std::string>{"There is no Counter pool!"}));
}

TEST_F(PoolTest, MissingPoolsAndMissingPoolObjectsAnswerNone) {
    EXPECT_EQ(manager.Reuse(plain), nullptr);
    EXPECT_EQ(manager.Reuse(plain, {}, {}), nullptr);
    EXPECT_EQ(warnings, (std::vector<std::string>{"There is no Spark pool!", "There is no Spark pool!"}));
    manager.CreateDontDestroyPool(plain, 1, false, 0);
    // The copy is handed out before its missing PoolObject matters, so a null answer here does not
    // mean that nothing was taken from the pool.
    EXPECT_EQ(manager.ReusePoolObject<PoolObject>(plain), nullptr);
    EXPECT_TRUE(CopyAt(plain, 0)->IsActive()); // handed out all the same
    manager.DestroyPool(plain);
    EXPECT_FALSE(manager.HasPoolOf(plain));
}

TEST_F(PoolTest, PersistentPoolsAndTheSoundPoolComeFromTheSettings) {
    PoolTemplate sound{"Sound", [] { return std::make_unique<Effect>(true); }};
    PoolManager configured(
        scheduler, log,
        PoolManager::Settings{{PoolSettings{&plain, 4, false, 0}}, PoolSettings{&sound, 2, true, 0}});
    EXPECT_EQ(configured.FindPool(plain)->Length(), 4);
    auto* s = configured.ReuseSound<Effect>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Returner->IsPoolObjectUsed());
    EXPECT_EQ(manager.ReuseSound(), nullptr);
}

} // namespace
