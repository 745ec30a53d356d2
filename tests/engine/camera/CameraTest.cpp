/*
 * Checks the camera's projection and the rig that moves it. The rig has a holder, which follows
 * targets and visits focus points, and a camera placed relative to it by the active point of view;
 * shakes and field-of-view changes act on that camera. Smooth movement happens as a test steps the
 * frame driver, with the tweens running on the scheduler inside those frames. The fixture gathers
 * the rig's signals and logged errors as strings, so tests can compare their order as well as the
 * poses.
 */
#include "engine/camera/Camera.h"

#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/camera/CameraFollower.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Engine;

void ExpectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(a.X, b.X, tolerance) << what;
    EXPECT_NEAR(a.Y, b.Y, tolerance) << what;
    EXPECT_NEAR(a.Z, b.Z, tolerance) << what;
}

TEST(CameraProjectionTest, KnownPointsLandWhereThePerspectivePutsThem) {
    Camera c;
    c.ScreenSize = {1000, 1000};
    c.FieldOfView = 90.0f; // the view's half-height equals the depth
    ExpectNear(c.WorldToScreenPoint({0, 0, 10}), {500, 500, 10}, 1e-3f, "centre");
    ExpectNear(c.WorldToScreenPoint({10, 0, 10}), {1000, 500, 10}, 1e-3f, "right edge");
    // 5 down at depth 20 is a quarter of the half-height: 500 - 0.25 * 500 = 375. Screen y grows
    // upwards, and Z carries the depth.
    ExpectNear(c.WorldToScreenPoint({0, -5, 20}), {500, 375, 20}, 1e-3f, "below, farther");

    // Looking straight down from 10 up: world +z is the top of the screen.
    c.WorldPose = {{0, 10, 0}, Quat::Euler(90, 0, 0)};
    ExpectNear(c.WorldToScreenPoint({0, 0, 0}), {500, 500, 10}, 1e-3f, "below the camera");
    ExpectNear(c.WorldToScreenPoint({0, 0, 5}), {500, 750, 10}, 1e-3f, "ahead on the ground");
    ExpectNear(c.WorldToScreenPoint({-5, 0, 0}), {250, 500, 10}, 1e-3f, "left on the ground");

    c.WorldPose = {{1, 8, -6}, Quat::Euler(40, 10, 0)};
    EXPECT_LT(c.WorldToScreenPoint({0, 20, -20}).Z, 0.0f); // behind
}

TEST(CameraProjectionTest, PortraitLayoutIsNarrowerThanItIsTall) {
    Camera c; // 60 degrees vertical on 1080 x 1920
    // The field of view is vertical, so the width follows from the aspect: 10 * tan(30 degrees) *
    // 0.5625 is about 3.25, and a point that far to the right lands on the screen's edge at x =
    // 1080.
    const float halfWidthAt10 = 10.0f * std::tan(30.0f * Deg2Rad) * (1080.0f / 1920.0f);
    ExpectNear(c.WorldToScreenPoint({halfWidthAt10, 0, 10}), {1080, 960, 10}, 1e-2f);
    c.Orthographic = true;
    c.OrthographicSize = 8.0f;
    // The size is half the view's height: 4 of 8 is half of 960 pixels, so y = 960 + 480. Depth no
    // longer scales the point.
    ExpectNear(c.WorldToScreenPoint({0, 4, 3}), {540, 1440, 3}, 1e-3f, "orthographic");
}

class CameraRigTest : public ::testing::Test {
protected:
    static CameraRigSettings Settings() {
        CameraRigSettings s;
        // Positions are relative to the holder. Index 0 is the view the rig starts with and the
        // one an unknown name falls back to.
        s.CameraPOV_s = {{"Board", {0, 10, -10}, Quat::Euler(45, 0, 0), 60.0f},
                         {"Close", {0, 4, -4}, Quat::Euler(30, 0, 0), 40.0f}};
        return s;
    }
    void Run(float seconds, float dt = 1.0f / 120.0f) {
        // Rounded, not cut off: a float quotient can land just under a whole number and would lose
        // a frame.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i)
            frames.Step(dt);
    }

