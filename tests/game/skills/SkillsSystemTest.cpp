// The skills system's state: opening and losing by count, the reload on game time during a wave
// only, the button's fire and the announcement of every use to the towers of both rows.
#include "SkillsTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace Game::Testing {
namespace {

// Each test gets a fresh bench and the system built on it, raises roster and wave events, presses
// buttons and steps time, then reads the state back. The bench must stay the first member: the two
// references below it are bound from it during construction, and Build hands back a system that
// the bench owns.
class SkillsSystemTest : public ::testing::Test {
protected:
    // Built with the defaults, so the bot is off and the board makes ProbeTower objects, which
    // record the uses they receive.
    SkillsBench bench;
    // Build runs before a test's body, so a record changed inside a test comes too late for this
    // system.
    SkillsSystem& skills = bench.Build();
    TowerRosterEvents& roster = bench.Roster;
};

TEST_F(SkillsSystemTest, StartsClosedWithTheRecordsReloadInRecordOrder) {
    bench.Prayer.ReloadCooldown = 15; // read at construction: the built system keeps 10
    // Asserted rather than expected because the loop below indexes all five entries.
    ASSERT_EQ(skills.Skills().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const SkillState& state = skills.Skills()[i];
        // Position i holds the type with value i, which ties the order of AllSkills in the bench
        // to the order of the enum.
        EXPECT_EQ(state.Config->Type, static_cast<SkillTypes>(i));
        EXPECT_FALSE(state.Data.IsOpen);
        EXPECT_EQ(state.Data.CurrentReloadTimer, 0.0f);
        EXPECT_EQ(state.Data.TotalReloadTimer, 10.0f);
        EXPECT_EQ(state.Data.Towers, 0);
    }
}

TEST_F(SkillsSystemTest, AnOpenSkillIsNotCountedAgainSoTheFirstLossClosesIt) {
    int updates = 0;
    auto watch = skills.OnUpdateSkillsState.Subscribe([&](const SkillsMap&) { ++updates; });

    // Two Monks and a Hydra carrying the same skill all open it at one wave start.
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    roster.HydraTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    EXPECT_TRUE(skills.IsOpen(SkillTypes::Prayer));
    // Three openings leave the count at 1, because an opening counts only while the skill is
    // closed.
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 1);
    EXPECT_FALSE(skills.IsOpen(SkillTypes::Blessing));
    // Every opening announces the state, including the two that did not raise the count.
    EXPECT_EQ(updates, 3);

    roster.MonkTowerOnLostSkill.Raise(SkillTypes::Prayer);
    EXPECT_FALSE(skills.IsOpen(SkillTypes::Prayer));
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 0);

    // A loss of a closed skill changes nothing, the count never goes below 0.
    roster.HydraTowerOnLostSkill.Raise(SkillTypes::Prayer);
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 0);
    // Three openings and two losses make 5: the loss of the already closed skill is announced too,
    // although the count stays at 0.
    EXPECT_EQ(updates, 5);

    // The next wave start opens it again.
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    EXPECT_TRUE(skills.IsReady(SkillTypes::Prayer));
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 1);
}

// Runs all 25 pairings of five tower classes and five skills. Each round ends with the skill
// closed again, so the next class cannot pass on a skill left open by the one before it.
TEST_F(SkillsSystemTest, EveryClassOfSkillTowerReachesTheSkillItNames) {
    // Holds references so that Raise goes to the roster's own events, the ones the system was
    // linked to.
    struct Pair {
        Engine::Event<SkillTypes>& Open;
        Engine::Event<SkillTypes>& Lost;
    };
    const Pair pairs[] = {{roster.DynamiteTowerOnOpenSkill, roster.DynamiteTowerOnLostSkill},
                          {roster.HydraTowerOnOpenSkill, roster.HydraTowerOnLostSkill},
                          {roster.MonkTowerOnOpenSkill, roster.MonkTowerOnLostSkill},
                          {roster.SnakeTowerOnOpenSkill, roster.SnakeTowerOnLostSkill},
                          {roster.StargazerTowerOnOpenSkill, roster.StargazerTowerOnLostSkill}};
    for (const Pair& pair : pairs) {
        for (int t = 0; t < 5; ++t) {
            const auto type = static_cast<SkillTypes>(t);
            pair.Open.Raise(type);
            EXPECT_TRUE(skills.IsOpen(type));
            pair.Lost.Raise(type);
            EXPECT_FALSE(skills.IsOpen(type));
        }
    }
}

