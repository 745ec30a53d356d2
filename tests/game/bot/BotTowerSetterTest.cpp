// The bot's hand: the purse, the placement pass with its pauses on game time, merges before the slot
// chances, the free card, cards that fit no slot, and the slot chances themselves.
#include "BotTestSupport.h"

#include <map>

namespace Game {
namespace {

using Testing::BotWorld;

// These tests run the bot's purse and placement pass in a small battle, then sample the slot
// chances on their own. Most fixture tests add tower records and chances first, call
// StartWithPurse to build the hand and load the purse, put cards into the row by hand and raise
// OnFinishFillShop to start a pass. The pass takes its first step at once and later ones after
// pauses on game time, so the tests advance the clock between checks. Results are read from the
// purse, the slots and the captured debug lines.
class BotPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        // Pauses last between 0.5 and 1.0 game seconds. The waits below depend on these bounds:
        // 0.45 s falls short of any pause and 1.1 s outlasts the longest.
        world.botConfig.Behaviour.RandomCooldownBwSetupTowersX = 0.5f;
        world.botConfig.Behaviour.RandomCooldownBwSetupTowersY = 1.0f;
    }
    // Every listed type gets all of its chances on one slot.
    void AllChancesOn(int slot, std::initializer_list<TowerTypes> types) {
        BotSlotTowerChances entry{slot, {}};
        for (TowerTypes type : types)
            entry.Chances.push_back({type, 100});
        // Calls add up, one entry per slot, and the order of calls is the order of the table. A
        // weight of 100 covers every roll from 1 to 99.
        world.botConfig.SpawnRules.TowerChances.push_back(entry);
    }
    void StartWithPurse(float tokens) {
        world.playerTokens = tokens;
        world.Build();
        world.Setter().Start();
        // The purse comes from the player's tokens, read through a callback, so the amount must
        // stay in place during this run before it is cleared.
        world.RunGameSeconds(0.15f);
        world.playerTokens = 0.0f; // what the player does later is not the bot's purse
    }
    BotWorld world;
};

TEST_F(BotPlacement, TenTokensBuyTheThreeAndTheFiveAndLeaveTheTwelve) {
    // With 10 tokens, the cards at 3 and 5 fit in either order and leave 2, while the one at 12
    // never becomes affordable.
    const TowerSettingsSO& three = world.AddTower(TowerTypes::Chest, "three", 3.0f);
    const TowerSettingsSO& five = world.AddTower(TowerTypes::Ladder, "five", 5.0f);
    const TowerSettingsSO& twelve = world.AddTower(TowerTypes::Hydra, "twelve", 12.0f);
    // All three types want slot 0, which forces the second placement to look for another slot.
    AllChancesOn(0, {TowerTypes::Chest, TowerTypes::Ladder, TowerTypes::Hydra});
    StartWithPurse(10.0f);
    ASSERT_EQ(world.Setter().Tokens(), 10);
    EXPECT_TRUE(world.Logged("Бот: На старте имеет 10 токенов"));
    BotInventory& row = world.Inventory();
    row.AddItemExactSlot(0, &three);
    row.AddItemExactSlot(1, &five);
    row.AddItemExactSlot(2, &twelve);

    row.OnFinishFillShop.Raise();
    // The first step runs at once.
    EXPECT_TRUE(world.Setter().Tokens() == 7 || world.Setter().Tokens() == 5) << world.Setter().Tokens();
    // With pauses of at most 1 s, 3 s covers the second placement and the end of the pass.
    world.RunGameSeconds(3.0f);

    EXPECT_FALSE(world.Setter().IsPassRunning());
    EXPECT_EQ(world.Setter().Tokens(), 2);
    EXPECT_EQ(row.Items()[2], &twelve);
    // This counts the cards still held, not the size of the row: only the card at index 2 remains
    // of the five places.
    EXPECT_EQ(row.GetInventoryCapacity(), 1);
    // Both landed: one on slot 0 by the chances, the other on the first ready slot since the chances
    // only name the occupied one.
    ASSERT_NE(world.TowerAt(0), nullptr);
    ASSERT_NE(world.TowerAt(1), nullptr);
    // Either card may be bought first, so the test checks that the types differ and not which one
    // stands on slot 0.
    EXPECT_NE(world.TowerAt(0)->Type(), world.TowerAt(1)->Type());
    EXPECT_TRUE(world.TowerAt(0)->IsBotTower());
    EXPECT_EQ(world.Count("Бот: запускает процедуру выбора и установки башен"), 1);
    EXPECT_EQ(world.CountStartingWith("Бот: установка башни "), 2);
    EXPECT_TRUE(
        world.Logged("Бот: закончил расстановку башен. В инвентаре осталось 1 башен, а на счету 2 токенов"));
    // The log tells which order was taken: 10, 7, 2 when the three goes first, or 10, 5, 2 when
    // the five does.
    const bool threeFirst = world.Logged("Бот: платит 3 токенов, осталось 7");
    EXPECT_TRUE(threeFirst ? world.Logged("Бот: платит 5 токенов, осталось 2")
                           : world.Logged("Бот: платит 5 токенов, осталось 5") &&
                                 world.Logged("Бот: платит 3 токенов, осталось 2"));
    EXPECT_TRUE(world.Logged(threeFirst ? "Бот: выбрана башня three за 3 токенов"
                                        : "Бот: выбрана башня five за 5 токенов"));
    EXPECT_FALSE(world.Logged("Бот: из ивентаря удалена twelve"));
    // The row listing follows the last line.
    EXPECT_EQ(world.Lines.back(), "5. ПУСТО");
    // The listing counts from 1, so the card at index 2 appears as number 3.
    EXPECT_TRUE(world.Logged("3. twelve"));
}