    // The order matters: the rig uses the members above it, and the subscriptions come last so
    // that they go first on teardown, while the rig and the events list still exist.
    Time time;
    Scheduler scheduler{time};
    FrameDriver frames{time, scheduler};
    TweenRunner tweens{scheduler};
    Random random{7};
    std::vector<std::string> errors;
    Logger log{[this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    }};
    CameraFollower rig{frames, tweens, random, log, Settings()};
    std::vector<std::string> events;
    Subscription s1 = rig.OnPOVChangeStart.Subscribe([this] { events.push_back("pov start"); });
    Subscription s2 = rig.OnPOVChangeEnd.Subscribe([this] { events.push_back("pov end"); });
    Subscription s3 = rig.OnFocusStart.Subscribe([this] { events.push_back("focus start"); });
    Subscription s4 =
        rig.OnFocused.Subscribe([this](const CameraFocusPoint&) { events.push_back("focused"); });
    Subscription s5 = rig.OnFocusFinished.Subscribe([this] { events.push_back("focus finished"); });
};

TEST_F(CameraRigTest, StartsAtTheFirstPointOfView) {
    ASSERT_NE(rig.ActivePov(), nullptr);
    EXPECT_EQ(rig.ActivePov()->Name, "Board");
    EXPECT_EQ(rig.CameraTransform().Position, (Vec3{0, 10, -10}));
    EXPECT_EQ(rig.CameraComponent().FieldOfView, 60.0f);
    ExpectNear(rig.CameraComponent().WorldPose.Position, {0, 10, -10}, 1e-5f);
    // Looking down at the holder's point.
    ExpectNear(rig.CameraComponent().WorldToScreenPoint({0, 0, 0}), {540, 960, std::sqrt(200.0f)}, 1e-2f);
}

TEST_F(CameraRigTest, FollowCoversASixthOfTheWayPerFrameAtSixtyFrames) {
    Pose target{{6, 0, 0}, {}};
    rig.SetFollowTarget([&] { return target; });
    frames.Step(1.0f / 60.0f);
    // A step of 1/60 s closes a sixth of the remaining gap: 6 gives 1, then the 5 left give 5/6
    // more. The holder therefore slows down as it nears the target.
    EXPECT_NEAR(rig.HolderTransform().Position.X, 1.0f, 1e-5f);
    frames.Step(1.0f / 60.0f);
    EXPECT_NEAR(rig.HolderTransform().Position.X, 1.0f + 5.0f / 6.0f, 1e-5f);
    // The camera rides with the holder.
    EXPECT_NEAR(rig.CameraComponent().WorldPose.Position.X, rig.HolderTransform().Position.X, 1e-5f);
    // An empty function means no target, and the holder stays where it is.
    rig.SetFollowTarget({});
    const float stopped = rig.HolderTransform().Position.X;
    frames.Step(1.0f / 60.0f);
    EXPECT_EQ(rig.HolderTransform().Position.X, stopped);
}

TEST_F(CameraRigTest, PointOfViewChangesOverTimeWithItsFieldOfView) {
    rig.ChangePov("Board", 1.0f);
    EXPECT_TRUE(events.empty()); // the active one: nothing at all

    int callbacks = 0;
    rig.ChangePov("Close", 1.0f).SetOnPOV_ChangedCallback([&] { ++callbacks; });
    EXPECT_EQ(events, (std::vector<std::string>{"pov start"}));
    EXPECT_TRUE(rig.IsChangingPov());
    Run(0.5f);
    ExpectNear(rig.CameraTransform().Position, {0, 7, -7}, 0.1f, "halfway");
    EXPECT_NEAR(rig.CameraComponent().FieldOfView, 50.0f, 0.2f);
    EXPECT_EQ(callbacks, 0);
    Run(0.5f);
    // Compared exactly: the change ends on the point of view's own values, with no rounding left
    // over from the interpolation.
    EXPECT_EQ(rig.CameraTransform().Position, (Vec3{0, 4, -4}));
    EXPECT_EQ(rig.CameraTransform().Rotation, Quat::Euler(30, 0, 0));
    EXPECT_EQ(rig.CameraComponent().FieldOfView, 40.0f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"pov start", "pov end"}));
    rig.SetOnPOV_ChangedCallback([&] { ++callbacks; }); // idle: at once
    EXPECT_EQ(callbacks, 2);
    // Shows that a callback given while idle is not kept and called a second time.
    Run(1.0f);
    EXPECT_EQ(callbacks, 2);

    // Instant change back; a later smooth change is replaced by an instant one.
    rig.ChangePov(0);
    EXPECT_EQ(rig.CameraTransform().Position, (Vec3{0, 10, -10}));
    rig.ChangePov(1, 1.0f).SetOnPOV_ChangedCallback([&] { ++callbacks; });
    Run(0.25f);
    rig.ChangePov(0, 0.0f);
    // The dropped change would have ended within this second, so a tween left running would pull
    // the camera away again.
    Run(1.0f);
    EXPECT_EQ(rig.CameraTransform().Position, (Vec3{0, 10, -10}));
    EXPECT_EQ(rig.CameraComponent().FieldOfView, 60.0f);
    EXPECT_EQ(callbacks, 2); // the dropped change's callback never runs
}

