/*
 * Checks how a touch becomes an interaction with an object in the world. A raycaster listens to
 * the player input; when a touch begins, it casts a ray through the camera into the physics world
 * and starts an interaction with a willing object it hits, and the release ends it. A manager
 * holds several raycasters and switches between them so that one is active. Tests aim by
 * projecting a world point to the layout and pressing there.
 */
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/input/TouchRaycaster.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// A second kind of raycaster that counts the touches it hears. The static name lets the manager
// report this type even when it holds no instance of it.
class OtherRaycaster : public TouchRaycaster {
public:
    using TouchRaycaster::TouchRaycaster;
    static constexpr const char* StaticTypeName = "OtherRaycaster";
    const char* TypeName() const override { return StaticTypeName; }
    int Began = 0;

protected:
    void OnTouchBegan() override { ++Began; }
};

// Adds nothing but a type of its own, to show that a lookup for the base type does not find it.
class DerivedInteractRaycaster : public InteractObjectsRaycaster {
public:
    using InteractObjectsRaycaster::InteractObjectsRaycaster;
};

class RaycasterTest : public ::testing::Test {
protected:
    void Frame() {
        screen.BeginFrame();
        input.Poll(screen);
    }
    // A layout point over a world point, through the camera.
    Vec2 Over(Vec3 world) const {
        const Vec3 s = camera.WorldToScreenPoint(world);
        return {s.X, s.Y};
    }

    std::vector<std::string> errors;
    Logger log{[this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    }};
    TouchScreen screen;
    PlayerInput input;
    PhysicsWorld physics;
    Camera camera; // at the origin, looking along +z
    // Declared last so that it and the raycasters added to it go before the input, physics and
    // camera they use.
    RaycastManager manager{log};
};

TEST_F(RaycasterTest, ManagerKeepsOneRaycasterListening) {
    auto& interact = manager.Add<InteractObjectsRaycaster>(input, physics);
    auto& other = manager.Add<OtherRaycaster>(input, physics);
    other.Use();
    EXPECT_EQ(manager.ActiveRaycaster(), &other);
    EXPECT_TRUE(other.UseRaycaster());
    manager.EnableOnly<InteractObjectsRaycaster>();
    EXPECT_EQ(manager.ActiveRaycaster(), &interact);
    EXPECT_FALSE(other.UseRaycaster());
    EXPECT_TRUE(interact.UseRaycaster());

    // UseRaycaster bypasses the rule; Disable of a non-active one only unsubscribes it.
    other.SetUseRaycaster(true);
    EXPECT_TRUE(other.UseRaycaster() && interact.UseRaycaster());
    other.DontUse();
    EXPECT_FALSE(other.UseRaycaster());
    EXPECT_EQ(manager.ActiveRaycaster(), &interact);
    manager.DisableActiveRaycaster();
    EXPECT_EQ(manager.ActiveRaycaster(), nullptr);
    EXPECT_FALSE(interact.UseRaycaster());

    // With no raycaster listening, this press goes unheard. The touch is already down when the
    // other raycaster is enabled, so it has to be lifted and pressed again to begin anew.
    screen.Press(1, {1, 1});
    Frame();
    EXPECT_EQ(other.Began, 0);
    manager.EnableOnly(&other);
    screen.Release(1, {1, 1});
    Frame();
    screen.Press(1, {1, 1});
    Frame();
    EXPECT_EQ(other.Began, 1);
    manager.EnableOnly(nullptr);
    EXPECT_FALSE(other.UseRaycaster());
}

TEST_F(RaycasterTest, LookupIsByExactTypeAndAMissingTypeIsAnError) {
    auto& derived = manager.Add<DerivedInteractRaycaster>(input, physics);
    EXPECT_EQ(manager.GetRaycaster<InteractObjectsRaycaster>(), nullptr);
    EXPECT_EQ(manager.GetRaycaster<DerivedInteractRaycaster>(), &derived);
    derived.Use();
    // The failed request leaves the active raycaster on instead of switching it off.
    manager.EnableOnly<OtherRaycaster>();
    EXPECT_EQ(errors, (std::vector<std::string>{"No such OtherRaycaster raycaster!"}));
    EXPECT_EQ(manager.ActiveRaycaster(), &derived);
    EXPECT_TRUE(derived.UseRaycaster());
}

TEST_F(RaycasterTest, ViewportPositionIsClamped) {
    InteractObjectsRaycaster r(input, physics);
    // x and y are limited to 0..1, but z is set to 0: limiting 7 in the same way would have given
    // 1.
    r.SetRaycastViewPortPosition({1.5f, -0.2f, 7.0f});
    EXPECT_EQ(r.RaycastViewPortPosition(), (Vec3{1, 0, 0}));
}

