/*
 * Checks how a tower turns feeding, blows, bonuses and battle events into level, health and
 * attack, and which events it raises in return. The tests set the battle's upgrade states, drive
 * towers or items by direct calls and raised events, then read the tower, its item, its panel and
 * the recorded reports. The level cap is the number of steps minus an offset kept in the owner's
 * upgrade state. With three steps the default cap is level 2, so the offset starts at 1. Player
 * and bot have separate upgrade states, so several tests run both sides.
 */
#include "game/battle/Tower.h"

#include "BattleTestSupport.h"
#include "game/battle/Item.h"

#include <gtest/gtest.h>
#include <vector>

namespace Game {
namespace {

using Testing::TestBattle;
using Testing::TestCharacter;
using Testing::UpgradeState;

// A tower type that records the skill uses it hears.
class ListeningTower final : public Tower {
public:
    using Tower::Tower;
    // Reached through the SkillsSystemOnUseSkill event while the tower is active, so the length of
    // Skills shows how often the tower heard it.
    void OnUseActiveSkill(SkillTypes type) override { Skills.push_back(type); }
    std::vector<SkillTypes> Skills;
};

// RequiredExp [5, 10, 15]; card levels 0 and 1 give 20/3 and 30/4; each step adds 2 health, 1 attack.
class TowerFixture : public ::testing::Test {
protected:
    // The second record gives CanBeUpgraded a config that is not the tower's own.
    TowerFixture()
        : record(Testing::MakeTowerRecord(TowerTypes::Ladder, "ladder", {{20, 3}, {30, 4}},
                                          {{5, 2, 1}, {10, 2, 1}, {15, 2, 1}})),
          other(Testing::MakeTowerRecord(TowerTypes::Glass, "glass", {{9, 9}}, {{5, 0, 0}})) {}

    // Initialises before activating, and builds the item for the same side as the tower so that
    // both follow the same owner. Passing active as false gives a tower that can still be fed but
    // hears no battle events.
    std::unique_ptr<ListeningTower> Place(bool isBot = false, bool active = true) {
        auto tower = std::make_unique<ListeningTower>(battle.Context, record->Config);
        tower->Initialize(Item(battle.Context, record->Config, isBot), isBot);
        tower->SetActive(active);
        return tower;
    }

