/*
 * Checks how polled touches become input events and, through the interface, button clicks. A test
 * reports presses, moves and releases to the touch screen; beginning a frame takes them in, and
 * the poll turns them into signals and updates the stored positions. The first touch has signals
 * and fields of its own, and further ones are addressed by index. The updater test covers the same
 * path with a window mapping and an interface that is hit-tested.
 */
#include "engine/input/PlayerInput.h"

#include "engine/input/InputUpdater.h"
#include "engine/input/TouchScreen.h"
#include "engine/ui/UIRoot.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Engine;

class PlayerInputTest : public ::testing::Test {
protected:
    // The members declared below are already built when this body runs, so the listeners can refer
    // to them. The list of subscriptions is declared last and is therefore destroyed first.
    PlayerInputTest() {
        subs.push_back(input.OnFirstTouch.Subscribe([this] { log.push_back("first"); }));
        subs.push_back(input.OnTouchBegan.Subscribe([this] { log.push_back("began"); }));
        subs.push_back(input.OnTouchMoved.Subscribe([this] { log.push_back("moved"); }));
        subs.push_back(input.OnTouchEnded.Subscribe([this] { log.push_back("ended"); }));
        subs.push_back(input.On2AndMoreTouchBegan.Subscribe(
            [this](int i) { log.push_back("began " + std::to_string(i)); }));
        subs.push_back(input.On2AndMoreTouchEnded.Subscribe(
            [this](int i) { log.push_back("ended " + std::to_string(i)); }));
        subs.push_back(input.On2AndMoreTouchMoved.Subscribe(
            [this](int i) { log.push_back("moved " + std::to_string(i)); }));
        subs.push_back(input.OnTouch.Subscribe([this] { ++touchPolls; }));
    }
    // One frame: what the host reported since the last one, then the poll.
    std::vector<std::string> Frame() {
        // Cleared first, so a test sees just this frame's events. BeginFrame comes before Poll,
        // which reads the frame it opened.
        log.clear();
        screen.BeginFrame();
        input.Poll(screen);
        return log;
    }
    using Log = std::vector<std::string>;

    TouchScreen screen;
    PlayerInput input;
    std::vector<std::string> log;
    int touchPolls = 0;
    std::vector<Subscription> subs;
};

TEST_F(PlayerInputTest, SingleTouchStateThroughBeganMovedAndEnded) {
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(touchPolls, 0);

    screen.Press(7, {100, 200});
    EXPECT_EQ(Frame(), (Log{"first", "began"}));
    EXPECT_TRUE(input.IsOnTouch());
    EXPECT_EQ(input.CenterTouchPos(), (Vec3{100, 200, 0}));
    EXPECT_EQ(input.LastTouchPos(), (Vec3{100, 200, 0}));
    EXPECT_EQ(input.TouchMoveDelta(), (Vec3{}));
    EXPECT_EQ(input.MoveDelta(), (Vec3{}));
    EXPECT_EQ(input.MoveDeltaNormalized(), (Vec3{}));

    screen.Move(7, {154, 392});
    EXPECT_EQ(Frame(), Log{"moved"});
    EXPECT_EQ(input.TouchMoveDelta(), (Vec3{54, 192, 0}));
    EXPECT_EQ(input.MoveDelta(), (Vec3{54, 192, 0}));
    // The delta from the centre over the 1080 x 1920 layout: 54 / 1080 = 0.05 and 192 / 1920 =
    // 0.1.
    EXPECT_NEAR(input.MoveDeltaNormalized().X, 0.05f, 1e-6f);
    EXPECT_NEAR(input.MoveDeltaNormalized().Y, 0.1f, 1e-6f);

    EXPECT_EQ(Frame(), Log{}); // stationary: no moved event, but a touch poll
    EXPECT_EQ(input.TouchMoveDelta(), (Vec3{}));

    Vec3 seenAtEnd;
    auto sub = input.OnTouchEnded.Subscribe([&] { seenAtEnd = input.LastTouchPos(); });
    screen.Release(7, {160, 400});
    EXPECT_EQ(Frame(), Log{"ended"});
    EXPECT_EQ(seenAtEnd, (Vec3{154, 392, 0})); // listeners see the previous poll's position
    EXPECT_FALSE(input.IsOnTouch());
    EXPECT_EQ(input.LastTouchPos(), (Vec3{160, 400, 0}));
    // The began, moved, stationary and ended frames each count as one poll with a touch.
    EXPECT_EQ(touchPolls, 4);

    // The touch is gone: the fields keep the last values.
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(input.LastTouchPos(), (Vec3{160, 400, 0}));
    // Measured from where the touch began, (100, 200), not from the previous poll.
    EXPECT_EQ(input.MoveDelta(), (Vec3{60, 200, 0}));
    EXPECT_EQ(touchPolls, 4);
}

