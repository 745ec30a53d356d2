// Player levels from the Exp amount: the level table, the manager's events, the gain taken back at
// the maximum level, the bar at a level without span, and level rewards paid once, also across a
// save and reload of the state.
#include "game/meta/PlayerXpManager.h"

#include "game/config/CurrenciesSettingsSO.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "tests/support/SaveRoundTrip.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace Game {
namespace {

using Core::Cost;
using Core::Currencies;

// Runs the level table, the experience manager and the reward claim together over one SaveData.
// Experience is added through CashManager as the Exp currency; the manager answers with level and
// bar events, which the fixture records, or takes the gain back at the last level.
// ClaimLevelReward then pays through the same CashManager and moves LastRewardedLevel in the save,
// which keeps a level from being paid twice.
LevelReward Soft(float value) {
    return {Cost{Currencies::SoftCurrency, value}};
}

// Level 2 starts at 100 and level 3 at 300. With forever set, each further level costs 100 and
// pays 5 of the hard currency. Those two fields are filled in either way, so the fixed table also
// shows that they are ignored when the flag is off.
PlayerXpConfigSO Table(bool forever) {
    PlayerXpConfigSO config;
    config.XpAmountPerLevel = {100, 200};
    config.RewardPerLevel = {Soft(1), Soft(20), Soft(30)};
    config.ForeverLevels = forever;
    config.XpAmountPerLevelAfterMainLevels = 100;
    config.RewardPerLevelAfterMainLevels = {Cost{Currencies::HardCurrency, 5}};
    return config;
}

TEST(PlayerXpConfigTest, LevelsAndTheirStartsFollowTheTable) {
    struct Case {
        bool forever;
        int xp;
        int level;
    };
    // Both sides of each boundary are covered, such as 99 for level 1 and 100 for level 2. From
    // 300 on the fixed table stays at 3, while the endless one gives 3 + (xp - 300) / 100, so 399
    // is still 3 and 500 is 5. A negative amount counts as level 1.
    const Case cases[] = {{false, -5, 1},  {false, 0, 1},   {false, 99, 1},   {false, 100, 2},
                          {false, 299, 2}, {false, 300, 3}, {false, 1000, 3}, {true, 299, 2},
                          {true, 300, 3},  {true, 399, 3},  {true, 400, 4},   {true, 500, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(Table(c.forever).GetLevel(c.xp), c.level) << c.xp << (c.forever ? " forever" : "");

    const PlayerXpConfigSO table = Table(false);
    const PlayerXpConfigSO forever = Table(true);
    EXPECT_EQ(table.GetXpRequiredForLevel(1), 0);
    EXPECT_EQ(table.GetXpRequiredForLevel(2), 100);
    EXPECT_EQ(table.GetXpRequiredForLevel(3), 300);
    // Past the last level a fixed table keeps returning the last start, 300. The endless one goes
    // on from there: 300 + 4 * 100 = 700 for level 7.
    EXPECT_EQ(table.GetXpRequiredForLevel(7), 300);
    EXPECT_EQ(forever.GetXpRequiredForLevel(7), 700);
    EXPECT_EQ(table.MaximumLevel(), 3);
    // -1 means that there is no maximum, so it must not be compared with a level as if it were
    // one.
    EXPECT_EQ(forever.MaximumLevel(), -1);
    // Far past the table the sums stay within 32 bits, and the level of a huge amount is found at once.
    EXPECT_EQ(forever.GetXpRequiredForLevel(2147483647), 2147483647);
    // 3 + (2000000300 - 300) / 100 = 20000003.
    EXPECT_EQ(forever.GetLevel(2000000300), 20000003);
}

TEST(PlayerXpConfigTest, RewardsByLevel) {
    EXPECT_EQ(Table(false).GetLevelReward(3), Soft(30));
    EXPECT_EQ(Table(false).GetLevelReward(4), std::nullopt);
    EXPECT_EQ(Table(true).GetLevelReward(4), (LevelReward{Cost{Currencies::HardCurrency, 5}}));
}

// A zero span counts as full even at zero progress, where a division would be 0 / 0. Negative
// progress is held at 0.
TEST(LevelBarTest, ALevelWithoutSpanShowsAFullBar) {
    EXPECT_EQ(LevelBarFill(50, 0), 1.0f);
    EXPECT_EQ(LevelBarFill(0, 0), 1.0f);
    EXPECT_EQ(LevelBarFill(50, 200), 0.25f);
    EXPECT_EQ(LevelBarFill(-3, 200), 0.0f);
}

struct Player : ::testing::Test {
    // The experience must be in the save before the managers are built, because tests read the
    // level straight after this call. Start is left to the test, so no refresh is recorded unless
    // it asks for one.
    void Make(float exp, bool forever = false) {
        config = Table(forever);
        save.Currencies[Currencies::Exp] = exp;
        cash = std::make_unique<Core::CashManager>(save, currencies, Engine::NullLogger());
        xp = std::make_unique<PlayerXpManager>(config, *cash);
        subs.Add(xp->OnLevelUp.Subscribe([this](int level, const std::optional<LevelReward>& reward) {
            levelUps.push_back({level, reward});
        }));
        subs.Add(xp->OnLevelProgress.Subscribe([this](int progress, int span, bool fast) {
            bars.push_back({progress, span, fast});
        }));
    }

    struct LevelUp {
        int level;
        std::optional<LevelReward> reward;
        friend bool operator==(const LevelUp&, const LevelUp&) = default;
    };
    struct Progress {
        int progress, span;
        bool fast;
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    // Members are destroyed in reverse order: the subscriptions go before the manager, the manager
    // before CashManager, and the config and save they were built on go last. Keep that order when
    // adding members.
    PlayerXpConfigSO config;
    SaveData save;
    Core::CurrenciesSettingsSO currencies;
    std::unique_ptr<Core::CashManager> cash;
    std::unique_ptr<PlayerXpManager> xp;
    Engine::SubscriptionSet subs;
    std::vector<LevelUp> levelUps;
    std::vector<Progress> bars;
};

TEST_F(Player, AGainMayJumpLevelsAndTheLastLevelHasNoSpan) {
    Make(0);
    EXPECT_EQ(xp->Level(), 1);
    cash->AddAndSave(350, Currencies::Exp);
    EXPECT_EQ(xp->Level(), 3);
    // 350 passes the starts at 100 and 300, yet only one event comes, for the level reached and
    // with its reward alone. The bar then shows 50 past 300 over a span of 0.
    EXPECT_EQ(levelUps, (std::vector<LevelUp>{{3, Soft(30)}}));
    EXPECT_EQ(bars, (std::vector<Progress>{{50, 0, false}}));
    EXPECT_EQ(xp->LevelProgress(), 1.0f) << "no division by the empty span";
}

TEST_F(Player, AGainWithinALevelOnlyMovesTheBar) {
    Make(120);
    xp->Start();
    cash->AddAndSave(30, Currencies::Exp);
    EXPECT_EQ(xp->Level(), 2);
    EXPECT_TRUE(levelUps.empty());
    // The flag is true for the refresh made by Start and false for a gain: 120 gives 20 of 200,
    // then 150 gives 50 of 200.
    EXPECT_EQ(bars, (std::vector<Progress>{{20, 200, true}, {50, 200, false}}));
    EXPECT_FLOAT_EQ(xp->LevelProgress(), 0.25f);
    cash->AddAndSave(5, Currencies::SoftCurrency);
    EXPECT_EQ(bars.size(), 2u) << "other currencies are not experience";
}

TEST_F(Player, AtTheMaximumLevelAGainIsTakenBackSilently) {
    Make(300);
    ASSERT_EQ(xp->Level(), 3);
    xp->Start(); // a refresh at the last level shows the full bar and takes nothing back
    EXPECT_EQ(bars, (std::vector<Progress>{{0, 0, true}}));
    EXPECT_EQ(cash->GetAmount(Currencies::Exp), 300.0f);
    // Drops the entry recorded by Start, so the empty check below is about the gain alone.
    bars.clear();

    cash->AddAndSave(40, Currencies::Exp);
    EXPECT_EQ(cash->GetAmount(Currencies::Exp), 300.0f);
    // The save must be back at 300 as well, or the next start would load 340.
    EXPECT_EQ(save.Currencies[Currencies::Exp], 300.0f);
    EXPECT_TRUE(levelUps.empty());
    EXPECT_TRUE(bars.empty());
    EXPECT_EQ(xp->Level(), 3);
}

TEST_F(Player, WithForeverLevelsTheLevelsGoOn) {
    Make(300, true);
    cash->AddAndSave(250, Currencies::Exp);
    // 300 + 250 = 550, and level 5 starts at 500, so the bar shows 50 of 100. Level 4 is passed
    // without an event of its own.
    EXPECT_EQ(xp->Level(), 5);
    EXPECT_EQ(levelUps, (std::vector<LevelUp>{{5, LevelReward{Cost{Currencies::HardCurrency, 5}}}}));
    EXPECT_EQ(bars, (std::vector<Progress>{{50, 100, false}}));
}

TEST_F(Player, TestLevelUpAddsExactlyWhatIsMissing) {
    Make(130);
    // 130 lies in level 2 and level 3 starts at 300, so 170 is added.
    xp->TestLevelUp();
    EXPECT_EQ(cash->GetAmount(Currencies::Exp), 300.0f);
    EXPECT_EQ(xp->Level(), 3);
}

using TestSupport::Reloaded;

TEST_F(Player, TheRewardOfTheLevelReachedIsPaidOnceAcrossAReload) {
    Make(0);
    EXPECT_EQ(ClaimLevelReward(save, *xp, *cash), std::nullopt) << "a new player at level 1";
    // Level 2 to level 4 between two visits: one popup, for level 4, and only its reward.
    config.XpAmountPerLevel = {100, 200, 300};
    config.RewardPerLevel = {Soft(1), Soft(20), Soft(30), Soft(40)};
    // 150 is level 2, matching the mark set next. Level 4 of the longer table starts at 600, which
    // the gain of 450 reaches exactly.
    save.Currencies[Currencies::Exp] = 150;
    save.LastRewardedLevel = 2;
    cash = std::make_unique<Core::CashManager>(save, currencies, Engine::NullLogger());
    xp = std::make_unique<PlayerXpManager>(config, *cash);
    cash->AddAndSave(450, Currencies::Exp);
    ASSERT_EQ(xp->Level(), 4);

    const auto shown = ClaimLevelReward(save, *xp, *cash);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Level, 4);
    EXPECT_EQ(shown->Reward, Soft(40));
    EXPECT_EQ(save.Currencies[Currencies::SoftCurrency], 40.0f);
    EXPECT_EQ(save.LastRewardedLevel, 4);
    EXPECT_EQ(ClaimLevelReward(save, *xp, *cash), std::nullopt) << "the same visit again";

    // New managers over the reloaded state leave only the saved mark to stop a second payment; the
    // 40 already paid must come back with it.
    SaveData restarted = Reloaded(save);
    Core::CashManager restartedCash(restarted, currencies, Engine::NullLogger());
    PlayerXpManager restartedXp(config, restartedCash);
    EXPECT_EQ(restartedXp.Level(), 4);
    EXPECT_EQ(ClaimLevelReward(restarted, restartedXp, restartedCash), std::nullopt);
    EXPECT_EQ(restartedCash.GetAmount(Currencies::SoftCurrency), 40.0f);
}

TEST_F(Player, ALevelWithoutRewardIsMarkedWithoutPayment) {
    Make(300);
    // The manager already exists at this point, so the test relies on it reading the fixture's
    // config and not a copy made earlier.
    config.RewardPerLevel = {Soft(1)}; // nothing for level 3
    EXPECT_EQ(ClaimLevelReward(save, *xp, *cash), std::nullopt);
    // The mark moves although nothing was paid, so the level counts as handled.
    EXPECT_EQ(save.LastRewardedLevel, 3);
    EXPECT_EQ(cash->GetAmount(Currencies::SoftCurrency), 0.0f);
}

} // namespace
} // namespace Game