// No time is stepped between the click and the loss, so the drop of the timer from 10 to 0 can
// only come from the loss itself.
TEST_F(SkillsSystemTest, LosingASkillWhileReloadingLeavesItClosedAndReady) {
    roster.DynamiteTowerOnOpenSkill.Raise(SkillTypes::Explosion);
    bench.Foreign.StartWave.Raise();
    skills.OnSkillButtonClick(SkillTypes::Explosion);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Explosion), 10.0f);
    roster.DynamiteTowerOnLostSkill.Raise(SkillTypes::Explosion);
    EXPECT_FALSE(skills.IsOpen(SkillTypes::Explosion));
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Explosion), 0.0f);
}

TEST_F(SkillsSystemTest, ReloadsOnGameTimeOnlyDuringAWave) {
    // Opens all five at once, as the later steps fire both Prayer and Blessing.
    for (int t = 0; t < 5; ++t)
        roster.MonkTowerOnOpenSkill.Raise(static_cast<SkillTypes>(t));

    // Fired between waves: the reload waits for a wave, and the wave's start makes it ready.
    skills.OnSkillButtonClick(SkillTypes::Prayer);
    bench.Seconds(5.0f);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Prayer), 10.0f);
    EXPECT_FALSE(skills.IsReloadLoopRunning());
    bench.Foreign.StartWave.Raise();
    EXPECT_TRUE(skills.IsReady(SkillTypes::Prayer));
    // The loop runs for the whole wave, even at this moment when no skill is reloading.
    EXPECT_TRUE(skills.IsReloadLoopRunning());

    skills.OnSkillButtonClick(SkillTypes::Prayer);
    bench.Seconds(4.0f);
    // 10 - 4 = 6. The tolerance covers the rounding of the summed frame times and a step or two of
    // error, as one frame at 120 per second is about 0.008 s.
    EXPECT_NEAR(skills.CurrentReloadTimer(SkillTypes::Prayer), 6.0f, 0.02f);
    // Half speed: 4 s of real time are 2 s of the battle's time.
    bench.Battle.Time.SetTimeScale(0.5f);
    bench.Seconds(4.0f);
    EXPECT_NEAR(skills.CurrentReloadTimer(SkillTypes::Prayer), 4.0f, 0.02f);
    // Frozen time stops the reload.
    bench.Battle.Time.SetTimeScale(0.0f);
    bench.Seconds(2.0f);
    EXPECT_NEAR(skills.CurrentReloadTimer(SkillTypes::Prayer), 4.0f, 0.02f);
    bench.Battle.Time.SetTimeScale(1.0f);
    // The timer stands near 4.0, so 3.9 s leaves about 0.1 and the next 0.2 s carries it past the
    // end. Stopping on both sides of the end keeps the check clear of frame rounding.
    bench.Seconds(3.9f);
    EXPECT_FALSE(skills.IsReady(SkillTypes::Prayer));
    bench.Seconds(0.2f);
    EXPECT_TRUE(skills.IsReady(SkillTypes::Prayer));
    // The last step overshoots the end, yet the timer must read exactly 0 and not a small negative
    // number.
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Prayer), 0.0f);

    // Fired 4 s before the wave ends: ready again at once, and nothing runs until the next wave.
    skills.OnSkillButtonClick(SkillTypes::Blessing);
    bench.Seconds(4.0f);
    bench.Foreign.FinishWave.Raise(true);
    EXPECT_FALSE(skills.IsReloadLoopRunning());
    EXPECT_TRUE(skills.IsReady(SkillTypes::Blessing));
    // The wave is over, so this click sets the timer to 10 and the 3 s that follow take nothing
    // off it. The next StartWave clears it.
    skills.OnSkillButtonClick(SkillTypes::Blessing);
    bench.Seconds(3.0f);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Blessing), 10.0f);
    bench.Foreign.StartWave.Raise();
    EXPECT_TRUE(skills.IsReady(SkillTypes::Blessing));
}

// The click itself does not ask whether the skill is open: it sets the timer to 10. The reload
// loop then passes over the closed skill, so 2 s of a running wave leave it at 10.
TEST_F(SkillsSystemTest, AClosedSkillFiredAnywayDoesNotReload) {
    bench.Foreign.StartWave.Raise();
    skills.OnSkillButtonClick(SkillTypes::Explosion);
    bench.Seconds(2.0f);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Explosion), 10.0f);
    EXPECT_FALSE(skills.IsReady(SkillTypes::Explosion));
    // A lost wave clears the timers just as a won one does, closed skills included.
    bench.Foreign.FinishWave.Raise(false);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Explosion), 0.0f);
}

