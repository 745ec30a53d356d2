/*
 * Checks the time manager together with countdowns, cooldowns, delayed calls and the log facade.
 * The recurring question is which clock something runs on: game time stops when the scale is 0,
 * real time does not. Freezes, motion effects and direct changes all write the same scale, so the
 * tests also check which value each one puts back and when notices and end callbacks come. Steps
 * are counted in frames, 120 to a second.
 */
#include "AppFixture.h"
#include "game/core/Cooldown.h"
#include "game/core/CoroutineHelper.h"
#include "game/core/Log.h"

namespace {

using namespace CoreTests;
using namespace Game::Core;

// Records the freeze notices in order, so a test can compare the whole sequence; true is a freeze,
// false an unfreeze. `sub` keeps the handler alive and, as the last member, is dropped before the
// list it writes to.
class TimeManagerTest : public AppFixture {
protected:
    void SetUp() override {
        Make();
        tm = &app->Timing();
        sub = app->Events.OnTimeFreezeChanged.Subscribe(
            [this](const TimeEvent& e) { notices.push_back(e.IsFreezed); });
    }
    float Scale() const { return app->Time.TimeScale(); }

    TimeManager* tm = nullptr;
    std::vector<bool> notices;
    Engine::Subscription sub;
};

TEST_F(TimeManagerTest, FreezesDoNotNestAndUnfreezeRestoresTheScaleBeforeThePause) {
    tm->SetTimeScale(1.5f);
    tm->FreezeTime();
    tm->FreezeTime(); // a tutorial step on top of the pause
    EXPECT_EQ(Scale(), 0.0f);
    tm->UnfreezeTime(false);
    EXPECT_EQ(Scale(), 1.5f);
    tm->UnfreezeTime(false); // the tutorial step's own unfreeze
    EXPECT_EQ(Scale(), 1.5f);
    // Four calls, two notices: a freeze or unfreeze that changes nothing stays silent.
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));

    tm->FreezeTime();
    // With true the old 1.5 is not restored; the scale goes to the default 1.
    tm->UnfreezeTime(true);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(notices, (std::vector<bool>{true, false, true, false}));
}