TEST_F(BotPlacement, StepsWaitOnGameTimeAndStandStillWhileItIsFrozen) {
    const TowerSettingsSO& a = world.AddTower(TowerTypes::Chest, "a", 1.0f);
    AllChancesOn(0, {TowerTypes::Chest});
    StartWithPurse(10.0f);
    world.Inventory().AddItemExactSlot(0, &a);
    world.Inventory().AddItemExactSlot(1, &a);
    world.Inventory().OnFinishFillShop.Raise();
    ASSERT_EQ(world.Setter().Tokens(), 9);
    // A pass that waited on real time would take its second step during these 5 s and bring the
    // purse to 8.
    world.battle.Time.SetTimeScale(0.0f);
    world.RunGameSeconds(5.0f);
    EXPECT_EQ(world.Setter().Tokens(), 9);
    world.battle.Time.SetTimeScale(1.0f);
    world.RunGameSeconds(0.45f);
    EXPECT_EQ(world.Setter().Tokens(), 9) << "the pause is at least 0.5 s";
    // Together with the 0.45 s before, 1.05 s of unfrozen time has passed, more than the longest
    // pause.
    world.RunGameSeconds(0.6f);
    EXPECT_EQ(world.Setter().Tokens(), 8);
    // The first Chest stands on the board by now, so the second merges into it and still pays its
    // 1 token.
    EXPECT_EQ(world.CountStartingWith("Бот: нашёл такую же установленную башню"), 1)
        << "the second Chest merged";
}