TEST_F(SkillsSystemTest, TheLevelsEndStopsTheReload) {
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    bench.Foreign.StartWave.Raise();
    skills.OnSkillButtonClick(SkillTypes::Prayer);
    // Raised before any frame has run, so the timer is still full here and the 0 read at the end
    // of the test comes from this event, not from the reload.
    bench.LevelFinished.Raise(GameOverType::Win);
    EXPECT_FALSE(skills.IsReloadLoopRunning());
    int updates = 0;
    // Subscribed only after the level's end, so the count covers just the second that follows and
    // must stay at 0.
    auto watch = skills.OnUpdateSkillsState.Subscribe([&](const SkillsMap&) { ++updates; });
    bench.Seconds(1.0f);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Prayer), 0.0f);
}

TEST_F(SkillsSystemTest, TheStateIsAnnouncedOnEachFrameOfAWaveThatChangedIt) {
    int updates = 0;
    // Starts at a value no timer shows, so a handler that was never called cannot look like a
    // reading of 0.
    float lastShown = -1.0f;
    auto watch = skills.OnUpdateSkillsState.Subscribe([&](const SkillsMap& map) {
        // Subscribers get the system's live map by reference, not a copy made for the
        // announcement.
        EXPECT_EQ(&map, &skills.Skills());
        lastShown = skills.CurrentReloadTimer(SkillTypes::Prayer);
        ++updates;
    });
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    bench.Foreign.StartWave.Raise();
    // Later checks count from this baseline, so they do not depend on how many announcements the
    // opening and the wave's start make.
    const int atStart = updates;
    EXPECT_GE(atStart, 1);
    // Ready and nothing reloading: the buttons already show it.
    bench.Seconds(0.5f);
    EXPECT_EQ(updates, atStart);

    // A fire announces nothing by itself; every frame of the reload that follows does, the last
    // one showing it ready, and then the announcements stop again.
    skills.OnSkillButtonClick(SkillTypes::Prayer);
    EXPECT_EQ(updates, atStart);
    bench.Seconds(0.5f);
    // The bench steps 120 frames per second, so 0.5 s gives 60 frames and one announcement for
    // each.
    EXPECT_EQ(updates - atStart, 60);
    // The handler read the timer during the announcement. Equality with the value read now shows
    // that the timer is moved first and announced afterwards.
    EXPECT_EQ(lastShown, skills.CurrentReloadTimer(SkillTypes::Prayer));
    // About 9.5 s of the reload remain, so 10 s runs past its end and leaves some idle frames
    // after it.
    bench.Seconds(10.0f);
    EXPECT_EQ(lastShown, 0.0f);
    const int whenReady = updates;
    bench.Seconds(0.5f);
    EXPECT_EQ(updates, whenReady);
}

// AnyReady is kept as the states change rather than looked up; it must follow every kind of change.
TEST_F(SkillsSystemTest, AnyReadyFollowsEveryChangeOfTheStates) {
    // Works the answer out afresh from the states, as the reference for the value the system
    // keeps.
    auto anyReadyLookedUp = [&] {
        for (const SkillState& state : skills.Skills())
            if (state.Data.IsReady())
                return true;
        return false;
    };
    struct Step {
        const char* Name;
        std::function<void()> Do;
        bool Expected;
    };
    // The steps build on each other: each starts from the state the one before left behind, so
    // their order matters. Half the reload is 5 of 10 s, and the further 5.5 s brings the total to
    // 10.5, just past the end.
    const std::vector<Step> steps{
        {"all closed at the start", [] {}, false},
        {"a tower opens one", [&] { roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer); }, true},
        {"the wave starts", [&] { bench.Foreign.StartWave.Raise(); }, true},
        {"fired", [&] { skills.OnSkillButtonClick(SkillTypes::Prayer); }, false},
        {"half the reload", [&] { bench.Seconds(5.0f); }, false},
        {"the reload ends", [&] { bench.Seconds(5.5f); }, true},
        {"fired again", [&] { skills.OnSkillButtonClick(SkillTypes::Prayer); }, false},
        {"the wave ends and resets it", [&] { bench.Foreign.FinishWave.Raise(true); }, true},
        {"its tower is lost", [&] { roster.MonkTowerOnLostSkill.Raise(SkillTypes::Prayer); }, false},
    };
    for (const Step& step : steps) {
        // Puts the step's name into any failure message, as the checks below are shared by all the
        // steps.
        SCOPED_TRACE(step.Name);
        step.Do();
        // The first check compares with the table and the second with the states, so a kept flag
        // that drifts and a wrong expectation can be told apart.
        EXPECT_EQ(skills.AnyReady(), step.Expected);
        EXPECT_EQ(skills.AnyReady(), anyReadyLookedUp());
    }
}

