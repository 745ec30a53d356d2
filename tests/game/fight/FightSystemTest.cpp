/*
 * Runs waves through the fight system on the bench's two straight paths and checks what comes out.
 * StartWave spawns one copy of the wave for the player and, while the bot is enabled, one for the
 * bot. Stepping frames walks the enemies into towers, where exchanges remove enemies, fell the
 * Royal tower or end the wave. Coefficients, towers and the bot switch are set before StartWave,
 * because spawning and walking depend on them. Ends of waves gather in Finishes, and some tests
 * call ProccessFight or strike an enemy directly to skip the walk.
 */
#include "FightTestSupport.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/BossEnemy.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace Game {
namespace {

using Testing::FightBench;
using Testing::TestCharacter;

// FightBench is a base, so Fight is already built when the constructor subscribes to it, and it is
// destroyed after the subscription held here.
class FightSystemTest : public ::testing::Test, protected FightBench {
protected:
    FightSystemTest() {
        _finish = Fight.OnFinishWave.Subscribe([this](bool success, bool byPlayer) {
            Finishes.push_back({success, byPlayer, Battle.Time.GameTime()});
        });
    }

    // One end of a wave, recorded inside the event, so a test can read it right after the blow
    // that caused it, without stepping a frame.
    struct Finish {
        bool Success;
        // True when an enemy on the player's path felled the Royal tower; a won wave reports
        // false.
        bool LoseByPlayerEnemy;
        // Game time, not real time, so it can be compared with the delays in the fight settings at
        // any time scale.
        double At;
    };
    std::vector<Finish> Finishes;
    // Declared after Finishes, so it is destroyed before the vector its handler writes to.
    Engine::Subscription _finish;
};

// --- Spawning

TEST_F(FightSystemTest, EachSideScalesItsCopyAndTheWaveDataKeepsItsValues) {
    Battle.PlayerUpgrades.SetDecreaseEnemyStatsCoefficient(0.8f);
    Battle.BotUpgrades.SetDecreaseEnemyStatsCoefficient(0.5f);
    const WaveData wave = Wave(Plain, {{11, 7}});

    Fight.StartWave(wave);

    ASSERT_EQ(Fight.PlayerEnemies().size(), 1u);
    ASSERT_EQ(Fight.BotEnemies().size(), 1u);
    // Scaled stats are cut down to whole numbers, not rounded: 11 * 0.8 = 8.8 gives 8 and 7 * 0.8
    // = 5.6 gives 5. On the bot's side 5.5 gives 5 and 3.5 gives 3.
    EXPECT_EQ(Fight.PlayerEnemies()[0]->Health(), 8);
    EXPECT_EQ(Fight.PlayerEnemies()[0]->Attack(), 5);
    EXPECT_EQ(Fight.BotEnemies()[0]->Health(), 5);
    EXPECT_EQ(Fight.BotEnemies()[0]->Attack(), 3);
    // Both sides scale from the same wave data, so writing a scaled value back would shrink the
    // other side's enemies as well.
    EXPECT_EQ(wave.Enemies[0].Health, 11);
    EXPECT_EQ(wave.Enemies[0].Attack, 7);
}

TEST_F(FightSystemTest, ACoefficientBelowZeroLeavesTheEnemiesAtZeroNotNegative) {
    Battle.PlayerUpgrades.SetDecreaseEnemyStatsCoefficient(-2.0f);
    Fight.StartWave(Wave(Plain, {{11, 7}}));
    ASSERT_EQ(Fight.PlayerEnemies().size(), 1u);
    // 11 * -2 would be -22; the result is held at 0, and the enemy is still spawned and listed.
    EXPECT_EQ(Fight.PlayerEnemies()[0]->BaseHealthLayer(), 0);
    EXPECT_EQ(Fight.PlayerEnemies()[0]->BaseAttack(), 0);
    // The coefficient belongs to one side, so the bot's copy keeps its full 11.
    EXPECT_EQ(Fight.BotEnemies()[0]->Health(), 11);
}

TEST_F(FightSystemTest, StartPositionsFollowTheSpawnNumber) {
    // Thirteen enemies are enough to run past the start of the path, which the last two need.
    std::vector<std::pair<int, int>> stats(13, {10, 1});
    Fight.StartWave(Wave(Plain, stats));
    Step(7); // the start position is applied 0.05 s after spawning; at most one frame of walking since

    // The front enemy stands at 14.5; enemy i after it stands at 1.4 * (10 - i), so number 1 is at
    // 12.6 and number 10 at 0. Numbers 11 and 12 would come out at -1.4 and -2.8 and are held at
    // 0.
    const float expected[] = {14.5f, 12.6f, 11.2f, 9.8f, 8.4f, 7.0f, 5.6f,
                              4.2f,  2.8f,  1.4f,  0.0f, 0.0f, 0.0f};
    for (bool bot : {false, true}) {
        const auto& list = bot ? Fight.BotEnemies() : Fight.PlayerEnemies();
        ASSERT_EQ(list.size(), 13u);
        for (std::size_t i = 0; i < 13; ++i)
            EXPECT_NEAR(list[i]->Follower().Distance(), expected[i], 0.01f)
                << "enemy " << i << " bot " << bot;
    }
}

TEST_F(FightSystemTest, DisabledBotLeavesTheBotPathEmptyAllWave) {
    Bot.SetEnabled(false);
    // An attack of 50 kills a 10-health enemy in one blow, so the player's side clears quickly.
    Place(false, 20.0f, 100, 50);
    Fight.StartWave(Wave(Plain, {{10, 1}, {10, 1}}));
    EXPECT_EQ(Fight.PlayerEnemies().size(), 2u);
    EXPECT_TRUE(Fight.BotEnemies().empty());

    // With no bot copies to wait for, the player's two kills alone end the wave.
    ASSERT_TRUE(RunUntil([&] { return !Finishes.empty(); }));
    EXPECT_TRUE(Fight.SpawnedEnemies(true).empty());
    EXPECT_TRUE(Finishes[0].Success);
}

TEST_F(FightSystemTest, OneEnemyWaveNeedsBothPathCopiesDead) {
    Place(false, 20.0f, 100, 50);
    Place(true, 20.0f, 100, 0); // the bot's tower cannot kill
    Fight.StartWave(Wave(Plain, {{10, 1}}));

    ASSERT_TRUE(RunUntil([&] { return Fight.PlayerEnemies().empty(); }));
    // Two more seconds give a wrongly early finish time to show up.
    Step(240);
    EXPECT_TRUE(Finishes.empty());
    EXPECT_TRUE(Fight.IsFightActive());

    // Finish the bot's copy by a blow from no tower, as a skill would.
    TestCharacter skill({.Base = 1, .Attack = 100});
    // The finish is raised inside this call, so it is checked without stepping a frame.
    Fight.BotEnemies()[0]->Fight(skill);
    ASSERT_EQ(Finishes.size(), 1u);
    EXPECT_TRUE(Finishes[0].Success);
    EXPECT_FALSE(Fight.IsFightActive());
}

TEST_F(FightSystemTest, SecondStartWaveWhileFightingIsIgnored) {
    Fight.StartWave(Wave(Plain, {{10, 1}}));
    // Three enemies against one make the two possible mistakes visible: replacing the wave would
    // give 3, adding to it 4.
    Fight.StartWave(Wave(Plain, {{10, 1}, {10, 1}, {10, 1}}));
    EXPECT_EQ(Fight.PlayerEnemies().size(), 1u);
    EXPECT_EQ(Fight.SpawnedEnemies(false).size(), 1u);
}

// --- The charge loop

TEST_F(FightSystemTest, FrontEnemyChargesOncePerFrameAfterTheStartDelay) {
    Fight.StartWave(Wave(Plain, {{10, 1}, {10, 1}, {10, 1}}));
    const auto& list = Fight.PlayerEnemies();
    // Only the enemy at the front shows its stats; the panel passes to the next one when the front
    // enemy charges.
    EXPECT_TRUE(list[0]->View().IsStatPanelShown);
    EXPECT_FALSE(list[1]->View().IsStatPanelShown);

    // 3 s of walking at the default speed.
    Step(359);
    // 359 frames are 2.99 s, one frame short of the start delay.
    EXPECT_FLOAT_EQ(list[0]->Follower().Speed(), Battle.FightSettings.DefaultEnemySpeed);
    EXPECT_FLOAT_EQ(list[1]->Follower().Speed(), Battle.FightSettings.DefaultEnemySpeed);

    // Two frames cross the 3 s mark without relying on which exact frame the charge begins.
    Step(2);
    // Taken as a baseline because one or two speed increases may already have happened by now; the
    // later check counts only the ten frames after it.
    const float afterFirst = list[0]->Follower().Speed();
    EXPECT_GT(afterFirst, Battle.FightSettings.DefaultEnemySpeed);
    EXPECT_TRUE(list[1]->View().IsStatPanelShown);
    // When the front enemy charges, the second one steps forward at its own speed while the third
    // keeps walking as before.
    EXPECT_FLOAT_EQ(list[1]->Follower().Speed(), Battle.FightSettings.StepForwardEnemySpeed);
    EXPECT_FALSE(list[2]->View().IsStatPanelShown);
    EXPECT_FLOAT_EQ(list[2]->Follower().Speed(), Battle.FightSettings.DefaultEnemySpeed);

    Step(10);
    EXPECT_NEAR(list[0]->Follower().Speed(), afterFirst + 10 * Battle.FightSettings.ChangeEnemySpeedDelta,
                1e-4f);
    // The step forward lasts its duration, then the default speed again.
    Step(60);
    // 70 frames, about 0.58 s, have passed since the step forward was first seen.
    EXPECT_FLOAT_EQ(list[1]->Follower().Speed(), Battle.FightSettings.DefaultEnemySpeed);
}

// --- One exchange

struct ExchangeCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* Name;
    // A poison of 0 means that AddPoison is not called at all.
    int TowerHealth, TowerAttack, TowerPoison;
    int EnemyHealth, EnemyAttack;
    bool AttackEqualsHpBoss;
    int ExpectTowerHealth, ExpectEnemyHealth;
    // True also means the enemy survives and stays listed; false means it dies, stops and leaves
    // the list.
    bool ExpectRecoil;
    // GoogleTest prints the parameter with this operator; without it a failure would show the raw
    // bytes of the struct.
    friend std::ostream& operator<<(std::ostream& os, const ExchangeCase& c) { return os << c.Name; }
};