TEST_F(CameraRigTest, UnknownPointsOfViewAreReported) {
    rig.ChangePov(1);
    // A bad index is refused and the active view stays, with the message counting from 1. A bad
    // name instead falls back to index 0 and really changes the view.
    rig.ChangePov(2);
    EXPECT_EQ(errors, (std::vector<std::string>{"POV number 3 doesn't exist"}));
    EXPECT_EQ(rig.ActivePov()->Name, "Close");
    rig.ChangePov("Nope");
    EXPECT_EQ(errors.back(), "Didnt find POV with name Nope. Return 0 index = Board.");
    EXPECT_EQ(rig.ActivePov()->Name, "Board");
    EXPECT_EQ(rig.GetPOV_Index("Close"), 1);
}

TEST_F(CameraRigTest, ShakeMovesTheCameraAndPutsItBack) {
    ObjectShake& shake = rig.ShakeEffect();
    const Vec3 rest = rig.CameraTransform().Position;
    shake.DoShake(50.0f, 5.0f, 0.1f, 0.2f, 0.1f, true, false, 3);
    EXPECT_EQ(shake.Seed(), 3.0f);
    // Not overriding: a second request while it runs changes nothing.
    shake.DoShake(1.0f, 1.0f, 5.0f, 5.0f, 5.0f, true, false, 9);
    EXPECT_EQ(shake.Seed(), 3.0f);
    float largest = 0.0f;
    int frameCount = 0;
    // The frame limit makes a shake that does not end fail the checks below instead of hanging the
    // test.
    while (shake.IsShaking() && frameCount < 1000) {
        frames.Step(1.0f / 120.0f);
        largest = std::max(largest, (rig.CameraTransform().Position - rest).Length());
        ++frameCount;
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_NEAR(frameCount, 48, 2); // attack, hold and release of 0.4 s
    EXPECT_EQ(rig.CameraTransform().Position, rest);

    // Overriding a running shake keeps the resting place.
    shake.DoShake(50.0f, 5.0f, 0.0f, 0.1f, 0.0f, true, false, 1);
    Run(0.05f);
    EXPECT_NE(rig.CameraTransform().Position, rest); // an attack of 0 shakes at full amount at once
    // The camera is displaced at this moment. If the new shake took the current position as its
    // resting place, the last comparison would be off by that displacement.
    shake.DoFastShake(50.0f, 5.0f, 0.1f, true, true);
    Run(1.0f);
    EXPECT_FALSE(shake.IsShaking());
    EXPECT_EQ(rig.CameraTransform().Position, rest);
}

TEST_F(CameraRigTest, ShakeIsIgnoredWhileThePointOfViewChanges) {
    ObjectShake& shake = rig.ShakeEffect();
    shake.DoShake(50.0f, 5.0f, 0.1f, 1.0f, 0.1f, true, false, 2);
    Run(0.2f);
    rig.ChangePov("Close", 0.5f);
    EXPECT_FALSE(shake.IsShaking());
    // Refused even with the override flag set, because a point-of-view change is moving the
    // camera. Once the change has ended, shakes are accepted again.
    shake.DoShake(50.0f, 5.0f, 0.1f, 1.0f, 0.1f, true, true, 2);
    EXPECT_FALSE(shake.IsShaking());
    Run(0.6f);
    EXPECT_EQ(rig.CameraTransform().Position, (Vec3{0, 4, -4}));
    shake.DoShake(50.0f, 5.0f, 0.1f, 1.0f, 0.1f, true, false, 2);
    EXPECT_TRUE(shake.IsShaking());
}

TEST_F(CameraRigTest, FocusPointsAreVisitedThenTheTargetIsFollowedAgain) {
    Pose target{{0, 0, 0}, {}};
    rig.SetFollowTarget([&] { return target; });
    CameraFocusPoint fp;
    fp.Point = [] { return Pose{{10, 0, 0}, {}}; };
    fp.MoveDuration = 0.5f;
    fp.OnReachedPointFocusDuration = 0.25f;
    fp.POV_Name = "Close";
    rig.AddFocusPoint(fp);
    EXPECT_TRUE(rig.IsFocusing());
    EXPECT_EQ(events, (std::vector<std::string>{"focus start", "pov start"}));
    Run(0.25f);
    const float midway = rig.HolderTransform().Position.X;
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 9.5f);
    // 0.51 s in total: just past the 0.5 s move and still inside the 0.25 s stay.
    Run(0.26f);
    EXPECT_EQ(rig.HolderTransform().Position, (Vec3{10, 0, 0}));
    EXPECT_EQ(events.back(), "focused");
    // A target set while focusing is where the holder returns.
    rig.SetFollowTarget([] { return Pose{{-4, 0, 0}, {}}; });
    Run(0.25f + 1.0f + 0.05f); // stay, then the return (1 s)
    EXPECT_EQ(rig.HolderTransform().Position, (Vec3{-4, 0, 0}));
    EXPECT_FALSE(rig.IsFocusing());
    EXPECT_EQ(events.back(), "focus finished");
    EXPECT_EQ(rig.ActivePov()->Name, "Board"); // the POV it had before
    EXPECT_TRUE(static_cast<bool>(rig.FollowTarget()));
}