TEST_F(RaycasterTest, TouchStartsAndEndsAnInteractionWithTheObjectHit) {
    // Both objects lie on the camera's line of sight: the sphere's front is at z = 4.5, the box's
    // at 8. The sphere is on layer 0 and the box on layer 3, so the mask decides which one is hit.
    InteractObject near(physics, Collider{Collider::Shape::Sphere, {0, 0, 5}, 0.5f, {}, 0});
    InteractObject far(physics, Collider{Collider::Shape::Box, {0, 0, 9}, 0.5f, {1, 1, 1}, 3});
    InteractObjectsRaycaster& r = manager.Add<InteractObjectsRaycaster>(input, physics);
    Event<int> gameOver;
    r.ListenToGameOver(gameOver);
    r.Start(camera);
    r.Use();
    std::vector<InteractObject*> found;
    auto sub = r.OnInteractibleObjFound.Subscribe([&](InteractObject& o) { found.push_back(&o); });

    screen.Press(1, Over({0, 0, 5}));
    Frame();
    EXPECT_EQ(found, (std::vector<InteractObject*>{&near}));
    EXPECT_TRUE(near.IsInProgress());
    EXPECT_EQ(r.CurrentInteraction(), &near);
    screen.Release(1, Over({0, 0, 5}));
    Frame();
    EXPECT_FALSE(near.IsInProgress());
    EXPECT_EQ(r.CurrentInteraction(), nullptr);

    // Only layer 3 in the mask: the ray passes through the near sphere to the box.
    r.SetLayerMask(1u << 3);
    screen.Press(1, Over({0, 0, 5}));
    Frame();
    EXPECT_EQ(r.CurrentInteraction(), &far);
    // Beyond the reach nothing is hit.
    r.RaycastMaxDistance = 2.0f;
    screen.Release(1, Over({0, 0, 5}));
    Frame();
    screen.Press(1, Over({0, 0, 5}));
    Frame();
    // The front of the box, at 8, is out of a reach of 2.
    EXPECT_EQ(r.CurrentInteraction(), nullptr);
    // One for the sphere and one for the box; the miss raised nothing.
    EXPECT_EQ(found.size(), 2u);

    // Game over while listening: the interaction stops and touches are no longer heard.
    r.RaycastMaxDistance = 100.0f;
    screen.Release(1, {0, 0});
    Frame();
    screen.Press(1, Over({0, 0, 9}));
    Frame();
    EXPECT_TRUE(far.IsInProgress());
    gameOver.Raise(0);
    EXPECT_FALSE(far.IsInProgress());
    EXPECT_FALSE(r.UseRaycaster());
}

TEST_F(RaycasterTest, AfterAMissTouchMovesKeepCastingUntilAWillingObject) {
    InteractObject busy(physics, Collider{Collider::Shape::Sphere, {-2, 0, 10}, 0.5f, {}, 0});
    busy.Interactable = false;
    InteractObject target(physics, Collider{Collider::Shape::Sphere, {2, 0, 10}, 0.5f, {}, 0});
    InteractObjectsRaycaster r(input, physics);
    r.Start(camera);
    r.SetUseRaycaster(true);
    r.SetUseTouchMoveRaycasts(true);
    EXPECT_TRUE(r.IsListeningToTouchMoves()); // turned on while not listening: listens at once
    r.SetUseTouchMoveRaycasts(false);
    EXPECT_FALSE(r.IsListeningToTouchMoves());
    r.SetUseTouchMoveRaycasts(true);
    r.SetUseTouchMoveRaycasts(false);
    r.SetUseTouchMoveRaycasts(true);

    // Nothing lies under (10, 10), so the press misses. The first move hits the busy sphere, which
    // refuses, and casting goes on; the second finds the willing one, and the raycaster stops
    // listening to moves.
    screen.Press(1, {10, 10});
    Frame();
    screen.Move(1, Over({-2, 0, 10}));
    Frame();
    EXPECT_EQ(r.CurrentInteraction(), nullptr);
    EXPECT_TRUE(r.IsListeningToTouchMoves());
    screen.Move(1, Over({2, 0, 10}));
    Frame();
    EXPECT_EQ(r.CurrentInteraction(), &target);
    EXPECT_FALSE(r.IsListeningToTouchMoves());

    // Setting the current interaction by hand stops the previous one.
    r.SetCurrentInteraction(&busy); // unwilling: no current interaction
    EXPECT_FALSE(target.IsInProgress());
    EXPECT_EQ(r.CurrentInteraction(), nullptr);
}

TEST(PhysicsWorldTest, NearestEnabledColliderOnTheMaskWins) {
    PhysicsWorld world;
    const int a = world.Add(Collider{Collider::Shape::Sphere, {0, 0, 10}, 1.0f, {}, 0});
    world.Add(Collider{Collider::Shape::Box, {0, 0, 5}, 0, {1, 1, 1}, 1});
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    auto hit = world.Raycast(ray, 100, 0xFFFFFFFFu);
    ASSERT_TRUE(hit);
    // The near face of the box: 5 - 1 = 4. The sphere starts behind it, at 9, and is hit once the
    // mask leaves out the box's layer.
    EXPECT_NEAR(hit->Distance, 4.0f, 1e-5f);
    hit = world.Raycast(ray, 100, 1u << 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->ColliderId, a);
    EXPECT_NEAR(hit->Point.Z, 9.0f, 1e-4f);
    // The collider stays in the world, but the ray skips it while it is turned off.
    world.Get(a)->Enabled = false;
    EXPECT_FALSE(world.Raycast(ray, 100, 1u << 0));
    // The box is still enabled, but this ray points away from it: nothing behind the origin counts
    // as a hit.
    EXPECT_FALSE(world.Raycast(Ray{{0, 0, 0}, {0, 0, -1}}, 100, 0xFFFFFFFFu));
}

} // namespace