// Adds only the parameter interface, since the fixture already derives from ::testing::Test and
// TestWithParam would bring in a second Test base.
class ExchangeTest : public FightSystemTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeTest, TowerTakesTheBlowFirstThenStrikesWithItsAttackAfterIt) {
    const ExchangeCase& c = GetParam();
    EnemySettingsSO boss;
    boss.Prefab.IsBossEnemy = true;
    boss.Prefab.EffectTypes = BossEffectTypes::AttackEqualsHP;
    Bot.SetEnabled(false);
    // At 29 the tower is far from the enemy's start at 14.5, so no exchange happens before the
    // direct call below.
    Tower& tower = Place(false, 29.0f, c.TowerHealth, c.TowerAttack);
    if (c.TowerPoison > 0)
        tower.AddPoison(c.TowerPoison);
    // Wave keeps a pointer to the settings; both choices are named objects, so it never points at
    // a temporary.
    Fight.StartWave(Wave(c.AttackEqualsHpBoss ? boss : Plain, {{c.EnemyHealth, c.EnemyAttack}}));
    // Taken before the exchange, because a dead enemy leaves the list and index 0 would then not
    // exist.
    Enemy& enemy = *Fight.PlayerEnemies()[0];
    // Lets the delayed start position be applied before the exchange, so that it cannot interfere
    // with the speeds checked afterwards.
    Step(7);

