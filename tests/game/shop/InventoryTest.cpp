/*
 * Drives the shop through its events and checks which cards it offers, in what order, when, and
 * what its row holds afterwards. The fixture fills config and save, and Build then creates the
 * shop, activates it and copies each announced card into a log. A test changes config or save
 * before Build, raises events such as a wave end or a reroll, lets simulated time run, and
 * compares the log and the row. Offers are timed, so assertions made before time has run see just
 * what arrives at once.
 */
#include "game/shop/Inventory.h"

#include "game/battle/BattleTestSupport.h"
#include "game/config/GameConfig.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Game;
using Game::Testing::MakeTowerRecord;
using Game::Testing::TestBattle;
using Game::Testing::TowerRecord;

namespace {

// A card announced by the shop, with the real and game time it arrived at.
struct Added {
    std::string Key;
    TowerRarityTypes Rarity;
    int Level;
    int Exp;
    bool IsBot;
    // Read from the clock that keeps running at time scale 0, so the difference between two
    // entries is the pacing of the offers.
    double RealAt;
};

// A shop of three places over five towers: two default, one rare, one epic and the sell card; every
// card opened. Rolls always answer Default unless a test changes the table.
class InventoryTest : public ::testing::Test {
protected:
    InventoryTest() {
        AddTower(TowerTypes::Chest, "chest", TowerRarityTypes::Default);
        AddTower(TowerTypes::Ladder, "ladder", TowerRarityTypes::Default);
        AddTower(TowerTypes::Monk, "monk", TowerRarityTypes::Rare);
        AddTower(TowerTypes::Hydra, "hydra", TowerRarityTypes::Epic);
        AddTower(TowerTypes::Selling, "selling", TowerRarityTypes::Rare);
        config.GlobalSettings.InventorySize = 3;
        // A single entry with the full chance leaves a roll nothing else to answer, which makes
        // the expected rarities exact without seeding.
        config.RaritySettings.RarityDropChances = {{TowerRarityTypes::Default, 1.0f}};
        // The selling card is in the tower list but gets no save entry, so a test that wants it
        // offered has to add that entry itself.
        for (const auto& record : records)
            if (record->Config.Type != TowerTypes::Selling)
                battle.Save.TowersCards.emplace(record->Config.TowerKey(), CardSaveData(0, 0));
        // With the tutorial done the shop rolls its cards; the tutorial tests set this back to
        // false to get the fixed lists instead.
        battle.Save.TutorialCompleted = true;
    }

    void AddTower(TowerTypes type, const std::string& key, TowerRarityTypes rarity) {
        auto record = MakeTowerRecord(type, key, {{10, 1}}, {});
        record->Config.Rarity = rarity;
        // The list keeps a raw pointer into the record. The address must be taken before the move
        // below empties the local pointer, and it stays valid afterwards because moving a
        // unique_ptr does not move the object it owns.
        config.AllTowersList.Towers.push_back(&record->Config);
        records.push_back(std::move(record));
    }
    const TowerSettingsSO* Tower(const std::string& key) const {
        for (const auto& record : records)
            if (record->Config.TowerKey() == key)
                return &record->Config;
        // An unknown key gives null, and several tests dereference the result directly, so they
        // must ask for keys added through AddTower.
        return nullptr;
    }

    // Builds the shop, activates it and records what it announces.
    Inventory& Build() {
        // The luck callback reads the fixture's flag each time it is called, so the flag's current
        // value counts, not the one at construction.
        inventory = std::make_unique<Inventory>(
            battle.Context, config, battle.Save, [this] { return rareLuck; },
            InventoryEventSources{clearSlot, placeSlot, reroll, finishWave, nextEpic, hideCanvas});
        // An inactive shop ignores the events, so this has to come before a test raises one.
        inventory->SetActive(true);
        subscription = inventory->OnAddItem.Subscribe([this](const Item& item) {
            added.push_back({item.Config->TowerKey(), item.Config->Rarity, item.Level, item.Exp,
                             item.IsBotItem, battle.Time.RealTime()});
        });
        return *inventory;
    }
    std::vector<std::string> AddedKeys() const {
        std::vector<std::string> keys;
        for (const Added& a : added)
            keys.push_back(a.Key);
        return keys;
    }
    std::vector<TowerRarityTypes> AddedRarities() const {
        std::vector<TowerRarityTypes> rarities;
        for (const Added& a : added)
            rarities.push_back(a.Rarity);
        return rarities;
    }