    // Declared first and so destroyed last; towers and items built on its Context are locals of
    // the tests and go before it.
    TestBattle battle;
    std::unique_ptr<Testing::TowerRecord> record;
    std::unique_ptr<Testing::TowerRecord> other;
};

// One feeding sequence and the state expected after it. Exp is what remains toward the next step,
// not the total fed, and LevelUps is the number of level events raised.
struct ExpCase {
    const char* Name;
    std::vector<int> Feeds;
    int Level, Exp;
    bool IsMax;
    int LevelUps;
};

class TowerExperience : public TowerFixture, public ::testing::WithParamInterface<ExpCase> {};

// Checks that item, event, icons, stats and panel agree on the level. For feeds 5 and 12 the first
// step costs 5 and leaves 0, the second costs 10 and leaves 2, and the tower ends at level 2 with
// 24 health and 5 attack.
TEST_P(TowerExperience, OneLevelPerCallUpToTheCap) {
    const ExpCase& c = GetParam();
    auto tower = Place();
    std::vector<int> newLevels;
    auto sub = battle.Events.TowerOnTowerIncreaseLevel.Subscribe([&](Tower& t, int level) {
        EXPECT_EQ(&t, tower.get());
        newLevels.push_back(level);
    });
    for (int exp : c.Feeds)
        tower->Upgrade(exp);

    EXPECT_EQ(tower->Level(), c.Level);
    EXPECT_EQ(tower->GetItem()->Exp, c.Exp);
    EXPECT_EQ(tower->GetItem()->IsOnMaxLevel(), c.IsMax);
    EXPECT_EQ(static_cast<int>(newLevels.size()), c.LevelUps);
    // Rows without a level-up leave the vector empty, and back() on an empty vector is undefined.
    if (!newLevels.empty()) {
        EXPECT_EQ(newLevels.back(), c.Level);
    }
    // At the cap there is no step to fill, so progress reads 0 even with experience left over,
    // such as the 2 after feeds 5 and 12.
    if (c.IsMax) {
        EXPECT_EQ(tower->GetItem()->Progress(), 0.0f);
    }
    EXPECT_EQ(tower->IconsCount(), c.Level + 1);
    // Stats follow the level: card level 0 plus the steps below the level.
    EXPECT_EQ(tower->FullBaseHealth(), 20 + 2 * c.Level);
    EXPECT_EQ(tower->Attack(), 3 + c.Level);
    EXPECT_EQ(tower->Panel().Level, c.Level);
}

// A call takes at most one step: 20 pays 5 and keeps 15 at level 1, although the next step costs
// only 10. A following Upgrade(0) pays those 10 and keeps 5 at level 2. At the cap feeds are
// dropped, so Exp stays 2 after 100 and 15 more.
INSTANTIATE_TEST_SUITE_P(
    Feeds, TowerExperience,
    ::testing::Values(ExpCase{"ExactStep", {5}, 1, 0, false, 1}, ExpCase{"PartialStep", {3}, 0, 3, false, 0},
                      ExpCase{"SurplusCountsTowardNextStep", {5, 12}, 2, 2, true, 2},
                      ExpCase{"CapIgnoresFurtherFeeding", {5, 12, 100, 15}, 2, 2, true, 2},
                      ExpCase{"OneLevelPerCall", {20}, 1, 15, false, 1},
                      ExpCase{"NextCallTakesTheNextStep", {20, 0}, 2, 5, true, 2},
                      ExpCase{"ZeroFeedOnPartialStepChangesNothing", {4, 0}, 0, 4, false, 0}),
    [](const auto& p) { return std::string(p.param.Name); });

// Both towers reach the default cap with 2 experience left over. Only the player's upgrade state
// changes afterwards, so the bot tower serves as the control.
TEST_F(TowerFixture, LiftingTheCapLetsTheLastStepBeTaken) {
    auto tower = Place();
    auto botTower = Place(true);
    for (Tower* t : {static_cast<Tower*>(tower.get()), static_cast<Tower*>(botTower.get())}) {
        t->Upgrade(5);
        t->Upgrade(12);
        ASSERT_EQ(t->Level(), 2);
    }
    EXPECT_FALSE(tower->CanBeUpgraded(record->Config));

    battle.PlayerUpgrades.AddExtraTowerLevel(); // the player's towers re-check with Upgrade(0)
    EXPECT_FALSE(tower->GetItem()->IsOnMaxLevel());
    EXPECT_TRUE(botTower->GetItem()->IsOnMaxLevel()); // the bot's cap is its own
    // The leftover 2 now counts toward the last step of 15. It does not cover the cost, so the
    // re-check raised no level.
    EXPECT_FLOAT_EQ(tower->GetItem()->Progress(), 2.0f / 15.0f);
    EXPECT_EQ(tower->Panel().Progress, tower->GetItem()->Progress());
    EXPECT_TRUE(tower->CanBeUpgraded(record->Config));
    // Room to grow does not help when the config offered is a different tower's.
    EXPECT_FALSE(tower->CanBeUpgraded(other->Config));

    // The 2 left over plus 13 pay the last step of 15 exactly.
    tower->Upgrade(13);
    EXPECT_EQ(tower->Level(), 3);
    EXPECT_EQ(tower->GetItem()->Exp, 0);
    EXPECT_TRUE(tower->GetItem()->IsOnMaxLevel());
    botTower->Upgrade(13);
    EXPECT_EQ(botTower->Level(), 2);
}

// Raising the cap must itself bring the level when stored experience already covers the step,
// without waiting for another feed.
TEST_F(TowerFixture, TheCapUpgradeCompletesAStepAlreadyPaidFor) {
    battle.PlayerUpgrades.SetExtraMaxLevel(2); // cap at level 1
    auto tower = Place();
    tower->Upgrade(5);
    tower->Upgrade(11); // refused on the cap, not stored
    ASSERT_EQ(tower->Level(), 1);
    ASSERT_EQ(tower->GetItem()->Exp, 0);
    // Written directly because Upgrade stores nothing at the cap.
    tower->GetItem()->Exp = 10; // experience gathered under an old cap rule
    // The offset drops from 2 to 1 and the cap rises to level 2, so the re-check spends the stored
    // 10 on the second step.
    battle.PlayerUpgrades.AddExtraTowerLevel();
    EXPECT_EQ(tower->Level(), 2);
}

// Three steps minus -1 would allow level 4, for which there is no step, so the cap must hold at 3.
// The first three feeds pay one step each, and the two feeds of 50 then try to go past the end.
TEST_F(TowerFixture, AnOffsetBelowZeroStillStopsAtTheLastStep) {
    battle.PlayerUpgrades.SetExtraMaxLevel(-1); // the cap upgrade taken twice
    auto tower = Place();
    for (int exp : {5, 10, 15, 50, 50})
        tower->Upgrade(exp);
    EXPECT_EQ(tower->Level(), 3);
    EXPECT_TRUE(tower->GetItem()->IsOnMaxLevel());
    EXPECT_EQ(tower->GetItem()->Progress(), 0.0f);
}

// A feed too small for a level still heals: the blow takes 20 down to 5, and one experience point
// brings the base layer back to 20.
TEST_F(TowerFixture, FeedingRefillsTheBaseLayer) {
    auto tower = Place();
    TestCharacter enemy({.Base = 10, .Attack = 15});
    tower->Fight(enemy);
    ASSERT_EQ(tower->Health(), 5);
    tower->Upgrade(1);
    EXPECT_EQ(tower->Level(), 0);
    EXPECT_EQ(tower->Health(), 20);
}

// Expected is Amount times Coefficient cut to a whole number; IsBot picks the side whose tower and
// upgrades are under test.
struct CoefficientCase {
    const char* Name;
    bool IsBot;
    float Coefficient;
    int Amount;
    int Expected;
};

class TowerCoefficients : public TowerFixture, public ::testing::WithParamInterface<CoefficientCase> {
protected:
    // Returns a reference so that the setters change the battle's own state and not a copy.
    UpgradeState& Side(bool isBot) { return isBot ? battle.BotUpgrades : battle.PlayerUpgrades; }
};

// Scaling applies to what the tower keeps, while the events carry the unscaled number: adding 3 at
// 1.5 stores 4 and reports 3.
TEST_P(TowerCoefficients, TemporaryBonusScalesAttackAndHealthButReportsTheAmount) {
    const CoefficientCase& c = GetParam();
    Side(c.IsBot).SetTemporaryBonus(c.Coefficient);
    Side(!c.IsBot).SetTemporaryBonus(10.0f); // the other side's value must not leak in
    auto tower = Place(c.IsBot);
    std::vector<int> attackReports, healthReports;
    auto a =
        battle.Events.TowerOnAddAttack.Subscribe([&](Engine::Vec3, int v) { attackReports.push_back(v); });
    auto h =
        battle.Events.TowerOnAddHealth.Subscribe([&](Engine::Vec3, int v) { healthReports.push_back(v); });

    tower->AddTemporaryAttack(c.Amount);
    tower->AddTemporaryHP(c.Amount);

    EXPECT_EQ(tower->TemporaryAttack(), c.Expected);
    EXPECT_EQ(tower->TemporaryHealth(), c.Expected);
    EXPECT_EQ(tower->BaseTemporaryHealth(), c.Expected);
    EXPECT_EQ(attackReports, std::vector<int>{c.Amount});
    EXPECT_EQ(healthReports, std::vector<int>{c.Amount});
}

// Runs the same rows through the poison coefficient: 5 points at 1.5 give the bot's tower 7.
TEST_P(TowerCoefficients, PoisonCoefficientScalesPoison) {
    const CoefficientCase& c = GetParam();
    Side(c.IsBot).SetPoisonCoefficient(c.Coefficient);
    Side(!c.IsBot).SetPoisonCoefficient(10.0f);
    auto tower = Place(c.IsBot);
    tower->AddPoison(c.Amount);
    EXPECT_EQ(tower->PoisonPoints(), c.Expected);
    EXPECT_TRUE(tower->IsPoisonFxOn());
}

// The cut goes toward zero: 4.5 becomes 4, 7.5 becomes 7, and -1.5 becomes -1 where rounding down
// would give -2.
INSTANTIATE_TEST_SUITE_P(Truncation, TowerCoefficients,
                         ::testing::Values(CoefficientCase{"OneAndAHalf", false, 1.5f, 3, 4},
                                           CoefficientCase{"BotSide", true, 1.5f, 5, 7},
                                           CoefficientCase{"Unscaled", false, 1.0f, 6, 6},
                                           // 0.7f x 10 is 6.99999988 in double but 7 in single precision
                                           CoefficientCase{"SinglePrecision", false, 0.7f, 10, 7},
                                           CoefficientCase{"TowardZero", false, 0.5f, -3, -1}),
                         [](const auto& p) { return std::string(p.param.Name); });

// Permanent gains ignore the bonus of 2 and are back in full after the reset, even the health
// already spent in the fight: 20 + 4 health and 3 + 3 attack.
TEST_F(TowerFixture, PermanentGainsAreUnscaledAndSurviveTheReset) {
    battle.PlayerUpgrades.SetTemporaryBonus(2.0f);
    auto tower = Place();
    int reports = 0;
    auto a = battle.Events.TowerOnAddAttack.Subscribe([&](Engine::Vec3, int v) { reports += v; });
    tower->AddPermanentAttack(3);
    tower->AddPermanentHP(4);
    tower->AddTemporaryAttack(1);
    TestCharacter enemy({.Base = 10, .Attack = 10});
    tower->Fight(enemy); // permanent 4 gone, base 20 -> 14
    // Permanent attack is reported through the same event as temporary attack: 3 plus the unscaled
    // 1.
    EXPECT_EQ(reports, 4);

    tower->ResetValues();
    EXPECT_EQ(tower->PermanentAttack(), 3);
    EXPECT_EQ(tower->PermanentHealth(), 4);
    EXPECT_EQ(tower->TemporaryAttack(), 0);
    EXPECT_EQ(tower->BaseHealthLayer(), 20);
    EXPECT_EQ(tower->Health(), 24);
    EXPECT_EQ(tower->Attack(), 6);
}

// The effect appears at the midpoint of (2, 0, 0) and (10, 0, 4), while the hit number appears at
// the tower itself.
TEST_F(TowerFixture, BlowFromAnEnemyIsRememberedAndShownHalfway) {
    auto tower = Place();
    tower->SetPosition({2, 0, 0});
    TestCharacter enemy({.Base = 10, .Attack = 4});
    enemy.At = {10, 0, 4};
    std::vector<Engine::Vec3> fx;
    std::vector<std::pair<float, int>> hits;
    auto f = battle.Events.TowerOnSpawnHitFx.Subscribe([&](Engine::Vec3 at) { fx.push_back(at); });
    auto h = battle.Events.TowerOnHit.Subscribe([&](Engine::Vec3 at, int v) { hits.emplace_back(at.X, v); });

    tower->Fight(enemy);
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0], (Engine::Vec3{6, 0, 2}));
    EXPECT_EQ(tower->LastAttackedEnemy(), &enemy);
    EXPECT_TRUE(tower->IsHitFlashing());
    battle.RunSeconds(0.5f);
    EXPECT_FALSE(tower->IsHitFlashing());

