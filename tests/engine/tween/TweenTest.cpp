/*
 * Tests easing curves, single tweens, sequences and delayed calls by moving a clock by hand. A
 * step begins a frame and ticks the scheduler, which drives the TweenRunner; a tween reads its
 * start through a getter and writes new values through a setter. Tweens belong to a Lifetime and
 * run on the game or the real clock, so one can stop by finishing, by Kill or Complete, or because
 * its owner ended.
 */
#include "engine/tween/Tween.h"

#include "engine/Scheduler.h"
#include "engine/Time.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine;

TEST(EaseTest, KnownValuesAndExactEnds) {
    struct Case {
        Ease E;
        float T;
        float Expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::cos(3.14159265f / 4.0f)) / 2.0f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.E, c.T), c.Expected, 1e-5f) << static_cast<int>(c.E) << " at " << c.T;
    // The ends are compared exactly, not within a tolerance, so that a finished tween lands on its
    // target without a rounding error. The loop takes the enum values as an unbroken run from 0 to
    // InOutBounce; an ease placed after that would go unchecked.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    EXPECT_EQ(Curves::EaseInOut()(0.5f), 0.5f);
    // Agrees with 3t² - 2t³: 3 × 0.0625 - 2 × 0.015625 = 0.15625.
    EXPECT_NEAR(Curves::EaseInOut()(0.25f), 0.15625f, 1e-6f);
}

class TweenTest : public ::testing::Test {
protected:
    void Step(float dt) {
        time.BeginFrame(dt);
        scheduler.Tick();
    }

    Time time;
    Scheduler scheduler{time};
    TweenRunner tweens{scheduler};
    Lifetime owner;
    float value = 0.0f;
    Tween FloatTo(float target, float duration, Clock clock = Clock::Game) {
        return tweens.To(
            owner, [this] { return value; }, [this](float v) { value = v; }, target, duration, clock);
    }
};

TEST_F(TweenTest, ProgressFollowsItsClockAndEase) {
    struct Case {
        Clock On;
        float TimeScale;
        float ProgressAfterOneFrame; // of 0.25 s real time, on a 1 s tween
    };
    const Case cases[] = {{Clock::Game, 1.0f, 0.25f},
                          {Clock::Game, 0.5f, 0.125f},
                          {Clock::Game, 0.0f, 0.0f},
                          {Clock::Real, 0.5f, 0.25f},
                          {Clock::Real, 0.0f, 0.25f}};
    for (const auto& c : cases) {
        value = 10.0f;
        time.SetTimeScale(c.TimeScale);
        Tween t = FloatTo(20.0f, 1.0f, c.On).SetEase(Ease::InOutSine);
        Step(0.25f);
        // On the game clock at scale 0.5, a frame of 0.25 s gives progress 0.125, which InOutSine
        // eases to about 0.038, so value is about 10.38. On the real clock progress is 0.25 and
        // value about 11.46.
        EXPECT_NEAR(value, 10.0f + 10.0f * Evaluate(Ease::InOutSine, c.ProgressAfterOneFrame), 1e-4f)
            << "clock " << static_cast<int>(c.On) << " scale " << c.TimeScale;
        // Without this the tween would go on writing to value during the next case.
        t.Kill();
    }
}

