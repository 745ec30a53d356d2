/*
 * Checks the countdown of the shop and ability phases by raising the events that start them and
 * stepping frames. ShopOpen and HeroShow begin a timed phase, StartWave begins the fight, and each
 * one ends the countdown that was running. The timer reports the remaining share through
 * OnUpdateTimer and the end through OnPassTimer; the fixture stores both with their frame number,
 * so tests can check timing and order frame by frame.
 */
#include "game/battle/level/GameModeTimerSystem.h"

#include "engine/FrameDriver.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "game/config/BattleSettings.h"
#include "game/meta/SaveData.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace Game {
namespace {

// A shop phase of 2 s and an ability phase of 1 s at 120 frames per second, tutorial done.
class PhaseTimerTest : public ::testing::Test {
protected:
    PhaseTimerTest() {
        Settings.ShopTimer = 2;
        Settings.AbilityTimer = 1;
        // Set after Timer is built, and a test can still change it, because the timer looks at the
        // flag later than its construction.
        Save.TutorialCompleted = true;
        _update = Timer.OnUpdateTimer.Subscribe([this](GameModeTypes type, float fraction) {
            Updates.push_back({type, fraction, Time.FrameCount()});
        });
        _pass = Timer.OnPassTimer.Subscribe([this](GameModeTypes type) {
            Passes.push_back({type, Time.FrameCount()});
        });
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            Frames.Step(Frames.FrameDelta());
    }

    struct Update {
        GameModeTypes Type;
        // The share of time left, falling from just under 1 towards 0.
        float Fraction;
        std::int64_t Frame;
    };
    struct Pass {
        GameModeTypes Type;
        std::int64_t Frame;
    };

    // Members are built in this order and each takes references to earlier ones, so Timer must
    // stay below the scheduler, settings, save and events it is given.
    Engine::Time Time;
    Engine::Scheduler Scheduler{Time};
    Engine::FrameDriver Frames{Time, Scheduler};
    GlobalGameSettingsSO Settings;
    SaveData Save;
    Engine::Event<> ShopOpen, HeroShow, StartWave;
    GameModeTimerSystem Timer{Scheduler, Settings, Save, GameModeTimerEvents{ShopOpen, HeroShow, StartWave}};
    std::vector<Update> Updates;
    std::vector<Pass> Passes;

private:
    Engine::Subscription _update, _pass;
};

class PhaseTimerScaleTest : public PhaseTimerTest, public ::testing::WithParamInterface<float> {};

TEST_P(PhaseTimerScaleTest, ShopCountdownRunsOnRealTimeWhateverTheTimeScale) {
    // Starting at frame 3 keeps the result from depending on a countdown that begins at frame 0.
    Step(3);
    Time.SetTimeScale(GetParam());
    ShopOpen.Raise();
    EXPECT_EQ(Timer.CurrentType(), GameModeTypes::Shop);
    Step(300);

    ASSERT_EQ(Passes.size(), 1u);
    EXPECT_EQ(Passes[0].Type, GameModeTypes::Shop);
    // 2 s of real time at 120 frames per second, give or take the frame that started it.
    EXPECT_NEAR(static_cast<double>(Passes[0].Frame - 3), 240.0, 1.0);
    // The last of about 240 frames raises the pass instead of an update, which leaves 239.
    ASSERT_GE(Updates.size(), 239u);
    EXPECT_LT(Updates.front().Fraction, 1.0f);
    // The first update already has one frame taken off: 239 / 240 is about 0.996.
    EXPECT_GT(Updates.front().Fraction, 0.99f);
    // One frame before the end 1 / 240 of the time is left; the extra term allows for float error.
    EXPECT_NEAR(Updates.back().Fraction, 0.0f, 1.0f / 240.0f + 1e-4f);
    for (std::size_t i = 1; i < Updates.size(); ++i) {
        EXPECT_LT(Updates[i].Fraction, Updates[i - 1].Fraction);
        EXPECT_EQ(Updates[i].Frame, Updates[i - 1].Frame + 1) << "one update per frame";
        EXPECT_EQ(Updates[i].Type, GameModeTypes::Shop);
    }
    // Nothing follows the pass.
    EXPECT_LT(Updates.back().Frame, Passes[0].Frame);
}

// On game time, scale 4 would pass after 60 frames, 0.25 after 960 and 0 not at all, so any of
// them would expose the wrong clock.
INSTANTIATE_TEST_SUITE_P(Scales, PhaseTimerScaleTest, ::testing::Values(1.0f, 0.25f, 0.0f, 4.0f));

TEST_F(PhaseTimerTest, DuringTheTutorialPhasesAreSetButUntimed) {
    Save.TutorialCompleted = false;
    ShopOpen.Raise();
    // 400 frames are well past the 240 the shop phase would need.
    Step(400);
    EXPECT_EQ(Timer.CurrentType(), GameModeTypes::Shop);
    EXPECT_FLOAT_EQ(Timer.TotalTimer(), 2.0f);
    // The timer is filled to its full length but does not count down.
    EXPECT_FLOAT_EQ(Timer.CurrentTimer(), 2.0f);
    EXPECT_TRUE(Updates.empty());
    EXPECT_TRUE(Passes.empty());
}

TEST_F(PhaseTimerTest, StartingAPhaseCancelsTheRunningCountdown) {
    ShopOpen.Raise();
    Step(60);
    HeroShow.Raise();
    // Counted after the switch, so every later update must belong to the ability phase.
    const std::size_t shopUpdates = Updates.size();
    // 260 frames in all cover the ability's 120 and also frame 240, where the shop would have
    // passed, so a single pass proves it was cancelled.
    Step(200);
    ASSERT_EQ(Passes.size(), 1u);
    EXPECT_EQ(Passes[0].Type, GameModeTypes::Ability);
    for (std::size_t i = shopUpdates; i < Updates.size(); ++i)
        EXPECT_EQ(Updates[i].Type, GameModeTypes::Ability);
}

TEST_F(PhaseTimerTest, WaveStartStopsTheCountdown) {
    HeroShow.Raise();
    Step(30);
    StartWave.Raise();
    const std::size_t before = Updates.size();
    // The ability phase had 90 frames left, so a countdown still running would pass within these
    // 200.
    Step(200);
    EXPECT_EQ(Timer.CurrentType(), GameModeTypes::Fight);
    EXPECT_EQ(Updates.size(), before);
    EXPECT_TRUE(Passes.empty());
}

TEST_F(PhaseTimerTest, ShopOpenedInsideAFrameStillCountsEachFrameOnce) {
    // Raises the event from inside a frame's update, where a countdown could wrongly update twice
    // in that frame or skip the next one.
    auto opener = Frames.OnUpdate.Subscribe([this] {
        if (Time.FrameCount() == 5)
            ShopOpen.Raise();
    });
    Step(300);
    ASSERT_EQ(Passes.size(), 1u);
    EXPECT_NEAR(static_cast<double>(Passes[0].Frame), 5.0 + 240.0, 1.0);
    for (std::size_t i = 1; i < Updates.size(); ++i)
        EXPECT_EQ(Updates[i].Frame, Updates[i - 1].Frame + 1);
}

} // namespace
} // namespace Game