    auto otherTower = Place();
    tower->Fight(*otherTower); // a tower's blow is no enemy's
    EXPECT_EQ(fx.size(), 1u);
    EXPECT_EQ(tower->LastAttackedEnemy(), &enemy);
    // Both blows raise the hit event at the tower's X of 2, with 4 from the enemy and 3 from the
    // level 0 tower.
    EXPECT_EQ(hits, (std::vector<std::pair<float, int>>{{2.0f, 4}, {2.0f, 3}}));
}

// The tower must remember the enemy before it reports its death, or the event could not name the
// attacker of the fatal blow.
TEST_F(TowerFixture, DeathReportsTheLastAttackerAndClearsPoison) {
    auto tower = Place();
    tower->AddPoison(2);
    TestCharacter enemy({.Base = 10, .Attack = 19});
    std::vector<std::pair<Tower*, CombatCharacter*>> deaths;
    auto d = battle.Events.TowerOnDeath.Subscribe(
        [&](Tower& t, CombatCharacter* e) { deaths.emplace_back(&t, e); });
    tower->Fight(enemy); // 19 + poison 2 >= 20
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].first, tower.get());
    EXPECT_EQ(deaths[0].second, &enemy);
    EXPECT_EQ(tower->PoisonPoints(), 0);
    EXPECT_FALSE(tower->IsPoisonFxOn());
    EXPECT_FALSE(tower->IsHitFlashing());
    // Poison lowers the tower's own attack, so with the 2 points still on it this would read 1.
    EXPECT_EQ(tower->Attack(), 3); // strikes back with its poison gone
}