    std::vector<std::string> order;
    auto towerHit = Battle.Events.TowerOnHit.Subscribe(
        [&](Engine::Vec3, int amount) { order.push_back("tower hit " + std::to_string(amount)); });
    auto enemyHit = Battle.Events.EnemyOnHit.Subscribe([&](DamageTypes, Engine::Vec3, int amount) {
        order.push_back("enemy hit " + std::to_string(amount));
    });
    Fight.ProccessFight(enemy, tower);

    EXPECT_EQ(tower.Health(), c.ExpectTowerHealth);
    EXPECT_EQ(enemy.Health(), c.ExpectEnemyHealth);
    // Exactly one hit each way, even when the first blow kills the tower.
    ASSERT_EQ(order.size(), 2u);
    // rfind with position 0 tests for a prefix, so only the order matters here and not the
    // amounts.
    EXPECT_EQ(order[0].rfind("tower hit", 0), 0u) << order[0];
    EXPECT_EQ(order[1].rfind("enemy hit", 0), 0u) << order[1];
    if (c.ExpectRecoil) {
        // Recoil is a negative speed: the enemy keeps following the path, but backwards.
        EXPECT_FLOAT_EQ(enemy.Follower().Speed(), -Battle.FightSettings.MaximumEnemySpeed);
        EXPECT_TRUE(enemy.Follower().IsFollowing());
        EXPECT_EQ(Fight.PlayerEnemies().size(), 1u);
    } else {
        EXPECT_FLOAT_EQ(enemy.Follower().Speed(), 0.0f);
        EXPECT_FALSE(enemy.Follower().IsFollowing());
        EXPECT_TRUE(Fight.PlayerEnemies().empty());
    }
}

