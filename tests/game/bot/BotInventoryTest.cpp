// The bot's deck and shop row: the copy of the player's collection, the streak shift, the new cards,
// the fills on real time with their guarantees, and the rule that the row never holds a Selling card.
#include "BotTestSupport.h"

#include <map>
#include <numeric>
#include <set>

namespace Game {
namespace {

using Testing::BotWorld;

// Exercises the bot's inventory inside a BotWorld, from building the deck to stocking and emptying
// the row. Each test registers its towers first, calls Build and only then uses Inventory(). The
// deck lives in the save as BotTowerCards, and the fills draw from it, so tests that call FillShop
// or AddRandomWeapon themselves may first set that map by hand. A fill is spread over time: it is
// started by Start, FillShop or the end of a wave, and its cards arrive while RunGameSeconds
// advances the world. Results are read from the row, the OnAddItem and OnFinishFillShop events,
// and the log.
int TotalLevels(const CardMap& deck) {
    return std::accumulate(deck.begin(), deck.end(), 0,
                           [](int sum, const auto& e) { return sum + e.second.Level; });
}

// ShiftLine holds the points asked for, two for each step of (Win - Lose), while ExpectedChange
// holds the levels that really moved. They differ at the bounds: a lose streak of 2 asks for -4,
// but cards at level 0 cannot go lower, so the change is 0.
struct StreakCase {
    const char* Name;
    int Win;
    int Lose;
    int StartLevel;
    int ExpectedChange;
    const char* ShiftLine;
};

TEST(BotInventoryDeck, StreakShiftMovesTheCopiedLevelsWithinTheirBounds) {
    const std::vector<StreakCase> cases = {
        {"win streak 3 raises 6 levels", 3, 0, 0, 6,
         "Бот: смещение уровней карточек от вин-луз стрика: 6 очков"},
        {"lose streak 2 on level-0 cards changes nothing", 0, 2, 0, 0,
         "Бот: смещение уровней карточек от вин-луз стрика: -4 очков"},
        {"lose streak 1 lowers 2 levels", 0, 1, 5, -2,
         "Бот: смещение уровней карточек от вин-луз стрика: -2 очков"},
        {"equal streaks keep the levels", 0, 0, 4, 0,
         "Бот: смещение уровней карточек от вин-луз стрика: 0 очков"},
        {"cards at the top level stay there", 2, 0, Card::MaxMetaLevel - 1, 0,
         "Бот: смещение уровней карточек от вин-луз стрика: 4 очков"},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BotWorld world;
        for (const char* key : {"a", "b", "c", "d"})
            world.AddTower(TowerTypes::Ladder, key, 3.0f);
        // Overwrites the cards AddTower put in the collection, so all four start at the same
        // level. The 7 parts are a marker: the shift must move levels and leave parts alone.
        for (auto& [key, card] : world.battle.Save.TowersCards)
            card = CardSaveData(c.StartLevel, 7);
        world.battle.Save.WinStreak = c.Win;
        world.battle.Save.LoseStreak = c.Lose;
        world.Build();
        // A copy by value, taken before the bot acts, so that the last check can tell whether the
        // shift leaked into the player's own cards.
        const CardMap player = world.battle.Save.TowersCards;

        world.Inventory().FillCardsFromPlayerData(world.battle.Save);
        world.Inventory().ChangeCardsLevelsWithResultStreak(world.battle.Save);

        const CardMap& deck = world.battle.Save.BotTowerCards;
        EXPECT_TRUE(world.Logged("Бот: скопировал колоду игрока"));
        EXPECT_TRUE(world.Logged(c.ShiftLine));
        EXPECT_EQ(TotalLevels(deck) - TotalLevels(player), c.ExpectedChange);
        for (const auto& [key, card] : deck) {
            EXPECT_GE(card.Level, 0);
            EXPECT_LE(card.Level, Card::MaxMetaLevel - 1);
            EXPECT_EQ(card.PartsAmount, 7);
        }
        EXPECT_EQ(world.battle.Save.TowersCards, player) << "the player's collection is the bot's no more";
    }
}

// The player owns nothing here, so the copy must wipe the "stale" card and leave an empty deck.
// The win streak of 2 then has points to hand out and no card to take them, and the call still has
// to return.
TEST(BotInventoryDeck, ACopyReplacesTheOldDeckAndAStreakOnAnEmptyDeckDoesNothing) {
    BotWorld world;
    world.battle.Save.BotTowerCards["stale"] = CardSaveData(3, 0);
    world.battle.Save.WinStreak = 2;
    world.Build();
    world.Inventory().FillCardsFromPlayerData(world.battle.Save);
    world.Inventory().ChangeCardsLevelsWithResultStreak(world.battle.Save);
    EXPECT_TRUE(world.battle.Save.BotTowerCards.empty());
}

// While several candidates remain, the last one is left out of the draw. With c1 to c5 the first
// pick is among c1 to c4; if c2 goes, the second is among c1, c3 and c4, so c5 is never taken. 200
// seeds with 2 picks each give 400 picks, about 100 for each of the four, and the bound of 40
// leaves wide room for chance.
TEST(BotInventoryDeck, NewCardsAreMissingOnesAndTheLastCandidateOnlyWhenAlone) {
    std::map<std::string, int> picked;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        BotWorld world;
        world.battle.Random.Seed(seed);
        world.AddTower(TowerTypes::Chest, "owned", 3.0f);
        for (const char* key : {"c1", "c2", "c3", "c4", "c5"})
            world.AddTower(TowerTypes::Ladder, key, 3.0f, TowerRarityTypes::Default, false);
        world.Build();
        world.Inventory().FillCardsFromPlayerData(world.battle.Save);
        world.Inventory().AddNewCards(2);
        const CardMap& deck = world.battle.Save.BotTowerCards;
        ASSERT_EQ(deck.size(), 3u);
        for (const auto& [key, card] : deck) {
            EXPECT_EQ(card, CardSaveData(0, 0));
            ++picked[key];
        }
        EXPECT_EQ(world.CountStartingWith("Бот: добавляет в свою колоду случайную карту c"), 2);
        EXPECT_FALSE(world.battle.Save.TowersCards.contains("c1"));
        // By key order "c1" would come before "owned", so this also shows that the map keeps
        // insertion order.
        EXPECT_EQ(deck.begin()->first, "owned") << "new cards go to the end of the deck";
    }
    EXPECT_EQ(picked["c5"], 0) << "the fifth of five candidates is never drawn while others remain";
    for (const char* key : {"c1", "c2", "c3", "c4"})
        EXPECT_GT(picked[key], 40) << key;

