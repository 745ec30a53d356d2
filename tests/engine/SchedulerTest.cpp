/*
 * Checks the scheduler and the frame driver in a small world whose clock moves only when a test
 * steps frames, so frame numbers can be compared exactly. A test hands work to the scheduler under
 * a Lifetime: a delayed call, a per-frame routine or a coroutine sequence. Stepping the driver
 * runs what is due, and the callbacks note a frame number or a name in a local log. Ending the
 * Lifetime cancels its work, and the pending count shows when the scheduler has let go of it.
 */
#include "engine/Scheduler.h"

#include "engine/FrameDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Engine::Clock;

namespace {

// The order of the members matters: the scheduler is built on the time, and the driver on both.
// Whatever a test declares after its World is destroyed before it.
struct World {
    Engine::Time time;
    Engine::Scheduler scheduler{time};
    Engine::FrameDriver driver{time, scheduler};
    Engine::Lifetime owner;

    // A frame is 1/120 s, so a 0.25 s wait ends on frame 30 and a 0.5 s delay on frame 60.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            driver.Step(driver.FrameDelta());
    }
};

} // namespace

TEST(Scheduler, DelayedCallRunsOnTheFirstFrameItIsDue) {
    World w;
    std::vector<std::int64_t> ranAt;
    w.scheduler.Delay(w.owner, 0.5f, Clock::Game, [&] { ranAt.push_back(w.time.FrameCount()); });
    // 0.5 s is 60 frames, so 59 is the last count with nothing run. Two more frames go one past
    // the due frame, which also shows that the call runs once.
    w.Frames(59);
    EXPECT_TRUE(ranAt.empty());
    w.Frames(2);
    EXPECT_EQ(ranAt, (std::vector<std::int64_t>{60}));
}

TEST(Scheduler, ZeroOrNegativeDelayRunsAtOnce) {
    World w;
    int n = 0;
    w.scheduler.Delay(w.owner, 0.0f, Clock::Game, [&] { ++n; });
    w.scheduler.Delay(w.owner, -1.0f, Clock::Real, [&] { ++n; });
    // Both calls ran inside Delay itself, with no frame stepped, so a caller must be ready for its
    // callback before Delay returns.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(w.scheduler.PendingCount(), 0u);
}

TEST(Scheduler, TimeScaleStretchesGameDelaysButNotRealOnes) {
    World w;
    std::vector<std::string> order;
    w.time.SetTimeScale(0.0f);
    w.scheduler.Delay(w.owner, 0.1f, Clock::Game, [&] { order.push_back("game"); });
    w.scheduler.Delay(w.owner, 0.1f, Clock::Real, [&] { order.push_back("real"); });
    // 240 frames are 2 s of real time, yet at scale 0 the game clock stands still and the game
    // delay keeps its whole 0.1 s.
    w.Frames(240);
    EXPECT_EQ(order, (std::vector<std::string>{"real"}));
    w.time.SetTimeScale(2.0f);
    w.Frames(6); // 0.05 s of real time = 0.1 s of game time
    EXPECT_EQ(order, (std::vector<std::string>{"real", "game"}));
}

TEST(Scheduler, EndingTheOwnerCancelsCallsRoutinesAndSequences) {
    World w;
    int calls = 0, frames = 0, steps = 0;
    w.scheduler.Delay(w.owner, 0.1f, Clock::Game, [&] { ++calls; });
    w.scheduler.EveryFrame(w.owner, [&] { ++frames; });
    // The lambda captures nothing and takes the counter as a parameter. The lambda object dies at
    // the end of this statement while the sequence lives on, so captures would dangle; parameters
    // are kept in the coroutine frame.
    w.scheduler.Start(w.owner, [](int& s) -> Engine::Task {
        for (;;) {
            ++s;
            co_await Engine::NextFrame();
        }
    }(steps));
    w.Frames(3);
    EXPECT_EQ(frames, 3);
    // One more than the routine: the sequence had already run to its first NextFrame when Start
    // returned.
    EXPECT_EQ(steps, 4);
    w.owner.End();
    // Goes past the 12 frames after which the 0.1 s call was due, so a call that survived its
    // owner would show up.
    w.Frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(w.scheduler.PendingCount(), 0u);
    // The owner can schedule again after it ended.
    w.scheduler.Delay(w.owner, 0.01f, Clock::Game, [&] { ++calls; });
    w.Frames(2);
    EXPECT_EQ(calls, 1);
}

