/*
 * Fixes the arithmetic of a blow between two characters whose layers are set directly, without a
 * battle around them. Health has a temporary, a permanent and a base layer, drained in that order,
 * and attack is a sum of layers lowered by the character's own poison. The parameterized test runs
 * a table of single blows; the others cover poison, the death rule and gains.
 */
#include "BattleTestSupport.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

using Testing::TestCharacter;

// Numbers before the blow, then the current layers expected after it; the expected order is the
// order of draining. Name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct BlowCase {
    const char* Name;
    int Temporary, Permanent, Base, Blow, DefenderPoison;
    int ExpectTemporary, ExpectPermanent, ExpectBase;
    bool Dies;
};

class BlowResolution : public ::testing::TestWithParam<BlowCase> {};

TEST_P(BlowResolution, DrainsTemporaryThenPermanentThenBase) {
    const BlowCase& c = GetParam();
    TestCharacter defender(
        {.Base = c.Base, .Temporary = c.Temporary, .Permanent = c.Permanent, .Poison = c.DefenderPoison});
    TestCharacter attacker({.Base = 1, .Attack = c.Blow});

    // The defender is the one that gets hurt: its Fight takes the argument's attack, adds the
    // defender's own poison and drains the sum. With layers 2, 3 and 10, a blow of 8 takes 2, then
    // 3, and the remaining 3 from the base, leaving 7.
    defender.Fight(attacker);

    EXPECT_EQ(defender.TemporaryHealth(), c.ExpectTemporary);
    EXPECT_EQ(defender.PermanentHealth(), c.ExpectPermanent);
    EXPECT_EQ(defender.BaseHealthLayer(), c.ExpectBase);
    EXPECT_EQ(defender.Health(), c.ExpectTemporary + c.ExpectPermanent + c.ExpectBase);
    EXPECT_EQ(defender.Deaths, c.Dies ? 1 : 0);
    // A blow never touches the full values of the layers.
    EXPECT_EQ(defender.FullBaseHealth(), c.Base);
    EXPECT_EQ(defender.BaseTemporaryHealth(), c.Temporary);
    EXPECT_EQ(defender.BasePermanentHealth(), c.Permanent);
    EXPECT_EQ(defender.BaseHealth(), c.Base + c.Temporary + c.Permanent);
}

// The edges are a blow that empties a layer exactly, which must not touch the next one, and one
// larger than everything: 20 against 12 stops at 0 and not at -8. A zero blow still drains when
// the defender is poisoned, so 0 + 3 against 4 leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Layers, BlowResolution,
    ::testing::Values(BlowCase{"TemporaryExactlyEmptied", 3, 5, 10, 3, 0, 0, 5, 10, false},
                      BlowCase{"SpillsIntoPermanent", 3, 5, 10, 4, 0, 0, 4, 10, false},
                      BlowCase{"SmallerThanTemporary", 3, 5, 10, 2, 0, 1, 5, 10, false},
                      BlowCase{"PermanentExactlyEmptied", 0, 2, 10, 2, 0, 0, 0, 10, false},
                      BlowCase{"ThroughAllLayersKills", 0, 2, 10, 20, 0, 0, 0, 0, true},
                      BlowCase{"SpillsIntoBase", 2, 3, 10, 8, 0, 0, 0, 7, false},
                      BlowCase{"ExactlyKillsBase", 0, 0, 10, 10, 0, 0, 0, 0, true},
                      BlowCase{"ZeroBlow", 3, 0, 10, 0, 0, 3, 0, 10, false},
                      BlowCase{"DefenderPoisonAddsToBlow", 0, 0, 10, 2, 3, 0, 0, 5, false},
                      BlowCase{"PoisonAloneDrainsTemporary", 4, 0, 10, 0, 3, 1, 0, 10, false},
                      BlowCase{"AlreadyDeadStaysAtZeroAndDiesAgain", 0, 0, 0, 5, 0, 0, 0, 0, true}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(CombatCharacter, PoisonLowersOwnAttackAndRaisesEveryBlowReceived) {
    TestCharacter attacker({.Base = 10, .Attack = 1, .TemporaryAttack = 1, .Poison = 5});
    EXPECT_EQ(attacker.Attack(), 0); // 2 - 5 is held at 0

    // The attacker's attack is 0, so the 3 points lost in each blow are the defender's own poison.
    TestCharacter defender({.Base = 20, .Poison = 3});
    defender.TakeDamage(attacker);
    EXPECT_EQ(defender.BaseHealthLayer(), 17);
    defender.TakeDamage(attacker);
    EXPECT_EQ(defender.BaseHealthLayer(), 14); // poison is no damage over time, it rides on each blow

    // 4 + 2 - 1 = 5: the permanent attack counts in full, and poison comes off the sum.
    TestCharacter strong({.Base = 10, .Attack = 4, .PermanentAttack = 2, .Poison = 1});
    EXPECT_EQ(strong.Attack(), 5);
    defender.TakeDamage(strong);
    EXPECT_EQ(defender.BaseHealthLayer(), 6); // 5 + own poison 3
}

// The second dose replaces the first: 6 - 3 leaves an attack of 3, whereas doses that added up to
// 8 would have pushed it to 0.
TEST(CombatCharacter, AddPoisonReplacesAndDeathClearsIt) {
    TestCharacter c({.Base = 10, .Attack = 6});
    c.AddPoison(5);
    c.AddPoison(3);
    EXPECT_EQ(c.PoisonPoints(), 3);
    EXPECT_EQ(c.Attack(), 3);
    c.Death();
    EXPECT_EQ(c.PoisonPoints(), 0);
    EXPECT_EQ(c.Attack(), 6);
}

TEST(CombatCharacter, DeathIsDecidedByTheBaseLayerAlone) {
    TestCharacter c({.Base = 0, .Temporary = 4});
    EXPECT_TRUE(c.IsAlive()); // Health counts every layer
    // No blow is struck here, so the check has to be called by hand.
    c.CheckHealth();
    EXPECT_EQ(c.Deaths, 1); // but only the base layer decides death
}

// Each gain raises the full value and the current one together, 10 + 3 + 2 = 15 for both, so a
// character at full health stays at full health.
TEST(CombatCharacter, GainsGrowBothTheFullAndTheCurrentLayer) {
    TestCharacter c({.Base = 10});
    c.AddTemporaryHP(3);
    c.AddPermanentHP(2);
    c.AddTemporaryAttack(4);
    c.AddPermanentAttack(1);
    EXPECT_EQ(c.BaseHealth(), 15);
    EXPECT_EQ(c.Health(), 15);
    EXPECT_EQ(c.Attack(), 5);
}

} // namespace
} // namespace Game