TEST_F(SkillsSystemTest, EveryUseReachesEveryActiveTowerOfBothRowsEvenWithoutTargets) {
    ProbeTower* player = bench.Place(TowerTypes::Ladder, 0);
    ProbeTower* bot = bench.Place(TowerTypes::Squire, 2, true);
    ProbeTower* dead = bench.Place(TowerTypes::Ladder, 1);
    // Attack 1000 against the 20 health that Place gives by default kills the tower in a single
    // exchange.
    TestCharacter killer({.Base = 1, .Attack = 1000});
    dead->Fight(killer); // its slot hides it
    ASSERT_FALSE(dead->IsActive());

    std::vector<SkillTypes> announced;
    auto watch = skills.OnUseSkill.Subscribe([&](SkillTypes type) { announced.push_back(type); });
    roster.StargazerTowerOnOpenSkill.Raise(SkillTypes::Blessing);
    bench.Foreign.StartWave.Raise();
    skills.OnSkillButtonClick(SkillTypes::Blessing); // no Stargazer stands
    // PoisonCloud was never opened. UseSkill asks for no open skill and still reaches the towers.
    skills.UseSkill(bench.PoisonCloud);

    const std::vector<SkillTypes> expected{SkillTypes::Blessing, SkillTypes::PoisonCloud};
    EXPECT_EQ(announced, expected);
    // Comparing whole vectors checks the order of the uses and that none arrives twice.
    EXPECT_EQ(player->Uses, expected);
    EXPECT_EQ(bot->Uses, expected);
    EXPECT_EQ(bench.RoyalTower()->Uses, expected);
    EXPECT_TRUE(dead->Uses.empty());
    // The button started the reload; a direct use does not.
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::Blessing), 10.0f);
    EXPECT_EQ(skills.CurrentReloadTimer(SkillTypes::PoisonCloud), 0.0f);
}

TEST_F(SkillsSystemTest, AnInactiveSystemHearsNothing) {
    skills.SetActive(false);
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    bench.Foreign.StartWave.Raise();
    EXPECT_FALSE(skills.IsOpen(SkillTypes::Prayer));
    EXPECT_FALSE(skills.IsReloadLoopRunning());
    skills.SetActive(true);
    // Raised again because the first opening came while the system was inactive and was missed.
    roster.MonkTowerOnOpenSkill.Raise(SkillTypes::Prayer);
    EXPECT_TRUE(skills.IsOpen(SkillTypes::Prayer));
}

TEST_F(SkillsSystemTest, ARecordOfTheWrongKindIsLoggedAndOnlyAnnounced) {
    std::vector<std::string> errors;
    bench.Battle.Log.SetSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error)
            errors.emplace_back(line);
    });
    bench.Place(TowerTypes::Monk, 0);
    ProbeTower* right = bench.Place(TowerTypes::Ladder, 1);
    // The base record says Prayer in its Type but is not a PrayerSkillSettingsSO, so it lacks the
    // settings that skill acts with.
    SkillSettingsSO plain;
    plain.Type = SkillTypes::Prayer;
    plain.TargetTowerType = TowerTypes::Monk;
    skills.UseSkill(plain);
    // The Ladder stands next to the Monk and gains no health, so the skill's effect was skipped.
    EXPECT_EQ(right->BasePermanentHealth(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "SkillsSystem: the record of Prayer does not carry that skill's settings");
    EXPECT_EQ(right->Uses, std::vector<SkillTypes>{SkillTypes::Prayer});
}

TEST_F(SkillsSystemTest, FiringATypeTheBattleLacksDoesNothing) {
    // True although Explosion is closed: the result tells whether the battle has the skill, not
    // whether it was open.
    EXPECT_TRUE(skills.OnSkillButtonClick(SkillTypes::Explosion));
    std::vector<const SkillSettingsSO*> none;
    // This second system shares the bench's board, fight and wave events but has no records and no
    // tower events.
    SkillsSystem empty(bench.Battle.Context, SkillsSystemLinks{none,
                                                               *bench.Board,
                                                               *bench.Fight,
                                                               bench.Foreign.StartWave,
                                                               bench.Foreign.FinishWave,
                                                               bench.LevelFinished,
                                                               {}});
    int uses = 0;
    auto watch = empty.OnUseSkill.Subscribe([&](SkillTypes) { ++uses; });
    EXPECT_FALSE(empty.OnSkillButtonClick(SkillTypes::Explosion));
    // Callers must expect null for a type without a record.
    EXPECT_EQ(empty.GetSkillData(SkillTypes::Explosion), nullptr);
    EXPECT_EQ(uses, 0);
}

} // namespace
} // namespace Game::Testing