namespace {
// Notes the frame its sequence is freed on.
struct FreedAt {
    const Engine::Time& time;
    std::int64_t& at;
    ~FreedAt() { at = time.FrameCount(); }
};
// The guard lives in the coroutine frame, so its destructor records when the scheduler destroys
// the suspended sequence. 100 s are 12000 frames, so the wait cannot come due in the test.
Engine::Task WaitLong(const Engine::Time& t, std::int64_t& freedAt) {
    FreedAt guard{t, freedAt};
    co_await Engine::Wait(100.0f);
}
} // namespace

// Timed work far from due is still dropped on the first frame after its owner went, whether the
// owner ended, was destroyed, or ended from inside a routine of another owner, and work not yet due
// on either clock stays.
TEST(Scheduler, TimedWorkOfAnEndedOwnerIsDroppedOnTheNextFrameLongBeforeItIsDue) {
    World w;
    std::int64_t endedFreed = -1, destroyedFreed = -1, routineFreed = -1;
    int kept = 0;
    auto destroyed = std::make_unique<Engine::Lifetime>();
    Engine::Lifetime byRoutine, routineOwner;
    w.scheduler.Start(w.owner, WaitLong(w.time, endedFreed));
    w.scheduler.Start(*destroyed, WaitLong(w.time, destroyedFreed));
    w.scheduler.Start(byRoutine, WaitLong(w.time, routineFreed));
    w.scheduler.Delay(routineOwner, 50.0f, Clock::Game, [&] { ++kept; });
    w.scheduler.Delay(routineOwner, 50.0f, Clock::Real, [&] { ++kept; });
    w.Frames(5);
    EXPECT_EQ(w.scheduler.PendingCount(), 5u);

    w.owner.End();
    w.Frames(1);
    EXPECT_EQ(endedFreed, 6);
    destroyed.reset();
    w.Frames(1);
    EXPECT_EQ(destroyedFreed, 7);
    w.scheduler.EveryFrame(routineOwner, [&] { byRoutine.End(); });
    w.Frames(1); // the routine runs after the timed list was looked at: seen on the next frame
    EXPECT_EQ(routineFreed, -1);
    w.Frames(1);
    EXPECT_EQ(routineFreed, 9);
    EXPECT_EQ(w.scheduler.PendingCount(), 3u); // the routine and the two delays
    EXPECT_EQ(kept, 0);
}

namespace {
Engine::Task Child(std::vector<std::string>& log, const Engine::Time& t) {
    log.push_back("child start " + std::to_string(t.FrameCount()));
    co_await Engine::Wait(0.25f);
    log.push_back("child end " + std::to_string(t.FrameCount()));
}
// The wait of 0 runs straight on, so the child starts on frame 0. Its own wait ends on frame 30,
// the parent resumes in that same frame, and NextFrame moves the last line to frame 31.
Engine::Task Parent(std::vector<std::string>& log, const Engine::Time& t) {
    log.push_back("parent " + std::to_string(t.FrameCount()));
    co_await Engine::Wait(0.0f); // no suspension
    co_await Child(log, t);
    co_await Engine::NextFrame();
    log.push_back("parent end " + std::to_string(t.FrameCount()));
}
} // namespace

TEST(Scheduler, SequencesAwaitWaitsFramesAndSubSequences) {
    World w;
    std::vector<std::string> log;
    w.scheduler.Start(w.owner, Parent(log, w.time));
    EXPECT_EQ(log, (std::vector<std::string>{"parent 0", "child start 0"}));
    w.Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"parent 0", "child start 0", "child end 30", "parent end 31"}));
    EXPECT_EQ(w.scheduler.PendingCount(), 0u);
}

TEST(Scheduler, WorkScheduledDuringATickWaitsForTheNextFrame) {
    World w;
    std::vector<std::int64_t> at;
    // 0.01 s is 1.2 frames, so this runs on frame 2. The routine it adds first runs on frame 3,
    // not later in frame 2, and the size check stops the log after frame 4.
    w.scheduler.Delay(w.owner, 0.01f, Clock::Game, [&] {
        at.push_back(w.time.FrameCount());
        w.scheduler.EveryFrame(w.owner, [&] {
            if (at.size() < 3)
                at.push_back(w.time.FrameCount());
        });
    });
    w.Frames(5);
    EXPECT_EQ(at, (std::vector<std::int64_t>{2, 3, 4}));
}