// Each result follows from the tower being hit first. EnemyRecoils: 20 - 3 = 17, then 10 - 2 = 8.
// EnemyStrikesBeforeItIsHurt: 50 - 10 = 40, then 30 - 12 = 18; the other order would hit with 18
// and leave the tower 32. DeadTowerStrikesWithoutPoison: 5 - (2 + 3) = 0, then 10 - 5 = 5; with
// the poison still on it would be 10 - 2 = 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeTest,
    ::testing::Values(
        // The tower dies and still strikes back; the enemy dies without recoil.
        ExchangeCase{"BothDie", 5, 4, 0, 3, 5, false, 0, 0, false},
        ExchangeCase{"EnemyRecoils", 20, 2, 0, 10, 3, false, 17, 8, true},
        // The boss's attack becomes its health after the tower's blow: the tower took the attack before.
        ExchangeCase{"EnemyStrikesBeforeItIsHurt", 50, 12, 0, 30, 10, true, 40, 18, true},
        // Poison 3 takes 3 off the tower's attack and adds 3 to its hurt; its death clears the poison,
        // so it strikes with its full attack of 5.
        ExchangeCase{"DeadTowerStrikesWithoutPoison", 5, 5, 3, 10, 2, false, 0, 5, true}),
    [](const auto& p) { return std::string(p.param.Name); });

// --- The end of a wave

TEST_F(FightSystemTest, WonWaveEndsInsideTheKillingExchangeAndScoresThePlayer) {
    Bot.SetEnabled(false);
    Place(false, 20.0f, 100, 50);
    // Starting from 4 tells adding a point apart from setting the score to 1.
    Battle.Save.PlayerData->LeaderboardValue = 4;
    std::vector<std::string> order;
    auto death = Battle.Events.EnemyOnDeath.Subscribe([&](Enemy&, Tower*) { order.push_back("death"); });
    auto finish = Fight.OnFinishWave.Subscribe([&](bool, bool) { order.push_back("finish"); });
    // Runs after the fight system's handler, once the whole exchange is done.
    auto fought =
        Battle.Events.EnemyOnFight.Subscribe([&](Enemy&, Tower&) { order.push_back("exchange done"); });

    Fight.StartWave(Wave(Plain, {{10, 1}}));
    ASSERT_TRUE(RunUntil([&] { return !Finishes.empty(); }));

    // The wave is already finished when this test's death handler runs, and both come before the
    // exchange is reported as done. Handlers of EnemyOnDeath must therefore expect the wave to be
    // over.
    EXPECT_EQ(order, (std::vector<std::string>{"finish", "death", "exchange done"}));
    EXPECT_TRUE(Finishes[0].Success);
    EXPECT_FALSE(Finishes[0].LoseByPlayerEnemy);
    EXPECT_EQ(Battle.Save.PlayerData->LeaderboardValue, 5);
}

TEST_F(FightSystemTest, KillsByABotTowerOrByNoTowerScoreNothing) {
    Place(false, 20.0f, 100, 50);
    Place(true, 20.0f, 100, 50);
    Fight.StartWave(Wave(Plain, {{10, 1}, {10, 1}}));
    TestCharacter skill({.Base = 1, .Attack = 100});
    // Leaves the player's tower one enemy of its own, so four enemies die in all but only one
    // death can score.
    Fight.PlayerEnemies()[1]->Fight(skill); // never met a tower

    ASSERT_TRUE(RunUntil([&] { return !Finishes.empty(); }));
    EXPECT_TRUE(Finishes[0].Success);
    // One kill by the player's tower; the bot's kills and the skill's do not count.
    EXPECT_EQ(Battle.Save.PlayerData->LeaderboardValue, 1);
}