    BotWorld alone;
    alone.AddTower(TowerTypes::Chest, "owned", 3.0f);
    alone.AddTower(TowerTypes::Ladder, "last", 3.0f, TowerRarityTypes::Default, false);
    alone.Build();
    alone.Inventory().FillCardsFromPlayerData(alone.battle.Save);
    // Two cards are asked for with one candidate. The first draw takes it, since the rule about
    // the last candidate needs others beside it, and the second finds nothing and adds nothing.
    alone.Inventory().AddNewCards(2);
    EXPECT_TRUE(alone.battle.Save.BotTowerCards.contains("last")) << "a lone candidate is drawn";
    EXPECT_EQ(alone.battle.Save.BotTowerCards.size(), 2u) << "nothing more to add";
}

// Gives the deck two Default towers, one Rare and one Epic, so that each guarantee has a card to
// pick. The subscriptions are made after Build and record every announced card with its real time.
class BotShopFill : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddTower(TowerTypes::Ladder, "ladder", 3.0f);
        world.AddTower(TowerTypes::Chest, "chest", 3.0f);
        world.AddTower(TowerTypes::Monk, "monk", 5.0f, TowerRarityTypes::Rare);
        world.AddTower(TowerTypes::Hydra, "hydra", 6.0f, TowerRarityTypes::Epic);
        world.Build();
        subs.Add(world.Inventory().OnAddItem.Subscribe([this](const Item& item) {
            added.push_back(
                {item.Config, world.battle.Time.RealTime(), item.Level, item.Exp, item.IsBotItem});
        }));
        subs.Add(world.Inventory().OnFinishFillShop.Subscribe([this] {
            finishedAt.push_back(world.battle.Time.RealTime());
            rowAtFinish = world.Inventory().GetInventoryCapacity();
        }));
    }
    struct Added {
        const TowerSettingsSO* Config;
        double At;
        int Level;
        int Exp;
        bool IsBot;
    };
    BotWorld world;
    Engine::SubscriptionSet subs;
    std::vector<Added> added;
    std::vector<double> finishedAt;
    // -1 tells "the fill never finished" apart from "it finished with an empty row".
    int rowAtFinish = -1;
};