    TestBattle battle;
    GameConfig config;
    std::vector<std::unique_ptr<TowerRecord>> records;
    bool rareLuck = false;
    Engine::Event<const Item&, int> clearSlot;
    Engine::Event<const Item&, int> placeSlot;
    Engine::Event<> reroll;
    Engine::Event<bool> finishWave;
    Engine::Event<> nextEpic;
    Engine::Event<> hideCanvas;
    // Members are destroyed in reverse order: the subscription goes before the shop it listens to,
    // and the shop before the events it was built with. Keep this order when adding fields.
    std::unique_ptr<Inventory> inventory;
    Engine::Subscription subscription;
    std::vector<Added> added;
};

TEST_F(InventoryTest, StartEnsuresStartCardsThenFillsEveryPlaceOnRealTimeEvenWhileGameTimeIsFrozen) {
    Card starter;
    starter.SetCardKey("starter");
    config.StartCards.Cards = {&starter};
    battle.Save.TowersCards["chest"].PartsAmount = 4;
    Inventory& shop = Build();
    // Game time stands still from here on, so cards can arrive only if the shop schedules them on
    // real time.
    battle.Time.SetTimeScale(0.0f);

    shop.Start();
    ASSERT_TRUE(battle.Save.TowersCards.contains("starter"));
    EXPECT_EQ(battle.Save.TowersCards["starter"].PartsAmount, 0);
    // Start itself adds nothing: even the first card waits 0.1 s.
    EXPECT_TRUE(added.empty());

    battle.RunSeconds(1.0f);
    // Stops the test on a wrong count, since the loop below indexes both the expected times and
    // the row by the same number.
    ASSERT_EQ(added.size(), 3u);
    // The first place fills after 0.1 s and the next ones 0.2 s apart. The tolerance of 1.5 / 120
    // = 0.0125 s is far smaller than that gap, so a card in the wrong time slot is noticed.
    const double expected[] = {0.1, 0.3, 0.5};
    for (std::size_t i = 0; i < added.size(); ++i) {
        EXPECT_NEAR(added[i].RealAt, expected[i], 1.5 / 120.0) << i;
        EXPECT_EQ(added[i].Level, 0);
        EXPECT_EQ(added[i].Exp, 0);
        EXPECT_FALSE(added[i].IsBot);
        EXPECT_EQ(shop.InventoryItems()[i]->TowerKey(), added[i].Key);
    }
    // The capacity is the number of filled places, not of free ones: 3 for this full row, 0 once a
    // row is emptied.
    EXPECT_EQ(shop.GetInventoryCapacity(), 3);
    EXPECT_EQ(battle.Time.GameTime(), 0.0);
}

// One fill of the three places: the state before it, the event that starts it and the rarities
// expected in order of arrival.
struct GuaranteeCase {
    const char* Name;
    bool EpicPending;
    bool RareLuck;
    bool RareUsedBefore; // the fill after the wave already gave its rare card
    bool ByReroll;
    std::vector<TowerRarityTypes> Expected;
    friend void PrintTo(const GuaranteeCase& c, std::ostream* os) { *os << c.Name; }
};

class InventoryGuaranteeTest : public InventoryTest, public ::testing::WithParamInterface<GuaranteeCase> {};

TEST_P(InventoryGuaranteeTest, GuaranteesComeFirstThenRolledCards) {
    const GuaranteeCase& c = GetParam();
    rareLuck = c.RareLuck;
    Inventory& shop = Build();
    // Spends the rare card in a complete earlier fill, then empties both row and log so that the
    // comparison sees the second fill alone. With RareLuck set, that earlier fill is the one that
    // takes the rare card.
    if (c.RareUsedBefore) {
        finishWave.Raise(true);
        battle.RunSeconds(1.0f);
        shop.Clear();
        added.clear();
    }
    // Must precede the fill, because the request is kept until the next draw and the first card
    // drawn takes it. With luck as well, the rare card moves to second place: E, R, D.
    if (c.EpicPending)
        nextEpic.Raise();
    if (c.ByReroll)
        reroll.Raise();
    else
        finishWave.Raise(false);
    battle.RunSeconds(1.0f);
    EXPECT_EQ(AddedRarities(), c.Expected);
}

constexpr auto D = TowerRarityTypes::Default;
constexpr auto R = TowerRarityTypes::Rare;
constexpr auto E = TowerRarityTypes::Epic;

INSTANTIATE_TEST_SUITE_P(
    Fills, InventoryGuaranteeTest,
    ::testing::Values(GuaranteeCase{"Rolled", false, false, false, false, {D, D, D}},
                      GuaranteeCase{"EpicThenRareThenRolled", true, true, false, false, {E, R, D}},
                      GuaranteeCase{"EpicAlone", true, false, false, false, {E, D, D}},
                      GuaranteeCase{"RareAfterWave", false, true, false, false, {R, D, D}},
                      GuaranteeCase{"RerollGrantsRareAgain", false, true, true, true, {R, D, D}},
                      GuaranteeCase{"RerollEpicFirst", true, true, true, true, {E, R, D}},
                      GuaranteeCase{"RerollWithoutRareLuck", false, false, true, true, {D, D, D}}),
    [](const auto& param) { return std::string(param.param.Name); });

// The request alone draws nothing, even after 2 s. The next fill serves it with its first card,
// and the remaining five cards of the two fills are rolled as Default.
TEST_F(InventoryTest, EpicGuaranteeWaitsForTheNextDrawAndServesExactlyOneCard) {
    Inventory& shop = Build();
    nextEpic.Raise();
    EXPECT_TRUE(shop.IsNeedToSpawnEpicTower());
    battle.RunSeconds(2.0f);
    EXPECT_TRUE(added.empty());

    finishWave.Raise(true);
    battle.RunSeconds(1.0f);
    shop.Clear();
    finishWave.Raise(true);
    battle.RunSeconds(1.0f);
    EXPECT_EQ(AddedRarities(), (std::vector<TowerRarityTypes>{E, D, D, D, D, D}));
    // The hydra is the one Epic tower in the list, so the rarity settles the key too.
    EXPECT_EQ(added[0].Key, "hydra");
}

TEST_F(InventoryTest, RolledRarityFollowsTheDropTable) {
    // The selling card is Rare as well but has no save entry, so the monk is the one card a Rare
    // roll can give. It fills all three places, so repeats within a fill are allowed.
    config.RaritySettings.RarityDropChances = {{D, 0.0f}, {R, 1.0f}};
    Build();
    finishWave.Raise(true);
    battle.RunSeconds(1.0f);
    EXPECT_EQ(AddedKeys(), (std::vector<std::string>{"monk", "monk", "monk"}));
}

struct TutorialCase {
    int WaveIndex;
    std::vector<std::string> Expected;
    friend void PrintTo(const TutorialCase& c, std::ostream* os) { *os << "wave " << c.WaveIndex; }
};

class InventoryTutorialTest : public InventoryTest, public ::testing::WithParamInterface<TutorialCase> {};

// Each session pairs a tower list with a list of copy counts by position. Wave 0 gives 2 + 2 + 1 =
// 5 cards, wave 1 gives 1 + 3 = 4 and leaves a place free, and wave 2 has no list and offers
// nothing.
TEST_P(InventoryTutorialTest, TutorialOfferFollowsTheWaveIndex) {
    // The first session needs five places; the fixture's three would be too few to hold it.
    config.GlobalSettings.InventorySize = 5;
    config.TutorialTowersSession1 = {{Tower("ladder"), Tower("monk"), Tower("chest")}, {2, 2, 1}};
    config.TutorialTowersSession2 = {{Tower("hydra"), Tower("chest")}, {1, 3}};
    battle.Save.TutorialCompleted = false;
    battle.Save.WaveIndex = GetParam().WaveIndex;
    Build();
    finishWave.Raise(false);
    battle.RunSeconds(2.0f);
    EXPECT_EQ(AddedKeys(), GetParam().Expected);
}

// Copies of different cards falling on the same moment come card by card, copy by copy.
INSTANTIATE_TEST_SUITE_P(Waves, InventoryTutorialTest,
                         ::testing::Values(TutorialCase{0, {"ladder", "ladder", "monk", "monk", "chest"}},
                                           TutorialCase{1, {"hydra", "chest", "chest", "chest"}},
                                           TutorialCase{2, {}}));

TEST_F(InventoryTest, AnEpicRollWithoutAnOpenedEpicCardNeverOffersTheRoyalTower) {
    AddTower(TowerTypes::RoyalTower, "royal", TowerRarityTypes::Epic);
    // AddTower lists the royal tower without a save entry, so once the hydra's entry is gone no
    // Epic card is opened although every roll asks for Epic.
    battle.Save.TowersCards.erase("hydra");
    config.RaritySettings.RarityDropChances = {{TowerRarityTypes::Epic, 1.0f}};
    Inventory& shop = Build();
    // Draws made directly are announced at once, without running time, and go on being announced
    // after the three places are full. The high count gives a wrongly allowed royal tower many
    // chances to show up.
    for (int draw = 0; draw < 600; ++draw)
        shop.AddRandomWeapon();
    ASSERT_EQ(added.size(), 600u) << "every draw still offers a card";
    for (const Added& a : added)
        ASSERT_NE(a.Key, "royal");
}

TEST_F(InventoryTest, TutorialOfferIsPacedAndComesAgainAfterALostWave) {
    config.GlobalSettings.InventorySize = 5;
    config.TutorialTowersSession1 = {{Tower("ladder"), Tower("monk")}, {2, 1}};
    battle.Save.TutorialCompleted = false;
    Inventory& shop = Build();
    shop.Start();
    battle.RunSeconds(1.0f);
    ASSERT_EQ(AddedKeys(), (std::vector<std::string>{"ladder", "ladder", "monk"}));
    // The second ladder comes 0.2 s after the first, and the monk shares its moment instead of
    // waiting for another step.
    EXPECT_NEAR(added[1].RealAt - added[0].RealAt, 0.2, 1.5 / 120.0);
    EXPECT_NEAR(added[2].RealAt, added[1].RealAt, 1e-9);

    hideCanvas.Raise();
    EXPECT_EQ(shop.GetInventoryCapacity(), 0);
    // The same offer has to be scheduled again in full, so the log ends up holding the list twice.
    finishWave.Raise(false); // lost: the wave index stays 0
    battle.RunSeconds(1.0f);
    EXPECT_EQ(AddedKeys(),
              (std::vector<std::string>{"ladder", "ladder", "monk", "ladder", "ladder", "monk"}));
}

TEST_F(InventoryTest, TutorialCardMissingFromTheTowerListIsLoggedAndNotStored) {
    std::vector<std::string> errors;
    battle.Log.SetSink([&](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Error)
            errors.emplace_back(text);
    });
    // Kept out of the tower list on purpose, so the lookup by key fails. The local owner must
    // outlive the shop's use of the raw pointer stored in the session below.
    auto stray = MakeTowerRecord(TowerTypes::Glass, "glass", {{10, 1}}, {});
    config.TutorialTowersSession1 = {{&stray->Config, Tower("chest")}, {1, 1}};
    battle.Save.TutorialCompleted = false;
    Inventory& shop = Build();
    shop.FillShop();
    battle.RunSeconds(1.0f);
    EXPECT_EQ(errors, (std::vector<std::string>{"Can't find card glass in AllCardsConfig!"}));
    EXPECT_EQ(AddedKeys(), (std::vector<std::string>{"chest"}));
    // The failed card takes up no place: the chest lands in the first one, not the second.
    EXPECT_EQ(shop.InventoryItems()[0], Tower("chest"));
}