TEST_F(FightSystemTest, RepeatedDeathIsRemovedOnceAndTheWaveFinishesOnce) {
    Bot.SetEnabled(false);
    Fight.StartWave(Wave(Plain, {{10, 1}, {10, 1}}));
    // Index 0 means another enemy once this one is removed, so the reference is kept for the
    // repeated blows.
    Enemy& first = *Fight.PlayerEnemies()[0];
    TestCharacter skill({.Base = 1, .Attack = 100});
    first.Fight(skill);
    first.Fight(skill);
    EXPECT_EQ(Fight.PlayerEnemies().size(), 1u);
    // If deaths were merely counted, the two blows on the same enemy would add up to the wave's
    // two enemies and end it here.
    EXPECT_TRUE(Finishes.empty());
    Fight.PlayerEnemies()[0]->Fight(skill);
    // A blow on a dead enemy after the end must not raise a second finish.
    first.Fight(skill);
    EXPECT_EQ(Finishes.size(), 1u);
}

struct RoyalFallCase {
    const char* Name;
    // Picks the side that reaches the Royal tower: the player's enemies are held back by a tower,
    // or the bot's side is switched off.
    bool ByBotEnemy;
    float TimeScale;
    friend std::ostream& operator<<(std::ostream& os, const RoyalFallCase& c) { return os << c.Name; }
};

class RoyalFallTest : public FightSystemTest, public ::testing::WithParamInterface<RoyalFallCase> {};

TEST_P(RoyalFallTest, EnemiesStopAfterTheFirstDelayAndTheWaveFailsAfterTheSecond) {
    const RoyalFallCase& c = GetParam();
    Battle.Time.SetTimeScale(c.TimeScale);
    // One health falls to the first blow of 5, and an attack of 0 keeps every enemy alive, so the
    // count can be compared later.
    PlaceRoyal(25.0f, 1, 0);
    if (c.ByBotEnemy)
        Place(false, 20.0f, 1000000, 0); // holds the player's enemies forever
    else
        Bot.SetEnabled(false);
    // Game time does not go below zero, so -1 marks a tower that has not fallen yet.
    double fellAt = -1.0, fellAtReal = -1.0;
    auto fell = OnRoyalTowerDeath.Subscribe([&](CombatCharacter*) {
        fellAt = Battle.Time.GameTime();
        fellAtReal = Battle.Time.RealTime();
    });

    Fight.StartWave(Wave(Plain, {{50, 5}, {50, 5}}));
    // Copied straight after spawning, because the live lists are empty once the wave ends and the
    // enemies are still checked then.
    const std::vector<Enemy*> all = [&] {
        auto v = Fight.SpawnedEnemies(false);
        for (Enemy* e : Fight.SpawnedEnemies(true))
            v.push_back(e);
        return v;
    }();
    ASSERT_TRUE(RunUntil([&] { return fellAt >= 0.0; }));

    // Both delays count from the fall itself, not one after the other.
    const float stop = Battle.FightSettings.DelayToStopEnemiesOnDefeatRoyalTower;
    const float finish = Battle.FightSettings.DelayToFinishWaveOnDefeatRoyalTower;
    // Checks from 0.02 s before the stop to 0.01 s after it bracket the moment, so stopping too
    // early fails as well as too late.
    ASSERT_TRUE(RunUntil([&] { return Battle.Time.GameTime() >= fellAt + stop - 0.02; }));
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](Enemy* e) { return e->Follower().IsFollowing(); }));
    ASSERT_TRUE(RunUntil([&] { return Battle.Time.GameTime() >= fellAt + stop + 0.01; }));
    for (Enemy* e : Fight.PlayerEnemies())
        EXPECT_FALSE(e->Follower().IsFollowing());
    for (Enemy* e : Fight.BotEnemies())
        EXPECT_FALSE(e->Follower().IsFollowing());
    EXPECT_TRUE(Finishes.empty());
    // Stopping only halts the enemies; they stay in the lists until the wave finishes.
    EXPECT_EQ(Fight.PlayerEnemies().size() + Fight.BotEnemies().size(), all.size());

    ASSERT_TRUE(RunUntil([&] { return !Finishes.empty(); }));
    ASSERT_EQ(Finishes.size(), 1u);
    EXPECT_FALSE(Finishes[0].Success);
    EXPECT_EQ(Finishes[0].LoseByPlayerEnemy, !c.ByBotEnemy);
    // The delays run on game time: a slower battle takes longer in real time.
    EXPECT_NEAR(Finishes[0].At - fellAt, finish, 0.01);
    // At a time scale of 0.5 the same game delay takes twice as long in real time.
    EXPECT_NEAR(Battle.Time.RealTime() - fellAtReal, finish / c.TimeScale, 0.02);
    EXPECT_TRUE(Fight.PlayerEnemies().empty());
    EXPECT_TRUE(Fight.BotEnemies().empty());
    for (Enemy* e : all)
        EXPECT_FALSE(e->IsActive());
    EXPECT_FALSE(Fight.IsFightActive());
}