// The purse ends at 4 and not 10, because the bot's tokens bypass it and travel in the bot event,
// which carries no position.
TEST_F(TowerFixture, TokensGoToThePlayersPurseOrToTheBotsEvent) {
    auto player = Place(false);
    auto bot = Place(true);
    player->SetPosition({1, 2, 3});
    std::vector<std::pair<Engine::Vec3, int>> playerNotices;
    std::vector<int> botTokens;
    auto p = battle.Events.TowerOnAddTokens.Subscribe(
        [&](Engine::Vec3 at, int n) { playerNotices.emplace_back(at, n); });
    auto b = battle.Events.TowerOnAddBotTokens.Subscribe([&](int n) { botTokens.push_back(n); });

    player->AddTokens(4);
    bot->AddTokens(6);

    EXPECT_EQ(battle.Tokens.Total, 4);
    EXPECT_EQ(battle.Tokens.Calls, 1);
    ASSERT_EQ(playerNotices.size(), 1u);
    EXPECT_EQ(playerNotices[0].first, (Engine::Vec3{1, 2, 3}));
    EXPECT_EQ(playerNotices[0].second, 4);
    EXPECT_EQ(botTokens, std::vector<int>{6});
}

// A lost level takes its stats along: from level 2 to 1 full base health goes from 24 to 22 and
// attack from 5 to 4. Temporary gains are dropped too and do not return with the level.
TEST_F(TowerFixture, BossTakesALevelForTheWaveAndItComesBack) {
    auto tower = Place();
    tower->Upgrade(5);
    tower->Upgrade(10);
    ASSERT_EQ(tower->Level(), 2);
    tower->AddTemporaryAttack(3);
    tower->AddTemporaryHP(2);
    tower->AddPermanentAttack(1);

    battle.Events.BossEnemyOnBossDecreasesTowersLevel.Raise();
    EXPECT_EQ(tower->Level(), 1);
    EXPECT_TRUE(tower->IsLevelWasDecreased());
    EXPECT_EQ(tower->Health(), 22);    // level 1 stats, temporary health gone
    EXPECT_EQ(tower->Attack(), 4 + 1); // level 1 attack, temporary attack gone, permanent kept
    EXPECT_EQ(tower->IconsCount(), 2);
    EXPECT_EQ(tower->Panel().Level, 1);

    tower->OnFinishWave(true);
    EXPECT_EQ(tower->Level(), 2);
    EXPECT_FALSE(tower->IsLevelWasDecreased());
    EXPECT_EQ(tower->Health(), 24);
    EXPECT_EQ(tower->Attack(), 5 + 1);
    EXPECT_EQ(tower->IconsCount(), 3);

    tower->OnFinishWave(true); // nothing more to give back
    EXPECT_EQ(tower->Level(), 2);
}