TEST_F(InventoryTest, ScheduledAdditionsSurviveAClearAndAFullRowStillAnnounces) {
    Inventory& shop = Build();
    reroll.Raise(); // the first card arrives at once
    shop.Clear();
    EXPECT_EQ(added.size(), 1u);
    battle.RunSeconds(1.0f);
    EXPECT_EQ(added.size(), 3u);
    // Three cards were announced, but the first was cleared away, and the two that were already
    // scheduled landed in the emptied row.
    EXPECT_EQ(shop.GetInventoryCapacity(), 2);

    // A second reroll on a row that was not emptied: one place left, three cards announced.
    reroll.Raise();
    battle.RunSeconds(1.0f);
    EXPECT_EQ(added.size(), 6u);
    EXPECT_EQ(shop.GetInventoryCapacity(), 3);
}

TEST_F(InventoryTest, ShopScreenMovesEmptyAndRestorePlacesOnlyWhileActive) {
    Inventory& shop = Build();
    finishWave.Raise(true);
    battle.RunSeconds(1.0f);
    const Item card(battle.Context, *Tower("hydra"), false);

    clearSlot.Raise(card, 1);
    EXPECT_EQ(shop.InventoryItems()[1], nullptr);
    placeSlot.Raise(card, 1);
    EXPECT_EQ(shop.InventoryItems()[1], Tower("hydra"));
    // The row has places 0 to 2; an index outside it must be ignored and leave the row as it was.
    clearSlot.Raise(card, 7); // no such place
    EXPECT_EQ(shop.GetInventoryCapacity(), 3);

    // From here neither a cleared place, a closed canvas nor a wave end may change the row or
    // announce a card, so both counts stay at 3.
    shop.SetActive(false);
    clearSlot.Raise(card, 0);
    hideCanvas.Raise();
    finishWave.Raise(true);
    battle.RunSeconds(1.0f);
    EXPECT_EQ(shop.GetInventoryCapacity(), 3);
    EXPECT_EQ(added.size(), 3u);
}