// The first card comes at 0.2 s and the others 0.1 s apart, so the fifth lands at 0.6. The end is
// announced one more step later, at 0.7, which is why the row is already full then. The 0.15 s run
// stops just short of the first card.
TEST_F(BotShopFill, TheFirstFillComesAfterTheDeckAndAnnouncesItsEndOnRealTime) {
    world.battle.Time.SetTimeScale(0.0f); // frozen game time does not hold the shop back
    world.Inventory().Start();
    world.RunGameSeconds(0.15f);
    EXPECT_TRUE(added.empty());
    world.RunGameSeconds(1.0f);

    ASSERT_EQ(added.size(), 5u);
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_NEAR(added[i].At, 0.2 + 0.1 * static_cast<double>(i), 0.01) << i;
        EXPECT_EQ(added[i].Level, 0);
        EXPECT_EQ(added[i].Exp, 0);
        EXPECT_TRUE(added[i].IsBot);
    }
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_NEAR(finishedAt[0], 0.2 + 0.5, 0.01);
    EXPECT_EQ(rowAtFinish, 5) << "every card of the fill is in before the announcement";
    EXPECT_EQ(world.battle.Save.BotTowerCards.size(), 4u);
    EXPECT_TRUE(world.Logged("Инвентарь бота:"));
    EXPECT_EQ(world.Count("Бот: запускает процедуру выбора и установки башен"), 1)
        << "the fill starts the hand";
    EXPECT_EQ(world.CountStartingWith("Бот: в магазин бота добавлена башня "), 5);
}

TEST_F(BotShopFill, AWaveEndRefillsAfterAPauseAndTheUpgradeCloseEmptiesTheRow) {
    world.Inventory().FillShop();
    world.RunGameSeconds(0.6f);
    ASSERT_EQ(world.Inventory().GetInventoryCapacity(), 5);
    world.heroUpgradeOnHide.Raise();
    EXPECT_EQ(world.Inventory().GetInventoryCapacity(), 0);
    // Drops the records of the first fill, so the counts below belong to the refill alone.
    added.clear();
    world.levelOnFinishWave.Raise(false);
    world.RunGameSeconds(0.05f);
    EXPECT_TRUE(added.empty());
    world.RunGameSeconds(0.6f);
    EXPECT_EQ(added.size(), 5u);
    EXPECT_EQ(world.Inventory().GetInventoryCapacity(), 5);

    // A full row still announces a card, without storing it.
    world.Inventory().AddWeapon(*world.config.AllTowersList.Towers[0]);
    EXPECT_EQ(added.size(), 6u);
    EXPECT_EQ(world.Inventory().GetInventoryCapacity(), 5);
}