TEST_F(BotPlacement, AMergeGoesOntoTheStandingTowerOfTheType) {
    const TowerSettingsSO& monk = world.AddTower(TowerTypes::Monk, "monk", 5.0f);
    AllChancesOn(0, {TowerTypes::Monk});
    StartWithPurse(10.0f);
    // The standing tower is on slot 2 while the chances name slot 0, so the result shows which
    // rule is asked first.
    world.Slot(2).TryToSetupItem(Item(world.context, monk, true), true);
    Tower* standing = world.TowerAt(2);
    world.Inventory().AddItemExactSlot(0, &monk);
    world.Inventory().OnFinishFillShop.Raise();
    // The same pointer means that the merge raised the standing tower and did not replace it.
    EXPECT_EQ(world.TowerAt(2), standing);
    EXPECT_EQ(world.TowerAt(0), nullptr) << "no new tower on the chances' slot";
    EXPECT_EQ(standing->Level(), 1) << "one merged card's experience fills the first step";
    EXPECT_TRUE(world.Logged("Бот: нашёл такую же установленную башню, будет мержить"));
    EXPECT_TRUE(world.Logged("Бот: выбран слот #2"));
    EXPECT_TRUE(world.Logged("Бот: установка башни monk в слот #2"));
    // A merge costs the full price of the card: 10 - 5 = 5.
    EXPECT_EQ(world.Setter().Tokens(), 5);
}

TEST_F(BotPlacement, TheFreeCardPaysTheNextPlacementOnly) {
    const TowerSettingsSO& a = world.AddTower(TowerTypes::Chest, "a", 3.0f);
    const TowerSettingsSO& b = world.AddTower(TowerTypes::Ladder, "b", 3.0f);
    AllChancesOn(0, {TowerTypes::Chest});
    AllChancesOn(3, {TowerTypes::Ladder});
    StartWithPurse(10.0f);
    // Entry 0 of a card is its base, so index 1 is the first real pick. The upgrade is applied
    // directly, without an offer.
    world.upgrades.Upgrade(&world.AddCard("discount", UpgradeKind::Discount).UpgradeLevels[1].Upgrade,
                           "discount");
    ASSERT_TRUE(world.upgrades.HasFreeCard());
    world.Inventory().AddItemExactSlot(0, &a);
    world.Inventory().AddItemExactSlot(1, &b);
    world.Inventory().OnFinishFillShop.Raise();
    // Both cards cost 3, so it does not matter which goes first: that one is free and uses up the
    // flag, and the other brings the purse to 7.
    EXPECT_EQ(world.Setter().Tokens(), 10);
    EXPECT_FALSE(world.upgrades.HasFreeCard());
    EXPECT_TRUE(world.Logged("Бот: получает карту бесплатно, используя абилку"));
    world.RunGameSeconds(1.1f);
    EXPECT_EQ(world.Setter().Tokens(), 7);
    EXPECT_NE(world.TowerAt(0), nullptr);
    EXPECT_NE(world.TowerAt(3), nullptr);
}

TEST_F(BotPlacement, ACardThatFitsNoSlotIsTriedEveryPauseUntilTheRowIsCleared) {
    const TowerSettingsSO& a = world.AddTower(TowerTypes::Chest, "a", 3.0f);
    StartWithPurse(10.0f);
    // Slots 0 to 4 are the open ones. The sixth starts closed, so the bot's row has no place left.
    for (int i = 0; i < 5; ++i)
        world.Slot(i).Close();
    world.Inventory().AddItemExactSlot(0, &a);
    world.Inventory().OnFinishFillShop.Raise();
    world.RunGameSeconds(5.0f);
    EXPECT_TRUE(world.Setter().IsPassRunning());
    // One try at once and then one at least every second gives five or more in 5 s. A failed try
    // neither pays nor removes the card.
    EXPECT_GE(world.CountStartingWith("Бот: выбрана башня a"), 5);
    EXPECT_EQ(world.CountStartingWith("Бот: пройдена проверка, что под такую башню"), 0);
    EXPECT_EQ(world.Setter().Tokens(), 10);
    // Hiding the hero upgrade window empties the row, and the waiting pass finds nothing left at
    // its next step and ends.
    world.heroUpgradeOnHide.Raise();
    world.RunGameSeconds(1.1f);
    EXPECT_FALSE(world.Setter().IsPassRunning());
    EXPECT_TRUE(
        world.Logged("Бот: закончил расстановку башен. В инвентаре осталось 0 башен, а на счету 10 токенов"));
}