TEST_F(PlayerInputTest, FirstTouchIsAnnouncedOnceUntilReset) {
    const auto tap = [&] {
        screen.Press(1, {5, 5});
        screen.Release(1, {5, 5});
        Log all = Frame(); // a tap within one frame: began now, ended next frame
        for (const auto& line : Frame())
            all.push_back(line);
        return all;
    };
    EXPECT_EQ(tap(), (Log{"first", "began", "ended"}));
    EXPECT_EQ(tap(), (Log{"began", "ended"}));
    // Lifting the finger does not arm the first-touch signal again; this call does.
    input.ResetFirstTouch();
    EXPECT_EQ(tap(), (Log{"first", "began", "ended"}));
}

TEST_F(PlayerInputTest, CancelledTouchStaysHeldWithoutAnEnd) {
    screen.Press(1, {5, 5});
    Frame();
    // A cancel raises no ended signal, so code that waits for one to let go of something does not
    // hear it here.
    screen.Cancel(1);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_TRUE(input.IsOnTouch());
}

TEST_F(PlayerInputTest, MultiTouchBeginsEndsAndFallsBackToOne) {
    screen.Press(1, {100, 100});
    Frame();
    screen.Press(2, {500, 500});
    EXPECT_EQ(Frame(), Log{"began 1"});
    EXPECT_TRUE(input.IsMultiTouchActive());
    EXPECT_TRUE(input.IsOnMultiTouch()[1]);
    // Index 0 stays unmarked, because the first touch is reported by the single-touch signals.
    EXPECT_FALSE(input.IsOnMultiTouch()[0]);
    EXPECT_EQ(input.MultiCenterTouchPos()[1], (Vec3{500, 500, 0}));
    screen.Move(2, {510, 480});
    EXPECT_EQ(Frame(), Log{"moved 1"});
    EXPECT_EQ(input.MultiMoveDelta()[1], (Vec3{10, -20, 0}));

    // Lifting the second of two fingers ends multi-touch in that frame.
    screen.Release(2, {510, 480});
    EXPECT_EQ(Frame(), Log{"ended 1"});
    EXPECT_FALSE(input.IsMultiTouchActive());
    EXPECT_FALSE(input.IsOnMultiTouch()[1]);
    EXPECT_EQ(Frame(), Log{});

    // With three, ending one keeps it live; falling to one ends every held index in order.
    screen.Press(2, {200, 200});
    screen.Press(3, {300, 300});
    EXPECT_EQ(Frame(), (Log{"began 1", "began 2"}));
    screen.Release(3, {300, 300});
    EXPECT_EQ(Frame(), Log{"ended 2"});
    EXPECT_TRUE(input.IsMultiTouchActive());
    // Touch ids are not indices: touch 4 takes index 2, the place that touch 3 left.
    screen.Press(4, {400, 400});
    EXPECT_EQ(Frame(), Log{"began 2"});
    screen.Cancel(2); // cancelled: index 1 is still marked held
    screen.Cancel(4);
    // The events of this frame are not checked; the ends are expected in the following one, when
    // touch 1 is the one touch left.
    Frame();
    EXPECT_EQ(Frame(), (Log{"ended 1", "ended 2"}));
    EXPECT_FALSE(input.IsMultiTouchActive());
    EXPECT_TRUE(input.IsOnTouch());
}