// The two luck upgrades switch on one guarantee each. A fill spends the epic one on its first card
// and the rare one on its second; the other three cards are rolled, so their rarity is not
// checked. Both guarantees must be used up afterwards.
TEST_F(BotShopFill, EpicThenRareThenRolled) {
    world.battle.Save.BotTowerCards = world.battle.Save.TowersCards;
    world.upgrades.Upgrade(&world.AddCard("epic", UpgradeKind::EpicLuck).UpgradeLevels[1].Upgrade, "epic");
    world.upgrades.Upgrade(&world.AddCard("rare", UpgradeKind::RareLuck).UpgradeLevels[1].Upgrade, "rare");
    ASSERT_TRUE(world.Inventory().IsNeedToSpawnEpicTower());
    world.levelOnFinishWave.Raise(true);
    world.RunGameSeconds(0.8f);
    ASSERT_EQ(added.size(), 5u);
    EXPECT_EQ(added[0].Config->Rarity, TowerRarityTypes::Epic);
    EXPECT_EQ(added[1].Config->Rarity, TowerRarityTypes::Rare);
    EXPECT_FALSE(world.Inventory().CanSpawnRareTower()) << "one rare guarantee per fill";
    EXPECT_FALSE(world.Inventory().IsNeedToSpawnEpicTower());
}

