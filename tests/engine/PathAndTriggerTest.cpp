#include "engine/Path.h"
#include "engine/Trigger.h"

#include <gtest/gtest.h>

TEST(Path, PointsAlongAPolylineAndClampedFollower) {
    Engine::Path path({{0, 0, 0}, {10, 0, 0}, {10, 0, 5}});
    EXPECT_FLOAT_EQ(path.Length(), 15.0f);
    EXPECT_EQ(path.PointAt(12.5f), (Engine::Vec3{10, 0, 2.5f}));
    EXPECT_EQ(path.PointAt(-3.0f), path.FirstPoint());

    Engine::PathFollower f;
    f.Attach(&path);
    f.SetDistance(14.0f);
    f.SetSpeed(4.0f);
    f.Step(1.0f);
    EXPECT_FLOAT_EQ(f.Distance(), 14.0f) << "stopped followers do not move";
    f.Start();
    f.Step(1.0f);
    EXPECT_FLOAT_EQ(f.Distance(), 15.0f);
    f.SetSpeed(-20.0f);
    f.Step(1.0f);
    EXPECT_FLOAT_EQ(f.Distance(), 0.0f);
}

TEST(TriggerSpace, EnterFiresOnceAndAgainAfterTheVolumeIsSwitchedBackOn) {
    Engine::TriggerSpace space;
    Engine::TriggerVolume enemy, slotA, slotB;
    enemy.SetHalfLength(0.1f);
    slotA.SetCenter(5.0f);
    slotA.SetHalfLength(0.5f);
    slotB.SetCenter(8.0f);
    slotB.SetHalfLength(0.5f);
    space.AddMover(&enemy);
    space.AddStatic(&slotA);
    space.AddStatic(&slotB);
    int enemyEnters = 0, aEnters = 0;
    auto s1 = enemy.OnEnter.Subscribe([&](Engine::TriggerVolume&) { ++enemyEnters; });
    auto s2 = slotA.OnEnter.Subscribe([&](Engine::TriggerVolume&) { ++aEnters; });

    enemy.SetCenter(4.5f);
    space.Update();
    space.Update();
    EXPECT_EQ(enemyEnters, 1);
    EXPECT_EQ(aEnters, 1);

    enemy.SetEnabled(false); // an enemy switches itself off when it meets a tower
    space.Update();
    enemy.SetEnabled(true);
    space.Update();
    EXPECT_EQ(enemyEnters, 2);

    slotA.SetEnabled(false); // a dead tower's slot: walk through it
    enemy.SetCenter(5.2f);
    space.Update();
    enemy.SetCenter(7.6f);
    space.Update();
    EXPECT_EQ(enemyEnters, 3);
    EXPECT_EQ(aEnters, 2);
}

// The stretch the statics cover is kept between passes: any change of a static between two passes
// (in its own space or after a pass of another space) must still be met on the next pass.
TEST(TriggerSpace, AStaticChangedBetweenPassesIsMetOnTheNextPass) {
    struct Case {
        const char* Name;
        void (*Change)(Engine::TriggerVolume& slot);
    };
    const Case cases[] = {
        {"moved onto the waiting enemy", [](Engine::TriggerVolume& slot) { slot.SetCenter(2.0f); }},
        {"grown up to it", [](Engine::TriggerVolume& slot) { slot.SetHalfLength(4.0f); }},
        {"switched on under it",
         [](Engine::TriggerVolume& slot) {
             slot.SetCenter(2.0f);
             slot.SetEnabled(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::TriggerSpace space, other;
        Engine::TriggerVolume enemy, slot, otherEnemy, otherSlot;
        enemy.SetCenter(2.0f);
        enemy.SetHalfLength(0.25f);
        slot.SetCenter(6.0f);
        slot.SetHalfLength(0.5f);
        otherSlot.SetCenter(50.0f);
        space.AddMover(&enemy);
        space.AddStatic(&slot);
        other.AddMover(&otherEnemy);
        other.AddStatic(&otherSlot);
        int enters = 0;
        auto watch = enemy.OnEnter.Subscribe([&](Engine::TriggerVolume&) { ++enters; });

        space.Update();
        ASSERT_EQ(enters, 0);
        c.Change(slot);
        // The other space reads its statics in between: the change is still this space's news.
        other.Update();
        space.Update();
        if (!slot.Enabled()) {
            EXPECT_EQ(enters, 0);
            slot.SetEnabled(true);
            other.Update();
            space.Update();
        }
        EXPECT_EQ(enters, 1);
    }
}

// A static added or removed between passes counts from the next pass.
TEST(TriggerSpace, AStaticAddedOrRemovedBetweenPassesCountsFromTheNextPass) {
    Engine::TriggerSpace space;
    Engine::TriggerVolume enemy, near, far;
    enemy.SetCenter(2.0f);
    enemy.SetHalfLength(0.25f);
    near.SetCenter(2.2f);
    near.SetHalfLength(0.1f);
    far.SetCenter(40.0f);
    space.AddMover(&enemy);
    space.AddStatic(&far);
    int enters = 0;
    auto watch = enemy.OnEnter.Subscribe([&](Engine::TriggerVolume&) { ++enters; });
    space.Update();
    ASSERT_EQ(enters, 0);

    space.AddStatic(&near);
    space.Update();
    EXPECT_EQ(enters, 1);

    // Gone from the space, a change of it is no meeting; the far one is still read.
    space.Remove(&near);
    enemy.SetCenter(40.0f);
    space.Update();
    EXPECT_EQ(enters, 2);
}
