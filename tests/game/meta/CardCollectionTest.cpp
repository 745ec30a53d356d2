// The card collection outside battle: what tiles and the upgrade button show, upgrades paid in parts
// and currency, the end of a card's level table, and cards opened in unlock order.
#include "game/meta/CardCollection.h"

#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveSystem.h"
#include "game/shop/CashManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Game {
namespace {

using Core::Cost;
using Core::Currencies;

// Level L asks for (L + 1) x 10 parts and (L + 1) x 100 soft currency and gives HP 100 + L, Attack
// 10 + L; the last level asks for nothing.
struct CardFixture {
    // The key names the tower, then the card, and is moved from in the last use, so that call has
    // to stay below the others. Tower and card point at each other inside this one object, so a
    // copied or moved fixture would still point at the old one. With four levels the table reads
    // 10 parts and 100 currency, 20 and 200, 30 and 300, then 0 and 0.
    explicit CardFixture(std::string key, int levels, TowerRarityTypes rarity = TowerRarityTypes::Default) {
        tower.Name = key + " tower";
        tower.Rarity = rarity;
        tower.SetTowerKey(key);
        tower.Card = &card;
        card.Tower = &tower;
        card.SetCardKey(std::move(key));
        for (int l = 0; l < levels; ++l) {
            const bool last = l == levels - 1;
            card.MetaLevelsData.push_back(
                {last ? 0 : (l + 1) * 10,
                 Cost{Currencies::SoftCurrency, last ? 0.0f : static_cast<float>((l + 1) * 100)},
                 {{CardUpgradeParameterTypes::HP, 100 + l}, {CardUpgradeParameterTypes::Attack, 10 + l}}});
        }
    }
    TowerSettingsSO tower;
    Card card;
};

struct Collection : ::testing::Test {
    // The order of this list is the unlock order the tests rely on: a and b are the start cards,
    // so c and then d are left to be opened.
    Collection() {
        for (auto* c : {&a, &b, &c3, &locked})
            all.Cards.push_back(&c->card);
        start.Cards = {&a.card, &b.card};
    }

    // Builds a fresh cash manager and collection over the current save. Tests fill the save first
    // and then call this; a test that loops over cases calls it again after each reset. No write
    // callback is passed, so these tests look at the state in memory and not at a file.
    CardCollection& Make() {
        cash = std::make_unique<Core::CashManager>(save, settings, Engine::NullLogger());
        collection =
            std::make_unique<CardCollection>(save, *cash, start, all, onUpgrade, Engine::NullLogger());
        return *collection;
    }

