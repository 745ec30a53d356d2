/*
 * Tests that pressing a button shrinks its drawing and that letting go restores it. Pointer events
 * enter through UIRoot, ButtonPressAnimation answers with a tween on the button's PressScale, and
 * the draw list shows the effect on the label inside. Time moves on through Wait, so a test has to
 * wait between touching and checking.
 */
#include "engine/ui/ButtonPressAnimation.h"

#include "engine/Scheduler.h"
#include "engine/ui/UIText.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

class ButtonPressAnimationTest : public ::testing::Test {
protected:
    ButtonPressAnimationTest() {
        button.SizeDelta = {400, 200};
        button.AnchoredPosition = {0, 0}; // centred on the layout: (540, 960)
        label.Stretch();
        // The press runs on real time: a frozen game does not hold it.
        time.SetTimeScale(0.0f);
    }
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.01f) {
            time.BeginFrame(0.01f);
            scheduler.Tick();
        }
    }
    // The result refers into items, so it stays readable after the call, but the next call
    // replaces the list and makes older references stale.
    const UIDrawItem& DrawnLabel() {
        items = root.CollectDrawList();
        for (const UIDrawItem& i : items)
            if (i.Element == &label)
                return i;
        return items.front();
    }

    Time time;
    Scheduler scheduler{time};
    TweenRunner tweens{scheduler};
    UIRoot root;
    UIButton& button = root.Add<UIButton>("button");
    UIText& label = button.Add<UIText>("label", "Play");
    ButtonPressAnimation press{root, tweens};
    std::vector<UIDrawItem> items;
};

TEST_F(ButtonPressAnimationTest, APressShrinksTheDrawingAroundThePivotButNotTheTouchArea) {
    const Vec2 centre{540, 960};
    root.PointerDown(0, centre);
    Wait(0.05f);
    EXPECT_GT(button.PressScale, 0.9f);
    EXPECT_LT(button.PressScale, 1.0f);
    Wait(0.1f);
    EXPECT_FLOAT_EQ(button.PressScale, ButtonPressAnimation::AnimationScale);
    const UIDrawItem& drawn = DrawnLabel();
    EXPECT_NEAR(drawn.WorldRect.Width(), 360.0f, 1e-3f);
    EXPECT_NEAR(drawn.WorldRect.Height(), 180.0f, 1e-3f);
    EXPECT_NEAR(drawn.WorldRect.Center().X, centre.X, 1e-3f);
    EXPECT_NEAR(drawn.WorldRect.Center().Y, centre.Y, 1e-3f);
    EXPECT_FLOAT_EQ(drawn.PressScale, 0.9f) << "the label's text shrinks too";
    // The edge of the full-size button still takes the finger; layout queries keep the full size.
    EXPECT_EQ(button.WorldRect().Width(), 400.0f);
    // The full button spans x from 340 to 740; drawn at 0.9 it spans 360 to 720. A touch at 345
    // therefore misses the drawing but still hits the button, and releasing there counts as a
    // click.
    EXPECT_EQ(UIRoot::HandlerOf(root.HitTest({345, 960})), &button);

    int clicks = 0;
    auto sub = button.OnClick.Subscribe([&] { ++clicks; });
    root.PointerUp(0, {345, 960});
    EXPECT_EQ(clicks, 1);
    Wait(0.15f);
    EXPECT_FLOAT_EQ(button.PressScale, 1.0f);
    EXPECT_FLOAT_EQ(DrawnLabel().WorldRect.Width(), 400.0f);
}

TEST_F(ButtonPressAnimationTest, EveryWayOfLettingGoBringsTheButtonBack) {
    struct Case {
        const char* Name;
        std::function<void()> LetGo;
    };
    const Case cases[] = {
        {"lifted elsewhere",
         [&] {
             root.PointerUp(0, {10, 10});
         }},
        {"taken away", [&] { root.PointerCancel(0); }},
        {"switched off by its own press, then lifted",
         [&] {
             button.Interactable = false;
             root.PointerUp(0, {540, 960});
         }},
        {"released halfway down",
         [&] {
             root.PointerUp(0, {540, 960});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An earlier case switches this off, and a press on a button that is not interactable does
        // not animate.
        button.Interactable = true;
        root.PointerDown(0, {540, 960});
        // At 0.04 s the shrink is still under way, so that case checks the return from a partial
        // scale; 0.2 s lets the others reach the full shrink first.
        Wait(std::string(c.Name) == "released halfway down" ? 0.04f : 0.2f);
        EXPECT_LT(button.PressScale, 1.0f);
        c.LetGo();
        Wait(0.2f);
        EXPECT_FLOAT_EQ(button.PressScale, 1.0f);
    }
}

TEST_F(ButtonPressAnimationTest, AButtonWithoutTheAnimationOrNotInteractableStaysAsItIs) {
    button.UseAnimation = false;
    root.PointerDown(0, {540, 960});
    Wait(0.2f);
    EXPECT_EQ(button.PressScale, 1.0f);
    root.PointerUp(0, {540, 960});
    button.UseAnimation = true;
    button.Interactable = false;
    root.PointerDown(0, {540, 960});
    Wait(0.2f);
    EXPECT_EQ(button.PressScale, 1.0f);
}

TEST_F(ButtonPressAnimationTest, AButtonGoneMidPressLeavesNothingRunning) {
    root.PointerDown(0, {540, 960});
    Wait(0.05f);
    // The button goes while its shrink is still running. The tween must end with it, and the later
    // PointerUp arrives for a press whose button no longer exists.
    button.Destroy();
    root.CollectGarbage();
    Wait(0.2f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    root.PointerUp(0, {540, 960});
}

} // namespace