// A replacement is drawn from the deck without its first card and without sell cards. For
// z-ladder, b-sell, a-chest that leaves a-chest alone, although a-chest is first by key. When the
// sell card itself is first, both other cards qualify, and an empty Stocked marks that case.
TEST(BotShopSelling, ASellingDrawIsReplacedByACardOfTheDeckButItsFirstInDeckOrder) {
    struct Case {
        const char* Name;
        std::vector<std::string> Collection; // in the order the player got the cards
        std::string Stocked;
    };
    // The deck order is the player's order, not the order of the keys.
    const Case cases[] = {
        {"keys in sorted order", {"a-ladder", "b-sell", "c-chest"}, "c-chest"},
        {"keys in reverse order", {"z-ladder", "b-sell", "a-chest"}, "a-chest"},
        {"sell card first", {"s-sell", "m-chest", "c-ladder"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BotWorld world(5);
        // Every roll is Rare and the only rare tower is the sell card.
        world.config.RaritySettings.RarityDropChances = {{TowerRarityTypes::Rare, 1.0f}};
        for (const std::string& key : c.Collection) {
            const bool sell = key.find("sell") != std::string::npos;
            world.AddTower(sell ? TowerTypes::Selling : TowerTypes::Ladder, key, sell ? 1.0f : 3.0f,
                           sell ? TowerRarityTypes::Rare : TowerRarityTypes::Default);
        }
        world.Build();
        world.Inventory().FillCardsFromPlayerData(world.battle.Save);
        std::vector<std::string> deck;
        for (const auto& [key, card] : world.battle.Save.BotTowerCards)
            deck.push_back(key);
        ASSERT_EQ(deck, c.Collection) << "the copy keeps the player's order";
        std::set<std::string> stocked;
        for (int fill = 0; fill < 20; ++fill) {
            // The row has to be emptied before each fill, because a full row announces cards
            // without storing them. Twenty fills of five give 100 draws, enough for both cards to
            // turn up where two are possible.
            world.Inventory().Clear();
            world.Inventory().FillShop();
            world.RunGameSeconds(0.6f);
            for (const TowerSettingsSO* item : world.Inventory().Items()) {
                ASSERT_NE(item, nullptr);
                EXPECT_NE(item->Type, TowerTypes::Selling);
                stocked.insert(item->TowerKey());
            }
        }
        if (c.Stocked.empty()) {
            // Both other cards come up; the sell card in front is the one never redrawn.
            EXPECT_EQ(stocked, (std::set<std::string>{c.Collection[1], c.Collection[2]}));
        } else {
            EXPECT_EQ(stocked, (std::set<std::string>{c.Stocked}));
        }
        EXPECT_TRUE(world.Errors.empty());
    }
}

// The Royal tower is the one Epic tower in the config, but the player does not own it, so it is
// not in the deck. An Epic roll must then fall back to the deck's own cards.
TEST(BotShopFallback, AnEpicRollWithoutAnEpicCardInTheDeckNeverStocksTheRoyalTower) {
    BotWorld world(5);
    world.config.RaritySettings.RarityDropChances = {{TowerRarityTypes::Epic, 1.0f}};
    world.AddTower(TowerTypes::RoyalTower, "royal", 0.0f, TowerRarityTypes::Epic, false);
    world.AddTower(TowerTypes::Ladder, "ladder", 3.0f);
    world.AddTower(TowerTypes::Chest, "chest", 3.0f);
    world.Build();
    world.battle.Save.BotTowerCards = world.battle.Save.TowersCards;
    std::map<std::string, int> announced;
    // Counts announcements and not row contents: the row has 5 places, while all 600 draws are
    // announced.
    Engine::Subscription sub = world.Inventory().OnAddItem.Subscribe(
        [&](const Item& item) { ++announced[item.Config->TowerKey()]; });
    for (int draw = 0; draw < 600; ++draw)
        world.Inventory().AddRandomWeapon();
    EXPECT_EQ(announced["royal"], 0);
    EXPECT_EQ(announced["ladder"] + announced["chest"], 600) << "every draw still stocks a card";
}

// Each roll lands on the sell card, and its replacement may not be the first card, so no candidate
// is left. Both places of the row stay empty and each attempt reports one error, hence 2.
TEST(BotShopSelling, ADeckOfOnlySellCardsBeyondTheFirstStocksNothingInsteadOfLooping) {
    BotWorld world(2);
    world.config.RaritySettings.RarityDropChances = {{TowerRarityTypes::Rare, 1.0f}};
    world.AddTower(TowerTypes::Ladder, "a-ladder", 3.0f);
    world.AddTower(TowerTypes::Selling, "b-sell", 1.0f, TowerRarityTypes::Rare);
    world.Build();
    world.battle.Save.BotTowerCards = world.battle.Save.TowersCards;
    world.Inventory().FillShop();
    world.RunGameSeconds(0.3f);
    EXPECT_EQ(world.Inventory().GetInventoryCapacity(), 0);
    EXPECT_EQ(world.Errors.size(), 2u);
}

TEST(BotShopRow, RandomTowerIsAffordableAndNeverASellCard) {
    BotWorld world(3);
    const TowerSettingsSO& cheap = world.AddTower(TowerTypes::Ladder, "cheap", 3.0f);
    const TowerSettingsSO& dear = world.AddTower(TowerTypes::Hydra, "dear", 9.0f);
    const TowerSettingsSO& sell = world.AddTower(TowerTypes::Selling, "sell", 1.0f);
    world.Build();
    BotInventory& row = world.Inventory();
    row.AddItemExactSlot(0, &sell);
    row.AddItemExactSlot(1, &dear);
    EXPECT_EQ(row.GetRandomInventoryTower(100), &dear);
    // The dear tower costs 9, above the budget of 8, and the sell card is never offered, so
    // nothing is left to return.
    EXPECT_EQ(row.GetRandomInventoryTower(8), nullptr);
    // The limit is inclusive, as the sell card costs exactly 1. A true answer here therefore does
    // not promise that GetRandomInventoryTower finds a tower.
    EXPECT_TRUE(row.HasTowerWithCostLower(1)) << "the sell card counts as affordable";
    row.AddItemExactSlot(2, &cheap);
    EXPECT_EQ(row.GetRandomInventoryTower(3), &cheap);
    row.AddItemExactSlot(1, &cheap);
    // The same tower now sits in places 1 and 2. One call removes one copy and leaves a null in
    // its place, without shifting the cards behind it.
    row.Delete(cheap);
    EXPECT_EQ(row.Items(), (std::vector<const TowerSettingsSO*>{&sell, nullptr, &cheap}))
        << "lowest place first";
}

} // namespace
} // namespace Game
