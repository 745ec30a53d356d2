// Token-paying effects: Chest, Treasurer, Commander, Flower's gain tokens and the Royal tower.
#include "game/battle/towers/ChestTower.h"
#include "game/battle/towers/CommanderTower.h"
#include "game/battle/towers/FlowerTower.h"
#include "game/battle/towers/RoyalTower.h"
#include "game/battle/towers/TreasurerTower.h"
#include "game/towers/RosterTestSupport.h"

#include <gtest/gtest.h>

namespace Game::Testing {
namespace {

// Checks how many tokens and stats the token-paying towers give, and when. The tests place towers
// on a RosterBoard and call OnStartWave, OnStartRound or Upgrade on them directly, without running
// the wave sequence. The two sides are read differently: the player's tokens from the battle's
// total, the bot's from the counts the fixture adds up from TowerOnAddBotTokens. L1 stands for the
// level plus one, the factor that scales many of the amounts.
class EconomyTowersTest : public ::testing::Test {
protected:
    EconomyTowersTest() {
        _botTokensSub =
            board.battle.Events.TowerOnAddBotTokens.Subscribe([this](int count) { botTokens += count; });
    }

    int PlayerTokens() const { return board.battle.Tokens.Total; }

    RosterBoard board;
    int botTokens = 0;
    std::unique_ptr<TypedRecord<ChestTowerSettingsSO>> chest =
        MakeRecord<ChestTowerSettingsSO>(TowerTypes::Chest, "Chest");
    std::unique_ptr<TypedRecord<LadderTowerSettingsSO>> ladder =
        MakeRecord<LadderTowerSettingsSO>(TowerTypes::Ladder, "Ladder");

private:
    // Declared last, so it is destroyed first, while the board and botTokens, which its handler
    // uses, still exist.
    Engine::Subscription _botTokensSub;
};

// Level is zero-based and Tokens is what one start of a wave pays. Slot 0, beside the Royal tower,
// pays 2 per L1 and the other slots 1: slot 0 at level 1 gives 2 x 2 = 4, slot 3 at level 2 gives
// 1 x 3 = 3.
struct ChestCase {
    int Slot;
    int Level;
    bool Bot;
    int Tokens;
};

class ChestTowerTest : public EconomyTowersTest, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestTowerTest, PaysMoreBesideTheRoyalTowerTimesLevel) {
    const ChestCase c = GetParam();
    // A neighbour that is not the Royal tower must not count as "near".
    board.Place(*ladder, c.Slot + 1, c.Bot);
    Tower& tower = board.Place(*chest, c.Slot, c.Bot, c.Level);
    ASSERT_TRUE(tower.HasStartWaveEffect());
    tower.OnStartWave();
    EXPECT_EQ(c.Bot ? botTokens : PlayerTokens(), c.Tokens);
    EXPECT_EQ(c.Bot ? PlayerTokens() : botTokens, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChestTowerTest,
                         ::testing::Values(ChestCase{0, 0, false, 2}, ChestCase{0, 1, false, 4},
                                           ChestCase{2, 1, false, 2}, ChestCase{1, 0, false, 1},
                                           ChestCase{0, 1, true, 4}, ChestCase{3, 2, true, 3}));

TEST_F(EconomyTowersTest, TreasurerStrengthensOnlyNeighbouringChestsScaledByTheSide) {
    auto treasurer = MakeRecord<TreasurerTowerSettingsSO>(TowerTypes::Treasurer, "Treasurer");
    board.battle.PlayerUpgrades.SetTemporaryBonus(1.5f);
    Tower& left = board.Place(*chest, 0);
    Tower& t = board.Place(*treasurer, 1, false, 1);
    Tower& right = board.Place(*ladder, 2);
    Tower& far = board.Place(*chest, 3);
    t.OnStartWave();
    EXPECT_EQ(left.TemporaryAttack(), 15); // 5 x L1 2, x 1.5
    EXPECT_EQ(right.TemporaryAttack(), 0);
    EXPECT_EQ(far.TemporaryAttack(), 0);
    EXPECT_EQ(t.TemporaryAttack(), 0);
    EXPECT_EQ(left.Panel().Attack, left.Attack());
}

TEST_F(EconomyTowersTest, TreasurerPaysHalfASecondIntoTheRoundOnlyWithAChestBeside) {
    auto treasurer = MakeRecord<TreasurerTowerSettingsSO>(TowerTypes::Treasurer, "Treasurer");
    // The two Treasurers stand on different rows, so the side that gets tokens tells which one
    // paid. The Chest comes after the Treasurer, so the neighbour cannot be settled at placement.
    Tower& withChest = board.Place(*treasurer, 1, false, 1);
    board.Place(*chest, 2);
    Tower& alone = board.Place(*treasurer, 1, true);
    board.Place(*chest, 3, true); // two slots away: not a neighbour
    withChest.OnStartRound();
    alone.OnStartRound();
    // The steps bracket the half second: nothing at 0.45 s, paid by 0.55 s. Checking at exactly
    // 0.5 s would hang on frame rounding.
    board.battle.RunSeconds(0.45f);
    EXPECT_EQ(PlayerTokens(), 0);
    board.battle.RunSeconds(0.1f);
    EXPECT_EQ(PlayerTokens(), 2); // 1 x L1 2
    EXPECT_EQ(botTokens, 0);
}

TEST_F(EconomyTowersTest, TreasurerPendingPaymentEndsWithTheTower) {
    auto treasurer = MakeRecord<TreasurerTowerSettingsSO>(TowerTypes::Treasurer, "Treasurer");
    auto selling = MakeRecord<SellingTowerSettingsSO>(TowerTypes::Selling, "Sell");
    board.Place(*chest, 0);
    Tower& t = board.Place(*treasurer, 1);
    t.OnStartRound();
    // The Selling item goes onto the Treasurer's slot while the payment is still waiting. The full
    // second that follows runs well past the half second, so a payment that outlived its tower
    // would show.
    board.Slot(1).TryToSetupItem(Item(board.battle.Context, selling->Config, false), false);
    board.battle.RunSeconds(1.0f);
    EXPECT_EQ(PlayerTokens(), 0);
}

// Levels are zero-based: a Paladin at level 2 meets the requirement, levels 0 and 1 do not. Two
// matches pay once, and the amount follows the Commander's own level: level 1 gives 1 x 2 = 2.
struct CommanderCase {
    const char* Name;
    std::vector<int> OwnPaladinLevels;
    std::vector<int> OtherRowPaladinLevels;
    int CommanderLevel;
    int Tokens;
};

class CommanderTowerTest : public EconomyTowersTest, public ::testing::WithParamInterface<CommanderCase> {};

TEST_P(CommanderTowerTest, PaysOnceForARequiredTowerOfTheExactLevel) {
    const CommanderCase& c = GetParam();
    auto commander = MakeRecord<CommanderTowerSettingsSO>(TowerTypes::Commander, "Commander");
    auto paladin = MakeRecord<PaladinTowerSettingsSO>(TowerTypes::Paladin, "Paladin");
    Tower& tower = board.Place(*commander, 0, false, c.CommanderLevel);
    int slot = 1;
    for (int level : c.OwnPaladinLevels)
        board.Place(*paladin, slot++, false, level);
    slot = 0;
    for (int level : c.OtherRowPaladinLevels)
        board.Place(*paladin, slot++, true, level);
    const int l1 = c.CommanderLevel + 1;
    const int attackBefore = tower.PermanentAttack();
    tower.OnStartWave();
    EXPECT_EQ(PlayerTokens(), c.Tokens);
    // Attack and health grow by L1 in each case, with or without a matching Paladin.
    EXPECT_EQ(tower.PermanentAttack() - attackBefore, l1);
    EXPECT_EQ(tower.BasePermanentHealth(), l1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommanderTowerTest,
                         ::testing::Values(CommanderCase{"None", {}, {}, 0, 0},
                                           CommanderCase{"OneAtLevel2", {2}, {}, 0, 1},
                                           CommanderCase{"TwoAtLevel2PayOnce", {2, 2}, {}, 0, 1},
                                           CommanderCase{"WrongLevel", {1, 0}, {}, 0, 0},
                                           CommanderCase{"SecondMatches", {1, 2}, {}, 1, 2},
                                           CommanderCase{"OnlyOnTheOtherRow", {}, {2}, 0, 0}),
                         [](const ::testing::TestParamInfo<CommanderCase>& p) {
                             // GoogleTest builds the test's name from this string, so case names
                             // must be unique and use only letters, digits and underscores.
                             return std::string(p.param.Name);
                         });

TEST_F(EconomyTowersTest, FlowerPaysOnEveryGainAtItsLevelBeforeTheGain) {
    auto flower = MakeRecord<FlowerTowerSettingsSO>(TowerTypes::Flower, "Flower", {1, 1, 1});
    Tower& tower = board.Place(*flower, 0);
    tower.Upgrade(1); // level 0 -> 1: paid at L1 1
    EXPECT_EQ(tower.Level(), 1);
    EXPECT_EQ(PlayerTokens(), 1);
    tower.Upgrade(1); // level 1 -> 2, the maximum: paid at L1 2
    EXPECT_EQ(tower.Level(), 2);
    EXPECT_EQ(PlayerTokens(), 3);
    // Each call pays once at L1 3 whatever its size, so Upgrade(5) and Upgrade(0) bring 3 + 3 and
    // the total goes from 3 to 9.
    tower.Upgrade(5); // refused, still paid
    tower.Upgrade(0);
    EXPECT_EQ(tower.Level(), 2);
    EXPECT_EQ(tower.GetItem()->Exp, 0);
    EXPECT_EQ(PlayerTokens(), 9);
}

TEST_F(EconomyTowersTest, RoyalTowerGainsTokensUnscaledAndStatsByLevelEachWave) {
    RoyalTower& royal = dynamic_cast<RoyalTower&>(board.Royal());
    royal.OnStartWave();
    EXPECT_EQ(PlayerTokens(), 6);
    EXPECT_EQ(royal.PermanentAttack(), 2);
    EXPECT_EQ(royal.BasePermanentHealth(), 1);
    // The level is written straight to the item, without Upgrade. The second wave then adds 2 x 2
    // attack and 1 x 2 health, but the same 6 tokens as at level 0.
    royal.GetItem()->Level = 1;
    royal.OnStartWave();
    EXPECT_EQ(PlayerTokens(), 12);
    EXPECT_EQ(royal.PermanentAttack(), 2 + 4);
    EXPECT_EQ(royal.BasePermanentHealth(), 1 + 2);
}

TEST_F(EconomyTowersTest, RoyalTowerLearnsFromOtherTowersLevelUpsOnBothRows) {
    // A threshold far above the points earned keeps the Royal tower at level 0, so its experience
    // reads as a plain sum: three level-ups at 2 points each.
    board.royal->Config.Upgrades[0].RequiredExp = 100;
    auto quick = MakeRecord<LadderTowerSettingsSO>(TowerTypes::Ladder, "Quick", {1, 1, 1});
    Tower& a = board.Place(*quick, 0);
    Tower& b = board.Place(*quick, 2);
    Tower& c = board.Place(*quick, 1, true);
    a.Upgrade(1);
    b.Upgrade(1);
    c.Upgrade(1);
    a.Upgrade(0); // no level-up: nothing
    EXPECT_EQ(board.Royal().GetItem()->Exp, 6);
    EXPECT_EQ(board.Royal().Level(), 0);
}

TEST_F(EconomyTowersTest, RoyalTowerOwnLevelUpGivesItNoExperience) {
    // One level-up elsewhere gives exactly the 2 points needed, and they are used up. Were its own
    // level-up counted too, 2 points would remain, as the next step needs 10.
    board.royal->Config.Upgrades[0].RequiredExp = 2;
    auto quick = MakeRecord<LadderTowerSettingsSO>(TowerTypes::Ladder, "Quick", {1, 1, 1});
    board.Place(*quick, 0).Upgrade(1);
    EXPECT_EQ(board.Royal().Level(), 1);
    EXPECT_EQ(board.Royal().GetItem()->Exp, 0);
}

} // namespace
} // namespace Game::Testing
