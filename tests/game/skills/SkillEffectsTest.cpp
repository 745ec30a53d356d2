// The five skills: which towers they act through, which towers or enemies they reach and by how much.
#include "SkillsTestSupport.h"
#include "engine/Numbers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace Game::Testing {
namespace {

class SkillEffectsTest : public ::testing::Test {
protected:
    // The bot's side is off by default; a test that needs enemies on both paths derives from this
    // class and passes true.
    explicit SkillEffectsTest(bool botEnabled = false) : bench(botEnabled) {}
    SkillsBench bench;
    // Null until SetUp has built the system. The bench owns it, so the pointer must not be used
    // past the bench's life.
    SkillsSystem* skills = nullptr;

    void SetUp() override { skills = &bench.Build(); }
    // Expects a tower at level 0 and one level gained per Upgrade call, since the final level is
    // compared with the number of calls. A failed ASSERT leaves just this helper, and the test
    // body goes on.
    static void LevelUp(Tower& tower, int levels) {
        for (int i = 0; i < levels; ++i)
            tower.Upgrade(5);
        ASSERT_EQ(tower.Level(), levels);
    }
};

// The gains are the shares of the tower's own health and attack after rounding to the nearest
// whole number, with halves going to the even one.
struct GrowingHeadCase {
    int Chance;
    int Percent;
    int Health;
    int Attack;
    int HealthGain;
    int AttackGain;
};

void PrintTo(const GrowingHeadCase& c, std::ostream* os) {
    *os << "chance " << c.Chance << " percent " << c.Percent << " on " << c.Health << "/" << c.Attack;
}

class GrowingHeadTest : public SkillEffectsTest, public ::testing::WithParamInterface<GrowingHeadCase> {};

TEST_P(GrowingHeadTest, GrowsEveryPlayerTargetByItsOwnStats) {
    const GrowingHeadCase& c = GetParam();
    bench.GrowingHead.Chance = c.Chance;
    bench.GrowingHead.PermanentStatsPercent = c.Percent;
    // Player and bot slots are counted separately, so the bot's Hydra can stand in slot 0 as well.
    ProbeTower* first = bench.Place(TowerTypes::Hydra, 0, false, c.Health, c.Attack);
    ProbeTower* other = bench.Place(TowerTypes::Ladder, 1, false, c.Health, c.Attack);
    ProbeTower* second = bench.Place(TowerTypes::Hydra, 3, false, c.Health, c.Attack);
    ProbeTower* bot = bench.Place(TowerTypes::Hydra, 0, true, c.Health, c.Attack);
    skills->UseSkill(bench.GrowingHead);
    for (ProbeTower* target : {first, second}) {
        EXPECT_EQ(target->BasePermanentHealth(), c.HealthGain);
        EXPECT_EQ(target->PermanentHealth(), c.HealthGain);
        EXPECT_EQ(target->PermanentAttack(), c.AttackGain);
    }
    // The Ladder has the wrong type and the last Hydra belongs to the bot; either one growing
    // would mean the skill picks its targets too widely.
    for (ProbeTower* untouched : {other, bot}) {
        EXPECT_EQ(untouched->BasePermanentHealth(), 0);
        EXPECT_EQ(untouched->PermanentAttack(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, GrowingHeadTest,
                         ::testing::Values(GrowingHeadCase{100, 20, 23, 7, 5, 1}, // 4.6 and 1.4
                                           GrowingHeadCase{100, 10, 25, 15, 2,
                                                           2}, // 2.5 and 1.5: halves to even
                                           GrowingHeadCase{100, 10, 35, 5, 4, 0}, // 3.5 and 0.5
                                           GrowingHeadCase{0, 20, 23, 7, 0, 0})); // the roll always misses

TEST_F(SkillEffectsTest, GrowingHeadDrawsOnceForTheWholeUseAndReadsTheGrownStats) {
    ProbeTower* a = bench.Place(TowerTypes::Hydra, 0, false, 100, 10);
    ProbeTower* b = bench.Place(TowerTypes::Hydra, 1, false, 100, 10);
    // A copy of the generator, taken after the towers are placed and before the first use,
    // foretells each roll without disturbing the real one.
    Engine::Random expected = bench.Battle.Random;
    const auto share = [](int value) {
        // The 20 repeats the bench's default percentage, which this test does not set, so the two
        // have to change together.
        return Engine::RoundHalfEven(static_cast<float>(value * 20) / 100.0f);
    };
    int health = 100;
    int attack = 10;
    int grown = 0;
    for (int use = 0; use < 20; ++use) {
        // The roll is 0 to 99 and succeeds below the chance, so a chance of 0 always misses and
        // 100 always hits.
        if (expected.Range(0, 100) < bench.GrowingHead.Chance) {
            // Each success reads the stats the earlier ones grew: 100/10 -> 120/12 -> 144/14 ...
            health += share(health);
            attack += share(attack);
            ++grown;
        }
        skills->UseSkill(bench.GrowingHead);
        EXPECT_EQ(a->BaseHealth(), health) << "use " << use;
        EXPECT_EQ(a->Attack(), attack) << "use " << use;
        EXPECT_EQ(b->Attack(), attack) << "use " << use;
    }
    // Both outcomes must occur within the 20 uses, or the comparison above would have covered only
    // hits or only misses.
    EXPECT_GT(grown, 0);
    EXPECT_LT(grown, 20);
    // Equal next values mean both generators have advanced equally far: one draw per use. A draw
    // for each of the two Hydras would have put the real one ahead.
    EXPECT_EQ(bench.Battle.Random.NextUInt(), expected.NextUInt());
}

TEST_F(SkillEffectsTest, PrayerStrengthensTheTowersRightOfEachMonkByTheirLevel) {
    std::vector<std::string> lines;
    bench.Battle.Log.SetDebugEnabled(true);
    bench.Battle.Log.SetSink([&](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    ProbeTower* left = bench.Place(TowerTypes::Ladder, 0);
    ProbeTower* monk = bench.Place(TowerTypes::Monk, 1);
    ProbeTower* near = bench.Place(TowerTypes::Ladder, 2);
    ProbeTower* far = bench.Place(TowerTypes::Ladder, 4);
    ProbeTower* bot = bench.Place(TowerTypes::Ladder, 4, true);
    // A tower gains the per-level amount times its level plus one, so level 2 gives 1 * 3 = 3,
    // while the near tower at level 0 gets 1.
    LevelUp(*far, 2);

    skills->UseSkill(bench.Prayer);
    EXPECT_EQ(near->BasePermanentHealth(), 1);
    EXPECT_EQ(far->BasePermanentHealth(), 3);
    EXPECT_EQ(left->BasePermanentHealth(), 0);
    EXPECT_EQ(monk->BasePermanentHealth(), 0);
    // The royal tower does not count as standing to the right of a Monk, and neither does the
    // bot's Ladder in slot 4.
    EXPECT_EQ(bench.RoyalTower()->BasePermanentHealth(), 0);
    EXPECT_EQ(bot->BasePermanentHealth(), 0);
    // The whole log is compared, so a further line written while towers are placed or upgraded
    // would fail here too.
    EXPECT_EQ(lines, (std::vector<std::string>{"Prayer : 1 monks",
                                               "For " + monk->Config().Name + " found 2 towers from right"}));

    // A second Monk: a tower right of both gains twice, the second Monk once.
    ProbeTower* second = bench.Place(TowerTypes::Monk, 3);
    // At 2 per level the far tower gets 2 * 3 = 6 from each of the two Monks, 12 on top of its
    // earlier 3. The near tower is left of the second Monk and gains 2 once.
    bench.Prayer.PermanentHPToRightTowersPerLevel = 2;
    skills->UseSkill(bench.Prayer);
    EXPECT_EQ(near->BasePermanentHealth(), 1 + 2);
    EXPECT_EQ(second->BasePermanentHealth(), 2);
    EXPECT_EQ(far->BasePermanentHealth(), 3 + 2 * 6);
}

TEST_F(SkillEffectsTest, BlessingStrengthensTheLeftNeighbourAndTheRoyalTowerMore) {
    // No player tower stands left of slot 0, so this Stargazer's blessing goes to the royal tower,
    // multiplied by the coefficient.
    ProbeTower* first = bench.Place(TowerTypes::Stargazer, 0);
    ProbeTower* ladder = bench.Place(TowerTypes::Ladder, 1);
    bench.Place(TowerTypes::Stargazer, 2);
    ProbeTower* lonely = bench.Place(TowerTypes::Stargazer, 4); // slot 3 is free
    bench.Place(TowerTypes::Stargazer, 0, true);                // the bot's Stargazers do nothing
    ProbeTower* royal = bench.RoyalTower();
    // Remembered beforehand to show that the permanent bonus is really added to the attack in use,
    // not just recorded.
    const int royalAttack = royal->Attack();

    skills->UseSkill(bench.Blessing);
    EXPECT_EQ(royal->BasePermanentHealth(), 2);
    EXPECT_EQ(royal->PermanentAttack(), 2);
    EXPECT_EQ(royal->Attack(), royalAttack + 2);
    EXPECT_EQ(ladder->BasePermanentHealth(), 1);
    EXPECT_EQ(ladder->PermanentAttack(), 1);
    // Neither has a Stargazer directly to its right: the first is followed by the Ladder, and the
    // last has nothing after it. A Stargazer does not bless itself.
    for (ProbeTower* untouched : {first, lonely}) {
        EXPECT_EQ(untouched->BasePermanentHealth(), 0);
        EXPECT_EQ(untouched->PermanentAttack(), 0);
    }

    // New amounts on the same towers show that uses add up: the royal tower gains 3 * 5 = 15
    // health and 4 * 5 = 20 attack, the Ladder the plain 3 and 4.
    bench.Blessing.PermanentHPToLeftTower = 3;
    bench.Blessing.PermanentAttackToLeftTower = 4;
    bench.Blessing.RoyalTowerCoefficient = 5;
    skills->UseSkill(bench.Blessing);
    EXPECT_EQ(royal->BasePermanentHealth(), 2 + 15);
    EXPECT_EQ(royal->PermanentAttack(), 2 + 20);
    EXPECT_EQ(ladder->BasePermanentHealth(), 1 + 3);
    EXPECT_EQ(ladder->PermanentAttack(), 1 + 4);
}

// Turns the bot's side on, so that each wave also spawns enemies on the bot's path.
class BothPathsTest : public SkillEffectsTest {
protected:
    BothPathsTest() : SkillEffectsTest(true) {}
};

TEST_F(BothPathsTest, PoisonCloudSetsThePoisonOfThePlayersEnemiesOnly) {
    bench.StartFight({{20, 1}, {20, 1}});
    const std::vector<Enemy*> mine = bench.Fight->SpawnedEnemies(false);
    const std::vector<Enemy*> theirs = bench.Fight->SpawnedEnemies(true);
    ASSERT_EQ(mine.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    // Starts above the 3 points the cloud gives, so setting the value lowers it to 3, while adding
    // would give 8 and keeping the larger would leave 5.
    mine[0]->AddPoison(5);

    skills->UseSkill(bench.PoisonCloud); // no Snake: nothing
    EXPECT_EQ(mine[0]->PoisonPoints(), 5);
    EXPECT_EQ(mine[1]->PoisonPoints(), 0);

    bench.Place(TowerTypes::Snake, 0);
    bench.Place(TowerTypes::Snake, 2);
    // The bot's Snake must neither poison its own path nor change the result on the player's.
    bench.Place(TowerTypes::Snake, 0, true);
    skills->UseSkill(bench.PoisonCloud);
    for (Enemy* enemy : mine) {
        EXPECT_EQ(enemy->PoisonPoints(), 3); // set, not added, by two Snakes alike
        EXPECT_TRUE(enemy->View().IsPoisonFxOn);
    }
    for (Enemy* enemy : theirs)
        EXPECT_EQ(enemy->PoisonPoints(), 0);
}

TEST_F(BothPathsTest, ExplosionStrikesThePlayersPathWithTheAttackPlusThePoison) {
    bench.StartFight({{20, 1}});
    bench.Place(TowerTypes::Snake, 1);
    bench.Place(TowerTypes::Dynamite, 0, false, 20, 5);
    bench.Place(TowerTypes::Dynamite, 2, true, 20, 5);
    Enemy* mine = bench.Fight->SpawnedEnemies(false)[0];
    Enemy* theirs = bench.Fight->SpawnedEnemies(true)[0];
    // Has to come before the explosion, which adds the poison on the enemy to the Dynamite's
    // attack: 5 + 3 = 8, leaving 12 of 20. In the other order the blast would deal just 5.
    skills->UseSkill(bench.PoisonCloud);
    skills->UseSkill(bench.Explosion);
    EXPECT_EQ(mine->Health(), 20 - (5 + 3));
    EXPECT_EQ(theirs->Health(), 20);
}

// Left matches EnemyHealth by position and leaves out the extra enemy that the test appends to
// each wave.
struct ExplosionCase {
    int Dynamites;
    std::vector<int> EnemyHealth;
    // The health left, or 0 for an enemy that must be dead.
    std::vector<int> Left;
};

void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.Dynamites << " dynamites on " << c.EnemyHealth.size() << " enemies";
}

class ExplosionTest : public SkillEffectsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, EachBlastStrikesEveryEnemyLivingWhenTheSkillFired) {
    const ExplosionCase& c = GetParam();
    std::vector<std::pair<int, int>> wave;
    for (int health : c.EnemyHealth)
        wave.emplace_back(health, 1);
    wave.emplace_back(1000, 1); // keeps the wave going
    bench.StartFight(wave);
    std::vector<Tower*> dynamites;
    // Slots are filled from 0 upwards, so this list is also the order in which the blasts are
    // expected to show.
    for (int i = 0; i < c.Dynamites; ++i)
        dynamites.push_back(bench.Place(TowerTypes::Dynamite, i, false, 20, 5));

    std::vector<Tower*> shown;
    auto fx = skills->OnPlayExplosionFx.Subscribe([&](Tower& t) { shown.push_back(&t); });
    // Counted per enemy, because one that is struck again after its death must not be reported
    // dead a second time.
    std::map<Enemy*, int> deaths;
    auto deathWatch = bench.Battle.Events.EnemyOnDeath.Subscribe([&](Enemy& e, Tower*) { ++deaths[&e]; });
    int hits = 0;
    auto hitWatch = bench.Battle.Events.EnemyOnHit.Subscribe([&](DamageTypes, Engine::Vec3, int) { ++hits; });

    // Taken before the skill fires, since the fight's own list shrinks as enemies die and the
    // indexes would no longer match the case.
    const std::vector<Enemy*> enemies = bench.Fight->SpawnedEnemies(false);
    skills->UseSkill(bench.Explosion);

    EXPECT_EQ(shown, dynamites);
    // Blasts on the already dead count as hits too: two Dynamites on four enemies make 8, although
    // two of those enemies die on the way.
    EXPECT_EQ(hits, c.Dynamites * static_cast<int>(enemies.size()));
    for (std::size_t i = 0; i < c.Left.size(); ++i) {
        if (c.Left[i] == 0) {
            EXPECT_TRUE(enemies[i]->IsDead()) << i;
            EXPECT_EQ(deaths[enemies[i]], 1) << i;
        } else {
            EXPECT_EQ(enemies[i]->Health(), c.Left[i]) << i;
            // Looking up an enemy that never died inserts a zero, which is the count wanted here.
            EXPECT_EQ(deaths[enemies[i]], 0) << i;
        }
    }
    EXPECT_EQ(enemies.back()->Health(), 1000 - 5 * c.Dynamites);
    // The dead are gone from the fight's list: with health 8, 3 and 20 under two blasts, two of
    // the four enemies remain.
    EXPECT_EQ(bench.Fight->PlayerEnemies().size(),
              enemies.size() - static_cast<std::size_t>(std::count(c.Left.begin(), c.Left.end(), 0)));
}

// Each blast takes 5: 8 health goes to 3 after one and is dead after two, and under three blasts
// 16 goes down to 1 while 5 dies at the first.
INSTANTIATE_TEST_SUITE_P(Blasts, ExplosionTest,
                         ::testing::Values(ExplosionCase{0, {8}, {8}}, ExplosionCase{1, {8}, {3}},
                                           ExplosionCase{2, {8}, {0}},
                                           // the second enemy dies at the first blast and is struck again
                                           ExplosionCase{2, {8, 3, 20}, {0, 0, 10}},
                                           ExplosionCase{3, {5, 16}, {0, 1}}));

// The first blast kills the enemy with 4 health and leaves the other at 3; the second kills that
// one. The wave therefore ends while the skill is still being carried out, and the end must be
// reported once.
TEST_F(SkillEffectsTest, AnExplosionThatKillsTheLastEnemyEndsTheWaveOnceAndScoresNoPoint) {
    bench.Place(TowerTypes::Dynamite, 0, false, 20, 5);
    bench.Place(TowerTypes::Dynamite, 1, false, 20, 5);
    bench.Roster.DynamiteTowerOnOpenSkill.Raise(SkillTypes::Explosion);
    bench.StartFight({{8, 1}, {4, 1}});
    // Read after the fight has started, so the later comparison covers the explosion and the wave
    // end alone.
    const int score = bench.Battle.Save.PlayerData->LeaderboardValue;
    int finished = 0;
    auto watch = bench.Fight->OnFinishWave.Subscribe([&](bool success, bool) {
        EXPECT_TRUE(success);
        ++finished;
    });

    // Goes through the button instead of UseSkill, so that the reload takes part and can be
    // checked after the wave has ended.
    skills->OnSkillButtonClick(bench.Explosion);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(bench.Fight->IsFightActive());
    EXPECT_EQ(bench.Battle.Save.PlayerData->LeaderboardValue, score);
    // The wave ended inside the use: the reload it started is already reset, and nothing runs.
    EXPECT_TRUE(skills->IsReady(SkillTypes::Explosion));
    EXPECT_FALSE(skills->IsReloadLoopRunning());
}

} // namespace
} // namespace Game::Testing