TEST(FrameDriver, PassesRunInOrderAndAdvanceStepsFixedFrames) {
    World w;
    std::vector<std::string> order;
    auto p = w.driver.OnPhysics.Subscribe([&](float) { order.push_back("physics"); });
    auto u = w.driver.OnUpdate.Subscribe([&] { order.push_back("update"); });
    auto l = w.driver.OnLateUpdate.Subscribe([&] { order.push_back("late"); });
    w.scheduler.EveryFrame(w.owner, [&] { order.push_back("routine"); });
    w.Frames(1); // the routine starts on the next frame
    order.clear();
    EXPECT_EQ(w.driver.Advance(1.5f / 120.0f), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"physics", "update", "routine", "late"}));
    EXPECT_EQ(w.driver.Advance(0.6f / 120.0f), 1); // the half frame left over completes one more
    EXPECT_NEAR(w.time.GameTime(), 3.0 / 120.0, 1e-6);
}

TEST(Scheduler, NextFrameFromAnEarlierPassOfTheFrameWaitsForTheNextFrame) {
    World w;
    std::vector<std::int64_t> resumedAt;
    bool started = false;
    auto sub = w.driver.OnUpdate.Subscribe([&] {
        // The sequence is started once, in the update pass of frame 1, before the scheduler's turn
        // in that frame. If NextFrame resumed in that turn, the log would begin with 1, 1.
        if (started)
            return;
        started = true;
        w.scheduler.Start(w.owner, [](std::vector<std::int64_t>& log, const Engine::Time& t) -> Engine::Task {
            log.push_back(t.FrameCount());
            co_await Engine::NextFrame();
            log.push_back(t.FrameCount());
            co_await Engine::NextFrame();
            log.push_back(t.FrameCount());
        }(resumedAt, w.time));
    });
    w.Frames(4);
    EXPECT_EQ(resumedAt, (std::vector<std::int64_t>{1, 2, 3}));
}

namespace {
// Writes into the log when its sequence's frame is destroyed.
struct Goodbye {
    std::vector<std::string>& Log;
    std::string Name;
    ~Goodbye() { Log.push_back(Name + " destroyed"); }
};
// The name is taken by value so that the coroutine frame owns it; a reference to the caller's
// temporary string would dangle after the first suspension.
Engine::Task Looping(std::vector<std::string>& log, std::string name) {
    Goodbye bye{log, name};
    for (;;) {
        log.push_back(name);
        co_await Engine::NextFrame();
    }
}
} // namespace

TEST(Scheduler, FrameWorkRunsInOrderAndAnOwnerEndedMidFrameStopsAtOnce) {
    World w;
    Engine::Lifetime other;
    std::vector<std::string> log;
    w.scheduler.Start(w.owner, Looping(log, "a"));
    w.scheduler.EveryFrame(other, [&] {
        log.push_back("routine");
        if (w.time.FrameCount() == 2) {
            w.owner.End(); // "a" ran before in this frame; "b" after it must not run
            other.End();   // the routine ends itself; it still finishes this call
            log.push_back("routine still here");
        }
    });
    w.scheduler.Start(w.owner, Looping(log, "b"));
    w.scheduler.Delay(w.owner, 0.001f, Clock::Game, [&] { log.push_back("delayed"); });
    EXPECT_EQ(w.scheduler.PendingCount(), 4u);
    // Frame 1 runs the work in the order it was scheduled: a, routine, b, then the delay, which is
    // shorter than a frame. In frame 2 the sequence b is destroyed at its turn instead of resumed,
    // while a has already run and is waiting again.
    w.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "routine", "b", "delayed", "a", "routine",
                                             "routine still here", "b destroyed"}));
    log.clear();
    w.Frames(2);
    // The ended sequence waiting for the next frame is dropped (and its frame destroyed) then.
    EXPECT_EQ(log, (std::vector<std::string>{"a destroyed"}));
    EXPECT_EQ(w.scheduler.PendingCount(), 0u);
}