TEST_F(InventoryTest, ClosingTheUpgradeChoiceEmptiesTheRowAndTheNextWaveEndRefillsIt) {
    Inventory& shop = Build();
    finishWave.Raise(true);
    battle.RunSeconds(1.0f);
    hideCanvas.Raise();
    for (const auto* place : shop.InventoryItems())
        EXPECT_EQ(place, nullptr);
    finishWave.Raise(true);
    battle.RunSeconds(0.05f);
    EXPECT_EQ(added.size(), 3u); // the refill waits 0.1 s
    battle.RunSeconds(1.0f);
    EXPECT_EQ(shop.GetInventoryCapacity(), 3);
    EXPECT_EQ(added.size(), 6u);
}

TEST_F(InventoryTest, SellingCardLowersTheSellingFlagUntilTheNextWaveEndOrReroll) {
    battle.Save.TowersCards.emplace("selling", CardSaveData(0, 0));
    // With one tower in the list and every roll Rare, the draw can hit only the selling card.
    config.AllTowersList.Towers = {Tower("selling")};
    config.RaritySettings.RarityDropChances = {{R, 1.0f}};
    Inventory& shop = Build();
    finishWave.Raise(true);
    // Checked before time runs: the wave end has raised the flag, and the first card, which would
    // lower it, is still 0.1 s away.
    EXPECT_TRUE(shop.CanSpawnSellingTower());
    battle.RunSeconds(1.0f);
    EXPECT_FALSE(shop.CanSpawnSellingTower());
    shop.Clear();
    reroll.Raise();
    EXPECT_FALSE(shop.CanSpawnSellingTower()); // the first card came at once
    EXPECT_EQ(added.back().Key, "selling");
}

} // namespace
