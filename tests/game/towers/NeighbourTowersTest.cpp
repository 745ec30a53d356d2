// Effects on neighbours: Flower shares, Slug absorption, Professor experience in the start-wave order.
#include "game/battle/towers/FlowerTower.h"
#include "game/battle/towers/ProfessorIronTower.h"
#include "game/battle/towers/SlugTower.h"
#include "game/towers/RosterTestSupport.h"

#include <gtest/gtest.h>

namespace Game::Testing {
namespace {

// Checks effects that towers have on the towers beside them in their own row. Some tests call
// OnStartWave on chosen towers, which isolates one effect; others run the board's whole start-wave
// sequence, where the order of turns decides the outcome. The Slug takes effect only after a
// delay, so game time must pass between its turn and the checks.
class NeighbourTowersTest : public ::testing::Test {
protected:
    RosterBoard board;
    std::unique_ptr<TypedRecord<LadderTowerSettingsSO>> ladder =
        MakeRecord<LadderTowerSettingsSO>(TowerTypes::Ladder, "Ladder");
    std::unique_ptr<TypedRecord<FlowerTowerSettingsSO>> flower =
        MakeRecord<FlowerTowerSettingsSO>(TowerTypes::Flower, "Flower");
    std::unique_ptr<TypedRecord<SlugTowerSettingsSO>> slug =
        MakeRecord<SlugTowerSettingsSO>(TowerTypes::Slug, "Slug");
};

// Attack comes first here, but Stats takes health first, so the test swaps them when it places the
// Flower.
struct FlowerCase {
    int Attack;
    int Health;
    int Percent;
    int AttackShare;
    int HealthShare;
};

class FlowerShareTest : public NeighbourTowersTest, public ::testing::WithParamInterface<FlowerCase> {};

// The share is the percentage rounded to the nearest whole number, and a tie goes to the even one:
// 25 x 10% = 2.5 gives 2, while 35 x 10% = 3.5 gives 4. Rounding halves up would give 3 in the
// first case.
TEST_P(FlowerShareTest, BothNeighboursGetANearestShareOfItsStats) {
    const FlowerCase c = GetParam();
    flower->Config.StatsPercentToNeighboursOnStartWave = c.Percent;
    Tower& left = board.Place(*ladder, 0);
    Tower& f = board.Place(*flower, 1, false, 0, Stats{c.Health, c.Attack});
    Tower& right = board.Place(*ladder, 2);
    Tower& far = board.Place(*ladder, 3);
    f.OnStartWave();
    for (Tower* t : {&left, &right}) {
        EXPECT_EQ(t->TemporaryAttack(), c.AttackShare);
        EXPECT_EQ(t->BaseTemporaryHealth(), c.HealthShare);
    }
    EXPECT_EQ(far.TemporaryAttack(), 0);
    EXPECT_EQ(f.TemporaryAttack(), 0);
    EXPECT_EQ(board.Royal().TemporaryAttack(), 0); // never a neighbour
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowerShareTest,
                         ::testing::Values(FlowerCase{7, 12, 20, 1, 2},  // 1.4, 2.4
                                           FlowerCase{10, 12, 20, 2, 2}, // 2.0
                                           FlowerCase{15, 13, 20, 3, 3}, // 3.0, 2.6
                                           FlowerCase{25, 35, 10, 2, 4}, // 2.5 -> 2, 3.5 -> 4
                                           FlowerCase{3, 2, 10, 0, 0}));

TEST_F(NeighbourTowersTest, FlowerSharesAreScaledByTheReceiversTemporaryBonus) {
    board.battle.PlayerUpgrades.SetTemporaryBonus(1.5f);
    Tower& f = board.Place(*flower, 0, false, 0, Stats{20, 10}); // shares 2 and 4
    Tower& right = board.Place(*ladder, 1);
    f.OnStartWave();
    EXPECT_EQ(right.TemporaryAttack(), 3);
    EXPECT_EQ(right.BaseTemporaryHealth(), 6);
}

// Tests start the Slugs' turns first and then call RunAbsorption once, so absorptions started
// together fall due together.
class SlugTowerTest : public NeighbourTowersTest {
protected:
    // The absorption is due 0.1 s after the Slug's turn.
    void RunAbsorption() { board.battle.RunSeconds(0.15f); }
};

TEST_F(SlugTowerTest, AbsorbsItsRightNeighbourAfterItsDelay) {
    Tower& s = board.Place(*slug, 1, false, 0, Stats{20, 3});
    Tower& victim = board.Place(*ladder, 2, false, 0, Stats{30, 6});
    Tower& left = board.Place(*ladder, 0);
    std::vector<Tower*> absorbed;
    auto sub =
        board.rosterEvents.SlugTowerOnAbsorptTower.Subscribe([&](Tower& t) { absorbed.push_back(&t); });
    s.OnStartWave();
    // Half the delay has passed here, so the victim must still stand.
    board.battle.RunSeconds(0.05f);
    EXPECT_FALSE(board.Slot(2).IsFree());
    EXPECT_TRUE(absorbed.empty());
    RunAbsorption();
    ASSERT_EQ(absorbed.size(), 1u);
    EXPECT_EQ(absorbed[0], &victim);
    EXPECT_TRUE(board.Slot(2).IsFree());
    EXPECT_EQ(s.PermanentAttack(), 6);
    EXPECT_EQ(s.BasePermanentHealth(), 30);
    // The victim's 30 health comes on top of the Slug's own 20, and the panel has to show it as
    // well.
    EXPECT_EQ(s.Health(), 50);
    EXPECT_EQ(s.Panel().Health, 50);
    EXPECT_EQ(left.PermanentAttack(), 0);
}

TEST_F(SlugTowerTest, TheVictimsOwnDeathEffectsRun) {
    auto guardian = MakeRecord<GuardianTowerSettingsSO>(TowerTypes::Guardian, "Guardian");
    auto monk = MakeRecord<MonkTowerSettingsSO>(TowerTypes::Monk, "Monk");
    monk->Config.Skill = SkillTypes::Prayer;
    Tower& other = board.Place(*ladder, 0);
    Tower& s1 = board.Place(*slug, 1);
    board.Place(*guardian, 2);
    Tower& s2 = board.Place(*slug, 0, true);
    board.Place(*monk, 1, true);
    std::vector<SkillTypes> lost;
    auto sub = board.rosterEvents.MonkTowerOnLostSkill.Subscribe([&](SkillTypes t) { lost.push_back(t); });
    int deaths = 0;
    // Neither victim has had its turn, so the Monk reports its skill lost without having opened
    // it. Counting TowerOnDeath shows that an absorbed tower dies through the same event as one
    // killed in a fight.
    auto deathSub = board.battle.Events.TowerOnDeath.Subscribe([&](Tower&, CombatCharacter*) { ++deaths; });
    s1.OnStartWave();
    s2.OnStartWave();
    RunAbsorption();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(other.TemporaryAttack(), 1); // the Guardian's gift
    EXPECT_EQ(s1.TemporaryAttack(), 1);
    EXPECT_EQ(board.Royal().TemporaryAttack(), 2);
    EXPECT_EQ(lost, std::vector<SkillTypes>{SkillTypes::Prayer});
    EXPECT_TRUE(board.Slot(2).IsFree());
    EXPECT_TRUE(board.Slot(1, true).IsFree());
}

TEST_F(SlugTowerTest, DoesNothingWithoutARightNeighbour) {
    Tower& last = board.Place(*slug, 4); // the extra slot, opened
    // Slot 4 is the last of the row, and slot 1 has an empty slot to its right. The Ladder on slot
    // 0 must survive, because a Slug takes nothing from its left.
    Tower& beforeGap = board.Place(*slug, 1);
    board.Place(*ladder, 0);
    int absorbed = 0;
    auto sub = board.rosterEvents.SlugTowerOnAbsorptTower.Subscribe([&](Tower&) { ++absorbed; });
    last.OnStartWave();
    beforeGap.OnStartWave();
    RunAbsorption();
    EXPECT_EQ(absorbed, 0);
    EXPECT_EQ(last.PermanentAttack(), 0);
    EXPECT_EQ(beforeGap.PermanentAttack(), 0);
    EXPECT_FALSE(board.Slot(0).IsFree());
}

TEST_F(SlugTowerTest, AVictimAbsorbedBeforeItsTurnNeverAppliesItsEffect) {
    auto chest = MakeRecord<ChestTowerSettingsSO>(TowerTypes::Chest, "Chest");
    board.Place(*slug, 0);
    board.Place(*chest, 1);
    // The Slug on slot 0 has its turn first, and its victim is gone before the Chest's turn comes.
    // A Chest that still acted would add 1 token and make the total 7.
    board.RunStartWaveSequence();
    EXPECT_TRUE(board.Slot(1).IsFree());
    EXPECT_EQ(board.battle.Tokens.Total, 6); // the Royal tower's only
}

TEST_F(SlugTowerTest, ASlugAbsorbedWhileItsOwnAbsorptionIsPendingDoesNothing) {
    Tower& first = board.Place(*slug, 0);
    Tower& second = board.Place(*slug, 1, false, 0, Stats{20, 4});
    Tower& third = board.Place(*ladder, 2, false, 0, Stats{30, 6});
    // Both fall due on the same frame; the first Slug's comes first and takes the second.
    first.OnStartWave();
    // The second Slug's waiting absorption must end with it; otherwise the Ladder on slot 2 would
    // vanish with no Slug left to gain from it.
    second.OnStartWave();
    RunAbsorption();
    EXPECT_TRUE(board.Slot(1).IsFree());
    EXPECT_EQ(board.At(2), &third);
    EXPECT_EQ(third.PermanentAttack(), 0);
    EXPECT_EQ(first.PermanentAttack(), 4);
    // Two more frames would reveal an absorption that was merely postponed.
    board.Frames(2);
    EXPECT_EQ(board.At(2), &third);
}

TEST_F(NeighbourTowersTest, ProfessorExperienceReachesANeighbourBeforeItsOwnEffect) {
    auto professor = MakeRecord<ProfessorTowerSettingsSO>(TowerTypes::Professor, "Professor");
    // With 1 point per step the Chest levels up from the Professor's single point, while the
    // Ladder, on the default 5, just keeps it.
    auto chest = MakeRecord<ChestTowerSettingsSO>(TowerTypes::Chest, "Chest", {1, 1, 1});
    Tower& left = board.Place(*ladder, 0, false, 0);
    board.Place(*professor, 1);
    Tower& c = board.Place(*chest, 2);
    // The Chest stands after the Professor and so acts later, already at level 1. In the reverse
    // order it would pay 1 instead of 2, for a total of 7.
    board.RunStartWaveSequence();
    EXPECT_EQ(c.Level(), 1);
    EXPECT_EQ(left.GetItem()->Exp, 1);
    // Royal 6, then the Chest away from the Royal tower pays 1 x L1 2 at its new level.
    EXPECT_EQ(board.battle.Tokens.Total, 8);
    EXPECT_EQ(board.Royal().GetItem()->Exp, 2); // the Chest's level-up
}

TEST_F(NeighbourTowersTest, ProfessorGivesAFlowerOnItsMaximumLevelItsTokens) {
    auto professor = MakeRecord<ProfessorTowerSettingsSO>(TowerTypes::Professor, "Professor");
    // The 3 points arrive as one gain, and a Flower pays per gain, not per point; three payments
    // at L1 3 would give 9.
    professor->Config.ExpToNeighbours = 3;
    Tower& f = board.Place(*flower, 0, true, 2); // maximum level
    Tower& p = board.Place(*professor, 1, true, 2);
    int botTokens = 0;
    auto sub = board.battle.Events.TowerOnAddBotTokens.Subscribe([&](int n) { botTokens += n; });
    p.OnStartWave();
    EXPECT_EQ(botTokens, 3); // 1 x L1 3; not multiplied by the Professor's level
    EXPECT_EQ(f.GetItem()->Exp, 0);
}

} // namespace
} // namespace Game::Testing