// Taken levels are counted, not just flagged, so one finished wave returns both. They come back
// with false as they do with true in the other tests.
TEST_F(TowerFixture, TwoBossesTakeTwoLevelsAndBothComeBack) {
    auto tower = Place();
    tower->Upgrade(5);
    tower->Upgrade(10);
    battle.Events.BossEnemyOnBossDecreasesTowersLevel.Raise();
    battle.Events.BossEnemyOnBossDecreasesTowersLevel.Raise();
    EXPECT_EQ(tower->Level(), 0);
    tower->OnFinishWave(false);
    EXPECT_EQ(tower->Level(), 2);
    EXPECT_EQ(tower->IconsCount(), 3);
    EXPECT_EQ(tower->FullBaseHealth(), 24);
}

// With no level to take, the boss event turns the tower's attack on itself, and nothing is owed
// back when the wave ends.
TEST_F(TowerFixture, AtLevelZeroTheBossMakesTheTowerStrikeItself) {
    auto tower = Place();
    tower->AddPoison(1);
    std::vector<CombatCharacter*> deaths;
    auto d = battle.Events.TowerOnDeath.Subscribe([&](Tower&, CombatCharacter* e) { deaths.push_back(e); });

    battle.Events.BossEnemyOnBossDecreasesTowersLevel.Raise();
    EXPECT_EQ(tower->Level(), 0);
    EXPECT_FALSE(tower->IsLevelWasDecreased());
    EXPECT_EQ(tower->Health(), 20 - (2 + 1)); // its Attack (3 minus poison 1) plus its poison
    tower->OnFinishWave(true);
    EXPECT_EQ(tower->Level(), 0);

    // A self-blow that empties the base layer kills it for the wave; it names no enemy.
    auto weak = Place();
    weak->AddTemporaryAttack(30);
    // The first tower is still active and hears this too, but its own blow is too small to kill
    // it, so the last death is the weak tower's, struck by 33 attack.
    battle.Events.BossEnemyOnBossDecreasesTowersLevel.Raise();
    ASSERT_FALSE(deaths.empty());
    EXPECT_EQ(deaths.back(), nullptr);
}