TEST_F(PlayerInputTest, FifthTouchChangesNothing) {
    for (int id = 1; id <= 4; ++id)
        screen.Press(id, {id * 100.0f, 100});
    EXPECT_EQ(Frame(), (Log{"first", "began", "began 1", "began 2", "began 3"}));
    // The screen counts five touches, but the input handles four: the first one and the
    // multi-touch indices 1 to 3.
    screen.Press(5, {900, 900});
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(screen.TouchCount(), 5);
    for (const auto& p : input.MultiLastTouchPos())
        EXPECT_NE(p, (Vec3{900, 900, 0}));
}

TEST_F(PlayerInputTest, ResetPositionsMovesTheCentre) {
    screen.Press(1, {100, 100});
    Frame();
    screen.Move(1, {300, 100});
    Frame();
    // The centre moves to the touch's latest position, so the distance measured from it starts
    // again at zero.
    input.ResetPositions(0);
    EXPECT_EQ(input.CenterTouchPos(), (Vec3{300, 100, 0}));
    EXPECT_EQ(input.MoveDelta(), (Vec3{}));
    input.ResetPositions({1, 2, 3}, 0);
    EXPECT_EQ(input.CenterTouchPos(), (Vec3{1, 2, 3}));
    input.ResetPositions({1, 2, 3}, 2); // no such touch now
    EXPECT_EQ(input.MultiCenterTouchPos()[2], (Vec3{}));
}

TEST_F(PlayerInputTest, UIQueriesAskTheInterfaceUnderTheTouch) {
    screen.Press(1, {540, 960});
    Frame();
    EXPECT_FALSE(input.IsTouchOnUI()); // no interface to ask
    UIRoot root;
    auto& panel = root.Add<UIImage>("panel");
    panel.SizeDelta = {200, 200};
    input.SetUILookup([&] { return &root; });
    // The lookup is called when a query is made, so an interface set after the press counts
    // without a new frame.
    EXPECT_TRUE(input.IsTouchOnUI());
    EXPECT_EQ(input.GetCurrentTouchUIElement(), &panel);
    screen.Move(1, {10, 10});
    Frame();
    EXPECT_FALSE(input.IsTouchOnUI());
    EXPECT_EQ(input.GetCurrentTouchUIElement(), nullptr);
    // Replaces the lookup that refers to the local root, which is destroyed before the fixture's
    // input. A null interface means that no touch is on it.
    input.SetUILookup([] { return nullptr; });
    EXPECT_FALSE(input.IsMultiTouchOnUI(1));
}

TEST(InputUpdaterTest, TouchesAndTheMouseReachButtonsThroughTheHitTest) {
    TouchScreen screen;
    screen.SetMapping(LayoutMapping({540, 960})); // a half-size window
    PlayerInput input;
    InputUpdater updater(screen, input);
    UIRoot root;
    updater.SetUIRoot(&root);
    auto& play = root.Add<UIButton>("play");
    play.SizeDelta = {300, 120};
    int clicks = 0;
    auto sub = play.OnClick.Subscribe([&] { ++clicks; });

    // The mapping doubles window points: (270, 480) becomes (540, 960), the layout's centre. The
    // button covers x from 390 to 690 and y from 900 to 1020, so the release below is still on it.
    screen.PressWindow(TouchScreen::MouseFingerId, {270, 480}); // the window's centre
    updater.Update();
    EXPECT_TRUE(input.IsOnTouch());
    EXPECT_EQ(clicks, 0);
    screen.ReleaseWindow(TouchScreen::MouseFingerId, {275, 470});
    updater.Update();
    EXPECT_EQ(clicks, 1);

    // A drag off the button is no click.
    screen.Press(3, {540, 960});
    updater.Update();
    // These points are in layout units and skip the window mapping. A y of 1500 is well outside
    // the button, which ends at 1020.
    screen.Move(3, {540, 1500});
    updater.Update();
    screen.Release(3, {540, 1500});
    updater.Update();
    EXPECT_EQ(clicks, 1);
}

} // namespace