TEST_F(CameraRigTest, ChangeTargetMovesAfterItsDelayAndThenFollowsTheNewTarget) {
    Pose b{{4, 0, 0}, {}};
    int finished = 0;
    rig.ChangeTarget([&] { return b; }, 0.5f, 0.25f).AppendOnChangeTarget_FinishedCallback([&] {
        ++finished;
    });
    // The 0.25 s delay comes first, so at 0.2 s nothing has moved. At 0.5 s half of the move's
    // time is gone, and 0.8 s is past its end at 0.75 s.
    Run(0.2f);
    EXPECT_EQ(rig.HolderTransform().Position.X, 0.0f);
    Run(0.3f);
    EXPECT_GT(rig.HolderTransform().Position.X, 0.5f);
    EXPECT_LT(rig.HolderTransform().Position.X, 3.5f);
    Run(0.3f);
    EXPECT_NEAR(rig.HolderTransform().Position.X, 4.0f, 1e-4f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(rig.IsChangingTarget());
    b.Position = {8, 0, 0};
    // Following closes a share of the gap in each step, so the holder comes close to 8 without
    // having to land on it; hence the tolerance.
    Run(1.0f);
    EXPECT_NEAR(rig.HolderTransform().Position.X, 8.0f, 1e-3f);
    rig.AppendOnChangeTarget_FinishedCallback([&] { ++finished; });
    EXPECT_EQ(finished, 2);
}

TEST_F(CameraRigTest, FieldOfViewBouncesOutAndBack) {
    CameraFOVHandler& fov = rig.FOVHandler();
    // The amount is added to the current 60, and the view returns to 60 unless a last argument
    // names another end value, such as the 58 below.
    fov.DoFOVBounce(10.0f, 0.5f, 0.5f);
    Run(0.5f);
    EXPECT_NEAR(fov.CurrentFOV(), 70.0f, 0.2f);
    Run(0.55f);
    EXPECT_EQ(fov.CurrentFOV(), 60.0f);
    fov.DoFOVBounce(-5.0f, 0.2f, 0.2f, Ease::OutBack, Ease::InOutSine, 58.0f);
    Run(0.5f);
    EXPECT_EQ(fov.CurrentFOV(), 58.0f);

    // A smooth change finishes the running one at its target before starting.
    fov.ChangeFOV(80.0f, 1.0f);
    Run(0.25f);
    // The running change jumps to its target of 80 first, so this one goes from 80 to 40 and is at
    // 60 halfway.
    fov.ChangeFOV(40.0f, 1.0f, Ease::Linear);
    EXPECT_EQ(fov.CurrentFOV(), 80.0f);
    Run(0.5f);
    EXPECT_NEAR(fov.CurrentFOV(), 60.0f, 0.2f);
    fov.ResetFOV(); // the value when the rig was made
    Run(0.6f);
    EXPECT_EQ(fov.CurrentFOV(), 60.0f);
    fov.AddOrthographicSize(2.0f);
    EXPECT_EQ(fov.CurrentOrthographicSize(), 7.0f);
}

} // namespace
