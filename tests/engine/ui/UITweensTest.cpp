/*
 * Checks that tweens move UI properties and end with their owners, on a clock that the test drives
 * by hand. Each Step advances the time and then ticks the scheduler, which runs the tweens that
 * write to the elements, so the value at a given moment can be worked out.
 */
#include "engine/ui/UITweens.h"

#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

class UITweensTest : public ::testing::Test {
protected:
    void Step(float dt) {
        time.BeginFrame(dt);
        scheduler.Tick();
    }
    // The scheduler takes the time and the runner takes the scheduler, so this order of
    // declaration has to stay.
    Time time;
    Scheduler scheduler{time};
    TweenRunner tweens{scheduler};
    UIRoot root;
};

TEST_F(UITweensTest, ElementPropertiesMoveToTheirTargets) {
    auto& card = root.Add<UIImage>("card");
    auto& label = card.Add<UIText>("label", "3");
    UITweens::Scale(tweens, card, 1.15f, 0.1f, Clock::Real).SetEase(Ease::OutBack);
    UITweens::MoveAnchored(tweens, card, {0, 200}, 0.2f);
    UITweens::FadeGroup(tweens, card, 0.0f, 0.2f);
    UITweens::Fade(tweens, label, 0.5f, 0.2f);
    UITweens::Fill(tweens, card, 0.0f, 0.2f);
    // FadeGroup gives the card a group at once, before the first step.
    ASSERT_TRUE(card.Group.has_value());
    Step(0.0f);
    Step(0.1f);
    // OutBack overshoots on the way but ends on its target; the 0.2 second tweens are linear and
    // stand halfway.
    EXPECT_NEAR(card.LocalScale.X, 1.15f, 1e-5f);
    EXPECT_NEAR(card.AnchoredPosition.Y, 100.0f, 1e-3f);
    EXPECT_NEAR(card.Group->Alpha, 0.5f, 1e-5f);
    Step(0.1f);
    EXPECT_EQ(card.AnchoredPosition.Y, 200.0f);
    EXPECT_EQ(card.Group->Alpha, 0.0f);
    EXPECT_EQ(label.Colour.A, 0.5f);
    EXPECT_EQ(card.FillAmount(), 0.0f);
}

TEST_F(UITweensTest, TweensEndWithTheirElement) {
    auto& counter = root.Add<UIElement>("counter");
    bool completed = false;
    UITweens::MoveAnchored(tweens, counter, {0, 500}, 1.0f).OnComplete([&] { completed = true; });
    Step(0.0f);
    Step(0.5f);
    counter.Destroy();
    root.CollectGarbage();
    // Brings the total to 1.5 seconds, past the tween's end, so a tween still alive would have
    // completed.
    Step(1.0f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // Another owner: the element going first leaves the tween harmless.
    Lifetime screen;
    auto& badge = root.Add<UIElement>("badge");
    UITweens::Scale(tweens, badge, 2.0f, 1.0f, Clock::Game, &screen);
    Step(0.0f);
    badge.Destroy();
    root.CollectGarbage();
    Step(0.5f);
    Step(0.6f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(UITweensTest, DelayPostponesTheStartAndItsStartValue) {
    float v = 0.0f;
    Lifetime owner;
    tweens
        .To(
            owner, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
        .SetDelay(0.5f);
    Step(0.0f);
    Step(0.25f);
    EXPECT_EQ(v, 0.0f);
    v = 5.0f; // still waiting: this is where it will start from
    Step(0.5f);
    // 0.75 seconds less the 0.5 delay leaves 0.25 of the one-second run, from 5 towards 10: 6.25.
    EXPECT_NEAR(v, 5.0f + 5.0f * 0.25f, 1e-4f);
}

} // namespace
