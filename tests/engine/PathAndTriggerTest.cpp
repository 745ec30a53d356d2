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
    enemy.HalfLength = 0.1f;
    slotA.Center = 5.0f;
    slotA.HalfLength = 0.5f;
    slotB.Center = 8.0f;
    slotB.HalfLength = 0.5f;
    space.AddMover(&enemy);
    space.AddStatic(&slotA);
    space.AddStatic(&slotB);
    int enemyEnters = 0, aEnters = 0;
    auto s1 = enemy.OnEnter.Subscribe([&](Engine::TriggerVolume&) { ++enemyEnters; });
    auto s2 = slotA.OnEnter.Subscribe([&](Engine::TriggerVolume&) { ++aEnters; });

    enemy.Center = 4.5f;
    space.Update();
    space.Update();
    EXPECT_EQ(enemyEnters, 1);
    EXPECT_EQ(aEnters, 1);

    enemy.Enabled = false; // an enemy switches itself off when it meets a tower
    space.Update();
    enemy.Enabled = true;
    space.Update();
    EXPECT_EQ(enemyEnters, 2);

    slotA.Enabled = false; // a dead tower's slot: walk through it
    enemy.Center = 5.2f;
    space.Update();
    enemy.Center = 7.6f;
    space.Update();
    EXPECT_EQ(enemyEnters, 3);
    EXPECT_EQ(aEnters, 2);
}