TEST_F(BotPlacement, ANewFillDropsTheRunningPass) {
    const TowerSettingsSO& a = world.AddTower(TowerTypes::Chest, "a", 3.0f);
    StartWithPurse(10.0f);
    for (int i = 0; i < 5; ++i)
        world.Slot(i).Close();
    world.Inventory().AddItemExactSlot(0, &a);
    world.Inventory().OnFinishFillShop.Raise();
    // The second fill arrives while the first pass is waiting. Both starts are logged, but only
    // the newer pass may go on.
    world.Inventory().OnFinishFillShop.Raise();
    world.RunGameSeconds(0.3f);
    EXPECT_EQ(world.Count("Бот: запускает процедуру выбора и установки башен"), 2);
    // Clearing here drops the immediate first steps of both passes, so the count covers only later
    // steps, where a surviving old pass would add its own.
    world.Lines.clear();
    world.RunGameSeconds(1.0f);
    EXPECT_EQ(world.CountStartingWith("Бот: выбрана башня a"), 1) << "only one pass keeps stepping";
}

TEST_F(BotPlacement, ThePurseGrowsFromBotTowersAndTheTreasuryOnly) {
    world.AddTower(TowerTypes::Chest, "a", 3.0f);
    StartWithPurse(7.9f);
    EXPECT_EQ(world.Setter().Tokens(), 7) << "the starting tokens, truncated";
    world.battle.Events.TowerOnAddBotTokens.Raise(2);
    world.upgrades.Upgrade(
        &world.AddCard("treasury", UpgradeKind::ReplenishmentOfTheTreasury, 3.0f).UpgradeLevels[1].Upgrade,
        "treasury");
    // The treasury pays at the wave start, not at the pick: 7 + 2 from the towers is 9, and 3 more
    // make 12. Both incomes log the same line.
    world.levelOnStartWave.Raise();
    EXPECT_EQ(world.Setter().Tokens(), 12);
    EXPECT_TRUE(world.Logged("Бот: получает 2 токенов либо от башен. Теперь 9"));
    EXPECT_TRUE(world.Logged("Бот: получает 3 токенов либо от башен. Теперь 12"));
    world.bot.SetActive(false);
    world.battle.Events.TowerOnAddBotTokens.Raise(5);
    EXPECT_EQ(world.Setter().Tokens(), 12) << "an inactive bot hears nothing";
}

TEST(BotSpawnRules, ChancesFormACumulativeTableOverTheEntries) {
    BotTowerSpawnRulesSettingsSO rules;
    rules.TowerChances = {{4, {{TowerTypes::Ladder, 100}}},
                          {0, {{TowerTypes::Chest, 50}}},
                          {1, {{TowerTypes::Chest, 30}, {TowerTypes::Chest, 70}}},
                          {2, {{TowerTypes::Chest, 20}}}};
    // The fixed seed makes the sample repeatable.
    Engine::Random random(11);
    std::map<int, int> counts;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        ++counts[rules.GetRandomSlotNumber(TowerTypes::Chest, random)];
    // a = 0 answers the first entry although it does not list Chest; 1..50 slot 0, 51..80 slot 1 (the
    // first listing of a type counts), 81..99 slot 2.
    EXPECT_NEAR(counts[4] / double(n), 0.01, 0.004);
    EXPECT_NEAR(counts[0] / double(n), 0.50, 0.02);
    EXPECT_NEAR(counts[1] / double(n), 0.30, 0.02);
    EXPECT_NEAR(counts[2] / double(n), 0.19, 0.02);
    // A type no entry lists: the first entry for a = 0, else the fallback 0.
    for (int i = 0; i < 300; ++i) {
        const int slot = rules.GetRandomSlotNumber(TowerTypes::Hydra, random);
        EXPECT_TRUE(slot == 4 || slot == 0) << slot;
    }
    // Without entries there is no first entry to answer with, so the fallback 0 is the sole
    // result.
    BotTowerSpawnRulesSettingsSO empty;
    EXPECT_EQ(empty.GetRandomSlotNumber(TowerTypes::Chest, random), 0);
}

} // namespace
} // namespace Game