// Feeding works while inactive, so the tower reaches level 1 first and the boss has something to
// take.
TEST_F(TowerFixture, ListensOnlyWhileActive) {
    auto tower = Place(false, false);
    tower->Upgrade(5);
    battle.PlayerUpgrades.SetExtraMaxLevel(3); // cap at level 0 for now
    // Each event leaves its own trace: a lost level, an entry in Skills, and the panel's fight
    // mode.
    auto raiseAll = [&] {
        battle.Events.BossEnemyOnBossDecreasesTowersLevel.Raise();
        battle.Events.SkillsSystemOnUseSkill.Raise(SkillTypes::Blessing);
        battle.Events.FightButtonOnFightClick.Raise();
    };

    raiseAll();
    EXPECT_EQ(tower->Level(), 1);
    EXPECT_TRUE(tower->Skills.empty());
    EXPECT_FALSE(tower->Panel().IsFightMode);

    tower->SetActive(true);
    raiseAll();
    EXPECT_EQ(tower->Level(), 0);
    EXPECT_EQ(tower->Skills, std::vector<SkillTypes>{SkillTypes::Blessing});
    EXPECT_TRUE(tower->Panel().IsFightMode);
    tower->OnFinishWave(true);
    EXPECT_FALSE(tower->Panel().IsFightMode);
    EXPECT_EQ(tower->Level(), 1);

    tower->SetActive(false);
    raiseAll();
    EXPECT_EQ(tower->Level(), 1);
    EXPECT_EQ(tower->Skills.size(), 1u);
    tower->GetItem()->Exp = 10;
    battle.PlayerUpgrades.AddExtraTowerLevel();
    EXPECT_EQ(tower->Level(), 1); // the cap upgrade is not heard either

    tower->SetActive(true);
    tower->SetActive(true); // activating twice does not subscribe twice
    battle.Events.SkillsSystemOnUseSkill.Raise(SkillTypes::Prayer);
    // One raise adds one entry after the earlier Blessing; a double subscription would give 3.
    EXPECT_EQ(tower->Skills.size(), 2u);
}

// The card level picks the base stats and the item's level adds steps on top: the bot at level 2
// has 20 + 4 health and 3 + 2 attack.
TEST_F(TowerFixture, ItemStatsComeFromTheOwnersCardLevel) {
    battle.Save.TowersCards["ladder"] = CardSaveData(1, 0);
    Item player(battle.Context, record->Config, false);
    Item bot(battle.Context, record->Config, true);
    EXPECT_EQ(player.Health(), 30);
    EXPECT_EQ(player.Attack(), 4);
    EXPECT_EQ(bot.Health(), 20); // the bot holds no such card: card level 0
    bot.Level = 2;
    EXPECT_EQ(bot.Health(), 24);
    EXPECT_EQ(bot.Attack(), 5);
    // Level progress is measured against all three steps, not against the default cap of 2.
    EXPECT_FLOAT_EQ(bot.LevelProgress(), 2.0f / 3.0f);
    player.Exp = 4;
    EXPECT_FLOAT_EQ(player.Progress(), 0.8f);
    EXPECT_FALSE(player.IsSelling());

    // Without steps, level progress has to read 0 and not divide by a step count of zero.
    auto selling = Testing::MakeTowerRecord(TowerTypes::Selling, "sell", {{0, 0}}, {});
    Item sell(battle.Context, selling->Config, false);
    EXPECT_TRUE(sell.IsSelling());
    EXPECT_EQ(sell.LevelProgress(), 0.0f);
}

} // namespace
} // namespace Game