TEST_F(TimeManagerTest, SettingAScaleWhileFrozenAnnouncesTheUnfreeze) {
    tm->FreezeTime();
    notices.clear();
    tm->SetTimeScale(2.0f);
    EXPECT_EQ(Scale(), 2.0f);
    // LastTimeScale is the value the last change replaced: 0 after leaving the freeze, then 2
    // after entering the next one.
    EXPECT_EQ(tm->LastTimeScale(), 0.0f);
    EXPECT_EQ(notices, (std::vector<bool>{false}));
    tm->SetTimeScale(0.0f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(tm->LastTimeScale(), 2.0f) << "a scale of 0 is a freeze";
    tm->ResetTimeToDefault();
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(notices, (std::vector<bool>{false, true, false}));
}

TEST_F(TimeManagerTest, SlowMotionEasesToItsPeakHoldsAndPutsTheStartBackExactly) {
    app->FixedDeltaTime = 0.02f;
    tm->SetTimeScale(0.9f);
    bool ended = false;
    TimeMotionEffectData d;
    d.Scale = 0.2f;
    d.TimeIn = 0.1f;
    d.Duration = 0.2f;
    d.TimeOut = 0.1f;
    tm->DoSlowMotion(d, [&] { ended = true; });
    float lowest = 1.0f, lowestStep = 1.0f;
    ASSERT_TRUE(RunUntil([&] {
        lowest = std::min(lowest, Scale());
        lowestStep = std::min(lowestStep, app->FixedDeltaTime);
        return ended;
    }));
    EXPECT_FLOAT_EQ(lowest, 0.2f);
    // The fixed step shrinks with the scale: 0.2 x 0.02 = 0.004 s at the peak.
    EXPECT_FLOAT_EQ(lowestStep, 0.2f * 0.02f);
    EXPECT_EQ(Scale(), 0.9f);
    EXPECT_EQ(app->FixedDeltaTime, 0.02f);
    EXPECT_FALSE(tm->IsEffectRunning());
}

TEST_F(TimeManagerTest, SpeedUpLeavesTheFixedStepAlone) {
    app->FixedDeltaTime = 0.02f;
    bool ended = false;
    TimeMotionEffectData d;
    d.Scale = 3.0f;
    d.TimeIn = 0.1f;
    d.Duration = 0.1f;
    d.TimeOut = 0.1f;
    tm->DoSpeedUpMotion(d, [&] { ended = true; });
    float highest = 0.0f;
    ASSERT_TRUE(RunUntil([&] {
        highest = std::max(highest, Scale());
        // Checked on every frame, since a step that grew and was then put back would pass a check
        // at the end.
        EXPECT_EQ(app->FixedDeltaTime, 0.02f);
        return ended;
    }));
    EXPECT_FLOAT_EQ(highest, 3.0f);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeManagerTest, NewEffectCutsTheRunningOneShortFromItsStartScale) {
    std::vector<std::string> ends;
    TimeMotionEffectData d;
    d.Duration = 5.0f;
    tm->DoSlowMotion(d, [&] { ends.push_back("first"); });
    // 80 frames are about 0.67 s, enough for the default ease-in to reach the default peak of 0.2
    // and far less than the 5 s hold.
    Step(80);
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    float startOfSecond = -1.0f;
    TimeMotionEffectData d2;
    d2.TimeIn = 0.0f;
    d2.Scale = 0.5f;
    d2.Duration = 0.0f;
    d2.TimeOut = 0.0f;
    tm->DoSlowMotion(d2, [&] { ends.push_back("second"); });
    // Starting the second effect ends the first inside the same call and puts 1.0 back. Without
    // that the second would take 0.2 as its start and leave the game slow when it ends.
    startOfSecond = Scale();
    EXPECT_EQ(ends, (std::vector<std::string>{"first"}));
    EXPECT_FLOAT_EQ(startOfSecond, 1.0f)
        << "the first effect's start scale was put back; the second starts there";
    Step(3);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    ASSERT_TRUE(RunUntil([&] { return ends.size() == 2; }));
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeManagerTest, HeldEffectKeepsItsPeakAndFreezeIgnoresEffects) {
    TimeMotionEffectData d;
    d.TimeIn = 0.05f;
    // A negative duration holds the peak: the end callback comes while the scale is still 0.2, and
    // here it takes ResetTimeToDefault to bring it back.
    d.Duration = -1.0f;
    bool ended = false;
    tm->DoSlowMotion(d, [&] { ended = true; });
    ASSERT_TRUE(RunUntil([&] { return ended; }));
    Step(240);
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    tm->StopTimeMotionEffect();
    EXPECT_FLOAT_EQ(Scale(), 0.2f) << "nothing left to restore";
    tm->ResetTimeToDefault();
    EXPECT_EQ(Scale(), 1.0f);

    tm->FreezeTime();
    // The callback would turn `ended` back to false, so the check below proves that an effect
    // asked for while frozen is dropped without calling it.
    tm->DoSlowMotion(d, [&] { ended = false; });
    Step(30);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(ended);
}

TEST_F(TimeManagerTest, WholeSecondCountdownsTickOnTheirClock) {
    std::vector<std::pair<float, double>> ticks;
    // The fraction is waited out first, then whole seconds: 3.5 reports 3 at 0.5 s, 2 at 1.5 s, 1
    // at 2.5 s and 0 at 3.5 s. The times are absolute, so the game clock has to be near 0 here.
    tm->RunTimerInt(3.5f, false, [&](float left) { ticks.push_back({left, app->Time.GameTime()}); });
    ASSERT_TRUE(RunUntil([&] { return ticks.size() == 4; }));
    ASSERT_EQ(ticks.size(), 4u);
    const double at[] = {0.5, 1.5, 2.5, 3.5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ticks[i].first, 3.0f - static_cast<float>(i));
        EXPECT_NEAR(ticks[i].second, at[i], 0.02);
    }

    std::vector<float> zero;
    tm->RunTimerInt(0.0f, true, [&](float left) { zero.push_back(left); });
    EXPECT_EQ(zero, (std::vector<float>{0.0f})) << "no wait at all";

    // Scaled countdowns stand still while frozen; a stopped one never ticks again.
    std::vector<float> scaled;
    // 2 has no fraction, so it is reported at once; the 1 needs a full game second, which 600
    // frozen frames (5 real seconds) don't give.
    RoutineHandle h = tm->RunTimerInt(2.0f, false, [&](float left) { scaled.push_back(left); });
    tm->FreezeTime();
    Step(600);
    EXPECT_EQ(scaled, (std::vector<float>{2.0f}));
    tm->UnfreezeTime(false);
    ASSERT_TRUE(RunUntil([&] { return scaled.size() == 2; }));
    TimeManager::StopTimer(h);
    EXPECT_FALSE(h);
    Step(600);
    EXPECT_EQ(scaled, (std::vector<float>{2.0f, 1.0f}));
}

TEST_F(TimeManagerTest, RealSecondTickRunsWhileFrozen) {
    int ticks = 0;
    auto s = tm->OnRealSecondTick.Subscribe([&] { ++ticks; });
    tm->FreezeTime();
    // 3 seconds are 360 frames; the 3 extra ones leave some slack and are far from a fourth tick.
    Step(1 + 3 * 120 + 2);
    EXPECT_EQ(ticks, 3);
}