    CardFixture a{"a", 4};
    // A rarity other than the default lets a test see that a locked tile still carries the rarity
    // of its card.
    CardFixture b{"b", 4, TowerRarityTypes::Epic};
    CardFixture c3{"c", 4};
    CardFixture locked{"d", 4};
    CardsList start;
    CardsList all;
    // The save, settings and event stand above the two pointers because members are destroyed in
    // reverse order: the collection goes first, then the cash manager, then the data they were
    // built on.
    SaveData save;
    Core::CurrenciesSettingsSO settings;
    UpgradeCardEvent onUpgrade;
    std::unique_ptr<Core::CashManager> cash;
    std::unique_ptr<CardCollection> collection;
};

// Card a at level 0 asks for 10 parts and 100 soft currency, and the cases sit on both sides of
// those limits. The arrow follows the parts alone, while being ready needs the parts and the
// money.
TEST_F(Collection, TilesShowPartsArrowAndReadyByPartsAndCurrency) {
    struct Case {
        int parts;
        float soft;
        float inGameSoft;
        bool arrow;
        bool ready;
        const char* text;
    };
    const Case cases[] = {
        {8, 1000, 0, false, false, "8 / 10"}, // parts short: no arrow whatever the money
        {10, 99, 0, true, false, "10 / 10"},  // parts enough, money short: arrow only
        {10, 100, 0, true, true, "10 / 10"},
        {14, 60, 40, true, true, "14 / 10"}, // the match purse counts with the overall amount
    };
    for (const Case& c : cases) {
        // The whole save is replaced so that no parts or match currency of the previous case can
        // count in this one.
        save = SaveData();
        save.TowersCards["a"] = CardSaveData(0, c.parts);
        save.Currencies[Currencies::SoftCurrency] = c.soft;
        save.InGameCurrencies[Currencies::SoftCurrency] = c.inGameSoft;
        const CardTileState tile = Make().Tile(&a.card);
        EXPECT_FALSE(tile.IsLocked);
        EXPECT_EQ(tile.Required, 10);
        EXPECT_EQ(tile.PartsText, c.text);
        // The shown level is one above the saved one, so a saved level of 0 reads as 1.
        EXPECT_EQ(tile.LevelText, "lvl. 1");
        EXPECT_EQ(tile.ShowArrow, c.arrow) << c.text << " with " << c.soft;
        EXPECT_EQ(tile.IsReadyToUpgrade, c.ready) << c.text << " with " << c.soft;

        const CardUpgradeButtonState button = collection->UpgradeButton(a.card);
        // The price appears as soon as the parts are enough, even when it can't be paid: with 10
        // parts and 99 currency the button shows 100 but can't be pressed.
        EXPECT_EQ(button.PriceShown, c.arrow);
        EXPECT_EQ(button.Interactable, c.ready);
        if (button.PriceShown) {
            EXPECT_EQ(button.Price, (Cost{Currencies::SoftCurrency, 100.0f}));
        }
    }
}

// Card b is one of the start cards but has no entry in the save, and the entry is what makes a
// card owned. The currency is plentiful, so the lock can't come from a lack of money.
TEST_F(Collection, CardsNotOwnedAndEmptyTilesAreLocked) {
    save.TowersCards["a"] = CardSaveData(0, 50);
    save.Currencies[Currencies::SoftCurrency] = 1000;
    Make();
    const CardTileState notOwned = collection->Tile(&b.card);
    EXPECT_TRUE(notOwned.IsLocked);
    EXPECT_FALSE(notOwned.IsReadyToUpgrade);
    EXPECT_EQ(notOwned.Rarity, TowerRarityTypes::Epic);
    EXPECT_TRUE(notOwned.LevelText.empty());
    // A null card is what a row holds for a tile with no card, so the tile state has to accept it
    // and fall back to locked with the default rarity.
    const CardTileState empty = collection->Tile(nullptr);
    EXPECT_TRUE(empty.IsLocked);
    EXPECT_EQ(empty.Rarity, TowerRarityTypes::Default);
    EXPECT_FALSE(collection->UpgradeButton(b.card).PriceShown);
    EXPECT_EQ(collection->Upgrade(b.card), CardUpgradeResult::NotOwned);
    // Asking about a card, or trying to upgrade it, must not leave an entry behind, since an entry
    // would turn it into an owned card.
    EXPECT_FALSE(save.TowersCards.contains("b"));
}

// The first upgrade takes 10 of the 13 parts and 100 of the 250 currency, leaving 3 and 150.
TEST_F(Collection, AnUpgradePaysThePriceSpendsThePartsKeepsTheRestAndTells) {
    save.TowersCards["a"] = CardSaveData(0, 13);
    save.Currencies[Currencies::SoftCurrency] = 250;
    Make();
    std::vector<std::pair<std::string, int>> upgraded;
    auto sub =
        onUpgrade.Subscribe([&](const std::string& name, int level) { upgraded.emplace_back(name, level); });
    EXPECT_EQ(collection->BaseHealth(a.card), 100);
    EXPECT_TRUE(collection->HasSomethingToUpgrade());

    ASSERT_EQ(collection->Upgrade(a.card), CardUpgradeResult::Upgraded);
    EXPECT_EQ(save.TowersCards.at("a"), CardSaveData(1, 3));
    EXPECT_EQ(cash->GetAmount(Currencies::SoftCurrency), 150.0f);
    EXPECT_EQ(save.Currencies[Currencies::SoftCurrency], 150.0f) << "the payment is saved";
    // The event carries the tower's name, not the card key, together with the level just reached.
    EXPECT_EQ(upgraded, (std::vector<std::pair<std::string, int>>{{"a tower", 1}}));
    EXPECT_EQ(collection->BaseHealth(a.card), 101);
    EXPECT_EQ(collection->BaseAttack(a.card), 11);
    EXPECT_EQ(collection->Tile(&a.card).LevelText, "lvl. 2");
    // The popup writes the parts without spaces around the slash, unlike the tile. The requirement
    // is already that of the new level, 20 parts.
    EXPECT_EQ(collection->PopupPartsText(a.card), "3/20");
    // Level 1 asks for 20 parts and 200 currency; 3 and 150 are left, so neither is enough.
    EXPECT_FALSE(collection->HasSomethingToUpgrade());
}

TEST_F(Collection, AnUpgradePaidPartlyFromTheMatchPurseNeverLeavesTheBalanceNegative) {
    // Judged on both purses, so it is paid from both: 60 overall and 40 in the match cover 100.
    save.TowersCards["a"] = CardSaveData(0, 10);
    save.Currencies[Currencies::SoftCurrency] = 60;
    save.InGameCurrencies[Currencies::SoftCurrency] = 40;
    Make();
    ASSERT_EQ(collection->Upgrade(a.card), CardUpgradeResult::Upgraded);
    // The price of 100 uses up both purses. Taken from the overall amount alone it would leave 60
    // - 100 = -40.
    EXPECT_EQ(save.Currencies[Currencies::SoftCurrency], 0.0f);
    EXPECT_EQ(save.InGameCurrencies[Currencies::SoftCurrency], 0.0f);
}

// Each case fails on one condition alone: one part short with plenty of money, or enough parts
// with half a unit of currency missing. The 99.5 also shows that the amount isn't rounded up to
// 100 before it is compared.
TEST_F(Collection, AnUpgradeThatCannotBePaidOrLacksPartsChangesNothing) {
    struct Case {
        int parts;
        float soft;
        CardUpgradeResult result;
    };
    for (const Case& c : {Case{9, 1000, CardUpgradeResult::NotEnoughParts},
                          Case{10, 99.5f, CardUpgradeResult::NotEnoughCurrency}}) {
        save = SaveData();
        save.TowersCards["a"] = CardSaveData(0, c.parts);
        save.Currencies[Currencies::SoftCurrency] = c.soft;
        Make();
        int raised = 0;
        auto sub = onUpgrade.Subscribe([&](const std::string&, int) { ++raised; });
        EXPECT_EQ(collection->Upgrade(a.card), c.result);
        EXPECT_EQ(save.TowersCards.at("a"), CardSaveData(0, c.parts));
        EXPECT_EQ(cash->GetAmount(Currencies::SoftCurrency), c.soft);
        // Listeners hear of completed upgrades, so a refusal must not raise the event.
        EXPECT_EQ(raised, 0);
    }
}

TEST_F(Collection, TheLastLevelOffersNoUpgradeAndNothingReadsPastTheTable) {
    // Level 3 is the last of four; its entry asks for 0 parts and 0 currency, which would otherwise
    // read as ready and lead to level 4, which has no entry. A saved level past the table is shown as
    // the end too.
    for (int level : {3, 4, 40}) {
        save = SaveData();
        // Parts and currency are far more than any level asks for, so each refusal below comes
        // from the level alone.
        save.TowersCards["a"] = CardSaveData(level, 500);
        save.Currencies[Currencies::SoftCurrency] = 100000;
        Make();
        const CardTileState tile = collection->Tile(&a.card);
        EXPECT_TRUE(tile.IsAtLastLevel) << level;
        EXPECT_FALSE(tile.ShowArrow) << level;
        EXPECT_FALSE(tile.IsReadyToUpgrade) << level;
        EXPECT_EQ(tile.Required, 0);
        EXPECT_EQ(tile.PartsText, "Max level") << "no parts bar against a requirement of 0";
        EXPECT_EQ(collection->PopupPartsText(a.card), "Max level");
        // The level text isn't cut to the table: a saved level of 40 reads as 41, though the table
        // has four entries.
        EXPECT_EQ(tile.LevelText, "lvl. " + std::to_string(level + 1));
        const CardUpgradeButtonState button = collection->UpgradeButton(a.card);
        EXPECT_TRUE(button.IsAtLastLevel);
        EXPECT_FALSE(button.Interactable);
        EXPECT_FALSE(button.PriceShown);
        EXPECT_EQ(collection->Upgrade(a.card), CardUpgradeResult::AtLastLevel);
        // The refusal leaves the saved level as it was, even when it lies past the table; it isn't
        // pulled back to 3.
        EXPECT_EQ(save.TowersCards.at("a"), CardSaveData(level, 500));
        EXPECT_EQ(cash->GetAmount(Currencies::SoftCurrency), 100000.0f);
        EXPECT_FALSE(collection->HasSomethingToUpgrade());
    }
}

TEST_F(Collection, ACardWhoseTableAsksForNoPartsNeverLevelsUp) {
    // The Sell card: every level asks for nothing, which would otherwise read as ready at once.
    for (CardLevelData& level : c3.card.MetaLevelsData)
        level = CardLevelData{};
    // The table still has its four entries, all blank, so the card has to be recognised by what
    // the entries ask for and not by the size of the table.
    save.TowersCards["c"] = CardSaveData(0, 50);
    save.Currencies[Currencies::SoftCurrency] = 100000;
    Make();
    const CardTileState tile = collection->Tile(&c3.card);
    // The card counts as being at its last level although it stands at level 0. The texts tell the
    // two cases apart: "No levels" and an empty level text here, "Max level" and a number for a
    // card that has reached its end.
    EXPECT_TRUE(tile.IsAtLastLevel);
    EXPECT_FALSE(tile.ShowArrow);
    EXPECT_FALSE(tile.IsReadyToUpgrade);
    EXPECT_EQ(tile.PartsText, "No levels");
    EXPECT_EQ(tile.LevelText, "");
    EXPECT_EQ(collection->PopupPartsText(c3.card), "No levels");
    EXPECT_FALSE(collection->UpgradeButton(c3.card).PriceShown);
    EXPECT_EQ(collection->Upgrade(c3.card), CardUpgradeResult::AtLastLevel);
    EXPECT_EQ(save.TowersCards.at("c"), CardSaveData(0, 50));
    EXPECT_FALSE(collection->HasSomethingToUpgrade());
}

// The loop ends because the table does, not because something runs out: 940 parts and 99400
// currency are left after the last upgrade.
TEST_F(Collection, UpgradingStepByStepStopsAtTheLastLevel) {
    save.TowersCards["a"] = CardSaveData(0, 1000);
    save.Currencies[Currencies::SoftCurrency] = 100000;
    Make();
    int upgrades = 0;
    while (collection->Upgrade(a.card) == CardUpgradeResult::Upgraded)
        ++upgrades;
    // Four entries allow three upgrades, since the last entry is a level to reach and not one to
    // pay from.
    EXPECT_EQ(upgrades, 3);
    EXPECT_EQ(save.TowersCards.at("a"), CardSaveData(3, 1000 - 10 - 20 - 30));
    EXPECT_EQ(cash->GetAmount(Currencies::SoftCurrency), 100000.0f - 100 - 200 - 300);
    EXPECT_EQ(collection->BaseHealth(a.card), 103);
}

TEST_F(Collection, TheSaveFileHoldsAnUpgradeAsSoonAsItIsPaid) {
    // The process id keeps test runs at the same time in separate folders.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("crownline_cards_" + std::to_string(::getpid()));
    // A failed ASSERT leaves the test before the removal at its end, so a folder from an earlier
    // run with the same id may still be here.
    std::filesystem::remove_all(dir);
    {
        SaveSystemSettings files;
        files.PathToFiles = dir;
        // A fixed clock keeps the test independent of the time it runs at.
        files.Now = [] { return DateTime{638'686'079'980'000'000, DateTimeKind::Local}; };
        SaveSystem system(Engine::NullLogger(), files);
        // The cash manager and the collection work on the save system's own data through this
        // reference. On a copy, the save below would write a state without the upgrade.
        SaveData& state = system.Data();
        state.TowersCards["a"] = CardSaveData(0, 15);
        state.Currencies[Currencies::SoftCurrency] = 150;
        Core::CashManager money(state, settings, Engine::NullLogger());
        int writes = 0;
        // The last argument is called once an upgrade has been paid. It counts the calls and
        // writes the file, which lets the test tell one write from several.
        CardCollection cards(state, money, start, all, system.OnUpgradeCard, Engine::NullLogger(), [&] {
            ++writes;
            system.SaveData();
        });
        // Reads the file back instead of looking at the state in memory. A failed read is reported
        // and gives empty data, so the missing value is never dereferenced.
        const auto onDisk = [&] {
            auto read = system.LoadData<SaveData>(SaveSystem::FileName);
            EXPECT_TRUE(read);
            return read ? *read : SaveData();
        };

        ASSERT_EQ(cards.Upgrade(a.card), CardUpgradeResult::Upgraded);
        // Level, parts and price go out in a single write, so the file can't hold the new level
        // without its payment. From 15 parts and 150 currency, 5 and 50 remain.
        EXPECT_EQ(writes, 1);
        const SaveData written = onDisk();
        EXPECT_EQ(written.TowersCards.at("a"), CardSaveData(1, 5)) << "no focus loss needed";
        EXPECT_EQ(written.Currencies.at(Currencies::SoftCurrency), 50.0f) << "the price is on the file too";

        // A refused upgrade (parts short) writes nothing and changes nothing.
        EXPECT_EQ(cards.Upgrade(a.card), CardUpgradeResult::NotEnoughParts);
        // The 5 parts left are short of the 20 for the next level, so the count stays at the one
        // write of the paid upgrade.
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(onDisk().TowersCards.at("a"), CardSaveData(1, 5));
    }
    std::filesystem::remove_all(dir);
}

// A row has as many places as were asked for. Three cards share one fraction: asked for four, the
// row ends with a null; asked for two, it drops the third card. Cards that aren't owned take their
// places too, as none is owned here.
TEST_F(Collection, RowsTakeTheirFractionsCardsInUnlockOrderAndLeaveExtraTilesEmpty) {
    a.tower.Fraction = TowerFractionTypes::Explorers;
    b.tower.Fraction = TowerFractionTypes::RoyalAlliance;
    c3.tower.Fraction = TowerFractionTypes::Explorers;
    locked.tower.Fraction = TowerFractionTypes::Explorers;
    Make();
    EXPECT_EQ(collection->Row(TowerFractionTypes::Explorers, 4),
              (std::vector<const Card*>{&a.card, &c3.card, &locked.card, nullptr}));
    EXPECT_EQ(collection->Row(TowerFractionTypes::Explorers, 2),
              (std::vector<const Card*>{&a.card, &c3.card}));
    EXPECT_EQ(collection->Row(TowerFractionTypes::RoyalAlliance, 2),
              (std::vector<const Card*>{&b.card, nullptr}));
    EXPECT_EQ(collection->Row(TowerFractionTypes::OrderOfLight, 1), (std::vector<const Card*>{nullptr}));
    // The null at the end of a row goes straight into the tile call, which has to show it as
    // locked.
    EXPECT_TRUE(collection->Tile(collection->Row(TowerFractionTypes::Explorers, 4)[3]).IsLocked);
}

// The saved number counts the cards opened beyond the start cards: at 0 the next card is c, at 1
// it is d, at 2 there is none.
TEST_F(Collection, LockedCardsOpenOneByOneInUnlockOrder) {
    Make();
    ASSERT_EQ(collection->NextCardToUnlock(), &c3.card) << "the first card after the start cards";
    // The argument is the number of parts the new card starts with.
    EXPECT_EQ(collection->UnlockNextCard(3), &c3.card);
    EXPECT_EQ(save.LastOpenTowerCardNumber, 1);
    EXPECT_EQ(save.TowersCards.at("c"), CardSaveData(0, 3));
    EXPECT_FALSE(collection->Tile(&c3.card).IsLocked);
    EXPECT_TRUE(collection->Tile(&locked.card).IsLocked);

    // Zero parts still open the card: it gets an entry at level 0 with 0 parts, and the entry is
    // what counts as owning it.
    EXPECT_EQ(collection->UnlockNextCard(0), &locked.card);
    EXPECT_EQ(collection->NextCardToUnlock(), nullptr);
    EXPECT_EQ(collection->UnlockNextCard(5), nullptr);
    // The call that found no card left must not raise the count, so it stays at 2.
    EXPECT_EQ(save.LastOpenTowerCardNumber, 2);
    EXPECT_EQ(save.TowersCards.at("d"), CardSaveData(0, 0));

    save.LastOpenTowerCardNumber = -1; // a damaged count opens nothing rather than reading before the list
    EXPECT_EQ(collection->NextCardToUnlock(), nullptr);
}

} // namespace
} // namespace Game