INSTANTIATE_TEST_SUITE_P(Cases, RoyalFallTest,
                         ::testing::Values(RoyalFallCase{"PlayerEnemy", false, 1.0f},
                                           RoyalFallCase{"BotEnemy", true, 1.0f},
                                           RoyalFallCase{"PlayerEnemySlowMotion", false, 0.5f}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(FightSystemTest, LastEnemyFellingTheRoyalTowerAndDyingInThatExchangeWinsTheWave) {
    Bot.SetEnabled(false);
    // Tower and enemy each have 5 health and 5 attack, so one exchange kills both: the tower falls
    // first, then its answering blow kills the last enemy and the wave counts as won.
    PlaceRoyal(25.0f, 5, 5);
    bool fell = false;
    auto watch = OnRoyalTowerDeath.Subscribe([&](CombatCharacter*) { fell = true; });

    Fight.StartWave(Wave(Plain, {{5, 5}}));
    ASSERT_TRUE(RunUntil([&] { return !Finishes.empty(); }));
    EXPECT_TRUE(fell);
    EXPECT_TRUE(Finishes[0].Success);
    EXPECT_EQ(Battle.Save.PlayerData->LeaderboardValue, 1); // the Royal tower counts as the player's

    Step(120); // the Royal tower's delays find the wave over
    EXPECT_EQ(Finishes.size(), 1u);
}

TEST_F(FightSystemTest, FinishedWavesRoyalDelaysDoNotReachTheNextWave) {
    Bot.SetEnabled(false);
    PlaceRoyal(25.0f, 5, 5);
    Fight.StartWave(Wave(Plain, {{5, 5}}));
    ASSERT_TRUE(RunUntil([&] { return !Finishes.empty(); }));

    // The next wave starts before the fallen Royal tower's delays are due.
    Fight.StartWave(Wave(Plain, {{10, 1}}));
    Step(120);
    // A leftover finish delay would add a second entry here, and a leftover stop delay would halt
    // the new enemy checked below.
    EXPECT_EQ(Finishes.size(), 1u);
    EXPECT_TRUE(Fight.IsFightActive());
    ASSERT_EQ(Fight.PlayerEnemies().size(), 1u);
    EXPECT_TRUE(Fight.PlayerEnemies()[0]->Follower().IsFollowing());
}

TEST_F(FightSystemTest, TowerHitsShowAnEffectForOneSecond) {
    Bot.SetEnabled(false);
    Tower& tower = Place(false, 29.0f, 100, 1);
    Fight.StartWave(Wave(Plain, {{100, 1}}));
    int shown = 0;
    auto fx = Fight.OnShowFightFx.Subscribe([&](Engine::Vec3) { ++shown; });
    Fight.ProccessFight(*Fight.PlayerEnemies()[0], tower);
    // Both sides are hit in this exchange, but only the hit on the tower shows an effect.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Fight.ActiveFightFxCount(), 1);
    // 119 frames are 0.99 s; two more make 1.01 s, which brackets the effect's one second.
    Step(119);
    EXPECT_EQ(Fight.ActiveFightFxCount(), 1);
    Step(2);
    EXPECT_EQ(Fight.ActiveFightFxCount(), 0);
}

} // namespace
} // namespace Game