// The short form is minutes and seconds below an hour, hours and minutes from there on, with the
// hours not wrapped at 24. The long form changes to days only at 25 hours: 89999 s is 24 h 59 min
// 59 s and stays "24h 59m", while 90000 s gives "1d 1h".
TEST_F(TimeManagerTest, DurationFormats) {
    struct Case {
        int Seconds;
        const char* Short;
        const char* Hours;
    };
    for (const Case& c :
         {Case{3725, "01:02", "1h 2m"}, Case{59, "00:59", "0h 0m"}, Case{61, "01:01", "0h 1m"},
          Case{3600, "01:00", "1h 0m"}, Case{89999, "24:59", "24h 59m"}, Case{90000, "25:00", "1d 1h"},
          Case{0, "00:00", "0h 0m"}}) {
        EXPECT_EQ(TimeManager::FormatTime00x00(c.Seconds), c.Short) << c.Seconds;
        EXPECT_EQ(TimeManager::FormatTimeHours(c.Seconds), c.Hours) << c.Seconds;
    }
    // What lies below the unit is dropped, not rounded: 86400.7 s is one day exactly, 1500.9 ms is
    // 1.5 s.
    EXPECT_EQ(TimeManager::UnixTimeStampSecondsToUTCDateTime(86400.7).ToIso8601(), "1970-01-02T00:00:00Z");
    EXPECT_EQ(TimeManager::UnixTimeStampMillisecondsToUTCDateTime(1500.9).ToIso8601(),
              "1970-01-01T00:00:01.5Z");
}

TEST_F(TimeManagerTest, CooldownsAndManualTimers) {
    Cooldown zero(app->Time, 0.0f);
    Step();
    EXPECT_TRUE(zero.IsElapsed()) << "elapsed from the first moment";
    CooldownUnscaled c(app->Time, 1.0f);
    c.Reset();
    tm->FreezeTime();
    Step(60);
    EXPECT_FALSE(c.IsElapsed());
    // The 60 frames gave 0.5 s; with 0.6 s added by hand the total of 1.1 s passes the 1 s delay.
    c.Increment(0.6f);
    EXPECT_TRUE(c.IsElapsed()) << "real time counts, frozen or not";
    c.Reset();
    c.CompleteCooldown();
    EXPECT_TRUE(c.IsElapsed());
    EXPECT_NEAR(c.ElapsedSeconds(), 1.1f, 1e-4f);

    // A manual timer is given no clock and moves by Increment. Complete takes it to 2, well past
    // the strict limit of 1.
    ManualTimer t(1.0f);
    t.Increment(1.0f);
    EXPECT_FALSE(t.IsElapsed()) << "strictly past the delay";
    t.Increment(0.01f);
    EXPECT_TRUE(t.IsElapsed());
    t.NullTimer();
    EXPECT_FALSE(t.IsElapsed());
    t.Complete();
    EXPECT_EQ(t.Timer(), 2.0f);
}

TEST_F(TimeManagerTest, DelayedCallsRunOnTheirClockAndStopWithTheirOwner) {
    CoroutineHelper& helper = app->Coroutines();
    int now = 0, scaled = 0, owned = 0;
    // A delay of 0 runs the action inside the call, before any frame.
    helper.WaitForAction([&] { ++now; }, 0.0f, false);
    EXPECT_EQ(now, 1);
    tm->FreezeTime();
    helper.WaitForAction([&] { ++scaled; }, 0.1f, false);
    auto owner = std::make_unique<Engine::Lifetime>();
    // This one runs on real time, so the freeze doesn't hold it; only the destroyed owner keeps it
    // from running in the 0.5 s below.
    helper.WaitForAction(
        *owner, [&] { ++owned; }, 0.1f, true);
    owner.reset();
    Step(60);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(owned, 0);
    tm->UnfreezeTime(false);
    // 15 frames are 0.125 s, just over the 0.1 s delay, which can only begin to run out now.
    Step(15);
    EXPECT_EQ(scaled, 1);
    RoutineHandle h = helper.WaitForAction([&] { ++scaled; }, 0.1f, true);
    CoroutineHelper::Stop(h);
    Step(30);
    EXPECT_EQ(scaled, 1);
}

TEST(LogFacadeTest, TagsAndSeverities) {
    std::vector<std::pair<Engine::LogLevel, std::string>> out;
    Engine::Logger logger(
        [&](Engine::LogLevel l, std::string_view s) { out.emplace_back(l, std::string(s)); });
    Game::CustomLog::Log facade(logger);
    facade.Push("boot", Game::CustomLog::CustomLogMessageType::System);
    facade.Push("won", Game::CustomLog::CustomLogMessageType::Game);
    facade.Push("bad", Game::CustomLog::CustomLogMessageType::Error);
    facade.Push("plain");
    // Empty text is swallowed, which is why five pushes give four lines.
    facade.Push("");
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0],
              std::make_pair(Engine::LogLevel::Warning,
                             std::string("<color=#73b2ff>[System]</color> <color=#dedede>boot</color>")));
    EXPECT_EQ(out[1].first, Engine::LogLevel::Info);
    EXPECT_EQ(out[1].second, "<color=#75ff78>[Game]</color> <color=#dedede>won</color>");
    EXPECT_EQ(out[2].first, Engine::LogLevel::Error);
    EXPECT_EQ(out[3].second, "<color=#ffe51f>[Debug]</color> <color=#dedede>plain</color>");
    // A type outside the enum prints its number in white instead of failing.
    EXPECT_EQ(Game::CustomLog::Log::Format("x", static_cast<Game::CustomLog::CustomLogMessageType>(9)),
              "<color=#ffffff>[9]</color> <color=#ffffff>x</color>");
}

} // namespace