TEST_F(TweenTest, StartsNextFrameFromTheValueThenAndCompletesOnceAtTheTarget) {
    value = 0.0f;
    int completions = 0;
    FloatTo(100.0f, 0.5f).OnComplete([&] { ++completions; });
    // Made during this frame: the value may still change before the tween takes it.
    value = 50.0f;
    Step(0.0f); // the frame it was made in is over only at the next frame
    time.BeginFrame(0.25f);
    scheduler.Tick();
    // From 50 to 100 in 0.5 s, a frame of 0.25 s is halfway: 75. A start taken at creation, when
    // value was 0, would give 50.
    EXPECT_NEAR(value, 75.0f, 1e-4f);
    EXPECT_EQ(completions, 0);
    Step(0.3f);
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(completions, 1);
    Step(0.3f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, EndsWithItsOwnerWithoutCompleting) {
    auto scoped = std::make_unique<Lifetime>();
    bool completed = false;
    tweens
        .To(
            *scoped, [this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f)
        .OnComplete([&] { completed = true; });
    Tween other = FloatTo(0.0f, 5.0f); // a second owner's tween keeps going
    Step(0.1f);
    Step(0.5f);
    const float reached = value;
    EXPECT_GT(reached, 0.0f);
    scoped.reset();
    // Both tweens write to the same value, so this one must stop too before an unchanged value can
    // prove that the first ended with its Lifetime.
    other.Kill();
    Step(1.0f);
    EXPECT_EQ(value, reached);
    EXPECT_FALSE(completed);

    owner.End();
    Step(1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    int completions = 0;
    Tween a = FloatTo(10.0f, 1.0f).OnComplete([&] { ++completions; });
    Step(0.1f);
    Step(0.5f);
    a.Kill();
    const float stopped = value;
    Step(1.0f);
    EXPECT_EQ(value, stopped);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(a.IsActive());

    Tween b = FloatTo(-4.0f, 1.0f).OnComplete([&] { ++completions; });
    // No step has run since b was made, yet Complete writes the target and runs the callback at
    // once. The second call finds the tween finished and does nothing.
    b.Complete();
    EXPECT_EQ(value, -4.0f);
    EXPECT_EQ(completions, 1);
    b.Complete();
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequenceRunsItsItemsInOrderAndChainsStartValues) {
    std::vector<std::string> log;
    Vec2 position{0, 0};
    float scale = 1.0f;
    Sequence s = tweens.CreateSequence(owner, Clock::Real);
    // Timeline in seconds: growth 0 to 0.5, joined move 0 to 1, callback at 1, pause to 1.5,
    // shrink 1.5 to 2. Join starts together with the item before it, and what follows waits for
    // the longer of the two. The shrink reads its start on its turn, when scale is 2; read at
    // build time it would be 1 and nothing would move.
    s.Append(tweens.To(
                 owner, [&] { return scale; }, [&](float v) { scale = v; }, 2.0f, 0.5f))
        .Join(tweens.To(
            owner, [&] { return position; }, [&](Vec2 v) { position = v; }, Vec2{0, 100}, 1.0f))
        .AppendCallback([&] { log.push_back("after join at " + std::to_string(scale)); })
        .AppendInterval(0.5f)
        .Append(tweens
                    .To(
                        owner, [&] { return scale; }, [&](float v) { scale = v; }, 1.0f, 0.5f)
                    .OnComplete([&] { log.push_back("shrunk"); }))
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_NEAR(s.TotalDuration(), 2.0, 1e-9);
    time.SetTimeScale(0.0f); // real time: game-time freeze does not stop it
    Step(0.0f);
    Step(0.25f);
    EXPECT_NEAR(scale, 1.5f, 1e-4f);
    EXPECT_NEAR(position.Y, 25.0f, 1e-3f);
    // One long frame crosses the join's end and the callback; the shrink takes its start then.
    Step(1.0f);
    EXPECT_EQ(scale, 2.0f);
    EXPECT_EQ(position.Y, 100.0f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("after join at 2.0", 0), 0u);
    Step(0.5f); // 1.75 s: half the shrink
    EXPECT_NEAR(scale, 1.5f, 1e-4f);
    Step(0.5f);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{log[0], "shrunk", "done"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KilledSequenceRunsNoLaterItem) {
    bool called = false;
    Sequence s = tweens.CreateSequence(owner);
    s.AppendInterval(1.0f).AppendCallback([&] { called = true; });
    Step(0.0f);
    Step(0.5f);
    // The sequence is halfway through its interval; the next step would carry it past the callback
    // at 1.0 s.
    s.Kill();
    Step(1.0f);
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, DelayedCallRunsOnItsClockUnlessItsOwnerEnded) {
    int real = 0, game = 0, cancelled = 0;
    time.SetTimeScale(0.0f);
    Lifetime other;
    tweens.DelayedCall(owner, 0.5f, Clock::Real, [&] { ++real; });
    tweens.DelayedCall(owner, 0.5f, Clock::Game, [&] { ++game; });
    tweens.DelayedCall(other, 0.5f, Clock::Real, [&] { ++cancelled; });
    other.End();
    Step(0.6f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(cancelled, 0);
    time.SetTimeScale(1.0f);
    Step(0.6f);
    EXPECT_EQ(game, 1);
}

} // namespace
