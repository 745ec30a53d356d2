// What a finished match pays: the biome's rewards in proportion to the waves won, the purse paid on a
// win and emptied on a loss, the card parts drawn (first unlock, the predefined second card, the pool
// of owned cards with no card twice), and a payout that pays once and writes it all in one write.
#include "game/meta/MatchRewards.h"

#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveSystem.h"
#include "game/shop/CashManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Game {
namespace {

using Core::Cost;
using Core::Currencies;

struct CardFixture {
    // These cards keep an empty level table, and the draws still accept them; a table whose
    // entries ask for no parts is what keeps a card out. The key is moved from last, after the
    // tower has used it.
    explicit CardFixture(std::string key) {
        tower.Name = key + " tower";
        tower.SetTowerKey(key);
        tower.Card = &card;
        card.Tower = &tower;
        card.SetCardKey(std::move(key));
    }
    TowerSettingsSO tower;
    Card card;
};

// Builds a level with blank waves, as the rewards depend on how many there are. The count must not
// be negative, because it is cast to an unsigned size.
LevelSettingsSO Level(int waves, std::vector<Cost> reward, int experience) {
    LevelSettingsSO level;
    level.BiomeData.Name = "Test Biome";
    level.BiomeData.Reward = std::move(reward);
    level.BiomeData.Experience = experience;
    level.Waves.resize(static_cast<std::size_t>(waves));
    return level;
}

// Three start cards and two cards to unlock, in unlock order.
struct Rewards : ::testing::Test {
    // A win draws two or three cards with 3 parts each, a loss one card with 1 part. The
    // predefined card has an amount of its own, 9, so a test can tell it from a normal draw.
    Rewards() {
        for (auto* c : {&s1, &s2, &s3, &u1, &u2})
            all.Cards.push_back(&c->card);
        start.Cards = {&s1.card, &s2.card, &s3.card};
        drop.CardTypesOnWin = {2, 4};
        drop.CardAmountOnWin = {3, 3};
        drop.CardTypesOnLose = {1, 1};
        drop.CardAmountOnLose = {1, 1};
        drop.PredefinedCardDrop = &s2.card;
        drop.PredefinedCardAmount = 9;
        // An entry with no parts is enough to own a card, which puts the start cards into the
        // pool.
        for (const auto* c : {&s1, &s2, &s3})
            save.TowersCards[c->card.CardKey()] = CardSaveData(0, 0);
    }

    // The manager is made on first use. A test that replaces the save also resets the pointer, so
    // the next call builds a manager from the new state.
    Core::CashManager& Cash() {
        if (!cash)
            cash = std::make_unique<Core::CashManager>(save, settings, Engine::NullLogger());
        return *cash;
    }
    // Successive calls go on with the same random sequence unless a test seeds it again. The
    // result is just a description; the save and the cash change when it is applied.
    MatchReward Compute(const LevelSettingsSO& level, bool won, int wavesWon) {
        return MatchRewards::Compute({drop, start, all}, {&level, won, wavesWon}, save, Cash(), random);
    }
    std::vector<std::string> Keys(const MatchReward& reward) const {
        std::vector<std::string> keys;
        for (const CardDrop& d : reward.Cards)
            keys.push_back(d.Card->CardKey());
        return keys;
    }

    CardFixture s1{"s1"}, s2{"s2"}, s3{"s3"}, u1{"u1"}, u2{"u2"};
    CardsList start, all;
    CardsDropConfig drop;
    SaveData save;
    Core::CurrenciesSettingsSO settings;
    std::unique_ptr<Core::CashManager> cash;
    // A fixed seed makes the draws the same in each run.
    Engine::Random random{7};
};

TEST_F(Rewards, CurrenciesAndExperienceArePaidInProportionToTheWavesWon) {
    struct Case {
        int waves, won;
        bool win;
        std::vector<Cost> reward;
        int experience;
        // The delta is the trophy share before its fraction is cut off, and 0 when the level gives
        // no trophies.
        float soft, trophies, delta;
        int exp;
    };
    // Three of 10 waves pay 30 of 100 currency and 12 of 40 experience. Seven of 9 waves make
    // 38.89 of 50 trophies, paid as 38, while 90 experience gives exactly 70. With no wave won,
    // everything is 0.
    const Case cases[] = {
        {10, 3, false, {{Currencies::SoftCurrency, 100}}, 40, 30, 0, 0, 12},
        {9, 7, false, {{Currencies::Trophy, 50}}, 90, 0, 38, 50.0f * (7.0f / 9.0f), 70},
        {5, 5, true, {{Currencies::SoftCurrency, 100}, {Currencies::Trophy, 20}}, 40, 100, 20, 20, 40},
        // A win counts every wave whatever the index says; a loss index past the level is the level.
        {5, 2, true, {{Currencies::SoftCurrency, 100}}, 40, 100, 0, 0, 40},
        {4, 9, false, {{Currencies::SoftCurrency, 100}}, 40, 100, 0, 0, 40},
        {4, 0, false, {{Currencies::SoftCurrency, 100}, {Currencies::Trophy, 30}}, 40, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.won) + " of " + std::to_string(c.waves));
        save = SaveData();
        // The manager has to go with the old save, or amounts of the previous case could carry
        // over.
        cash.reset();
        const LevelSettingsSO level = Level(c.waves, c.reward, c.experience);
        const MatchReward reward = Compute(level, c.win, c.won);
        MatchRewards::Apply(reward, save, Cash());
        EXPECT_EQ(Cash().GetAmount(Currencies::SoftCurrency), c.soft);
        EXPECT_EQ(Cash().GetAmount(Currencies::Trophy), c.trophies);
        EXPECT_EQ(Cash().GetAmount(Currencies::Exp), static_cast<float>(c.exp));
        EXPECT_EQ(reward.Experience, c.exp);
        EXPECT_FLOAT_EQ(save.LastScoreDeltaChange, c.delta);
    }
}

TEST_F(Rewards, TheScoreDeltaKeepsTheFractionTheTrophiesDrop) {
    const LevelSettingsSO level = Level(9, {{Currencies::Trophy, 50}}, 0);
    // Trophies owned before the match show that the payment is added to them, and that the delta
    // is the change and not the new total.
    Cash().AddAndSave(100, Currencies::Trophy);
    const MatchReward reward = Compute(level, false, 7);
    // The delta is optional, and the next line reads it, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(reward.ScoreDelta);
    EXPECT_NEAR(*reward.ScoreDelta, 38.8889f, 1e-4f);
    MatchRewards::Apply(reward, save, Cash());
    EXPECT_EQ(Cash().GetAmount(Currencies::Trophy), 138.0f);
    EXPECT_NEAR(save.LastScoreDeltaChange, 38.8889f, 1e-4f);
    EXPECT_EQ(MatchRewards::FormatRewardValue(reward.Currencies[0].Shown), "x 38");
}

// On a win 10 + 100 + 25 makes 135 soft currency; on a loss with 2 of 4 waves 10 + 50 makes 60.
// The loss still shows 75, purse included, though 50 is what it pays.
TEST_F(Rewards, AWinPaysThePurseALossOnlyShowsIt) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        save = SaveData();
        cash.reset();
        Cash().AddAndSave(10, Currencies::SoftCurrency);
        Cash().AddInGame(25, Currencies::SoftCurrency);
        Cash().AddInGame(4, Currencies::HardCurrency);
        const LevelSettingsSO level =
            Level(4, {{Currencies::SoftCurrency, 100}, {Currencies::HardCurrency, 8}}, 0);
        // The win is also given 2 waves, and still pays the full reward.
        const MatchReward reward = Compute(level, win, 2);
        const int soft = win ? 100 : 50, hard = win ? 8 : 4;
        EXPECT_EQ(reward.Currencies[0].Shown, soft + 25);
        EXPECT_EQ(reward.Currencies[1].Shown, hard + 4);
        MatchRewards::Apply(reward, save, Cash());
        EXPECT_EQ(Cash().GetAmount(Currencies::SoftCurrency), 10.0f + soft + (win ? 25 : 0));
        EXPECT_EQ(Cash().GetAmount(Currencies::HardCurrency), static_cast<float>(hard + (win ? 4 : 0)));
        // The purse is empty after either outcome, so nothing from this match reaches the next
        // one. One currency is checked through the manager and the other in the save.
        EXPECT_EQ(Cash().GetAmountInGame(Currencies::SoftCurrency), 0.0f);
        EXPECT_EQ(save.InGameCurrencies[Currencies::HardCurrency], 0.0f);
    }
}

TEST_F(Rewards, TheFirstCardRewardUnlocksTheNextCardAndGivesThePredefinedOne) {
    // Equal ends fix the number of cards at two, one for the unlock and one for the predefined
    // card.
    drop.CardTypesOnWin = {2, 2};
    save.TowersCards.erase("s2"); // the predefined card, not yet owned: new as well
    const LevelSettingsSO level = Level(3, {}, 0);
    const MatchReward reward = Compute(level, true, 3);
    ASSERT_EQ(Keys(reward), (std::vector<std::string>{"u1", "s2"}));
    EXPECT_EQ(reward.Cards[0].Amount, 3);
    EXPECT_TRUE(reward.Cards[0].IsNew);
    // The predefined card brings its own 9 parts instead of the 3 of the win range.
    EXPECT_EQ(reward.Cards[1].Amount, 9);
    EXPECT_TRUE(reward.Cards[1].IsNew);
    EXPECT_EQ(save.LastOpenTowerCardNumber, 0) << "Compute changes nothing";
    MatchRewards::Apply(reward, save, Cash());
    EXPECT_EQ(save.LastOpenTowerCardNumber, 1);
    EXPECT_EQ(save.TowersCards.at("u1"), CardSaveData(0, 3));
    EXPECT_EQ(save.TowersCards.at("s2"), CardSaveData(0, 9));

    // The next result unlocks the card after, and the second card comes from the pool.
    const MatchReward next = Compute(level, true, 3);
    // After the first result is applied the count stands at 1, so u2 is next and the predefined
    // card is no longer forced. The pool holds owned cards, so the second card can't be new.
    ASSERT_EQ(next.Cards.size(), 2u);
    EXPECT_EQ(next.Cards[0].Card, &u2.card);
    EXPECT_NE(next.Cards[1].Card, &u2.card);
    EXPECT_FALSE(next.Cards[1].IsNew);
    // The result carries the raised count with it; it reaches the save when the result is applied.
    EXPECT_EQ(next.LastOpenTowerCardNumber, 2);
}

TEST_F(Rewards, NoCardComesTwiceInOneResult) {
    // Five draws are asked for, more than two of the cases can fill. With the start cards and u1
    // available, four different cards are all there is, as u2 is neither owned nor next.
    drop.CardTypesOnWin = {5, 5};
    const LevelSettingsSO level = Level(3, {}, 0);
    struct Case {
        const char* name;
        int lastOpen;
        std::vector<std::string> extraOwned;
        std::size_t expected;
    };
    const Case cases[] = {
        // Every card open: the first draw comes from the pool too.
        {"all unlocked", 2, {"u1", "u2"}, 5},
        // The next card to unlock already holds parts: it is drawn first and leaves the pool.
        {"next card already owned", 0, {"u1"}, 4},
        // The predefined card is the one the unlock gave.
        {"predefined is the unlocked card", 0, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The draws are random, so each case runs with 40 fixed seeds; a repeat that shows up with
        // one of them fails in each run.
        for (int seed = 1; seed <= 40; ++seed) {
            save = SaveData();
            for (const auto* f : {&s1, &s2, &s3})
                save.TowersCards[f->card.CardKey()] = CardSaveData(0, 0);
            for (const auto& key : c.extraOwned)
                save.TowersCards[key] = CardSaveData(0, 1);
            save.LastOpenTowerCardNumber = c.lastOpen;
            // The choice hangs on the beginning of the case name, so renaming that case would
            // bring back s2 and change what it tests.
            drop.PredefinedCardDrop = std::string(c.name).starts_with("predefined") ? &u1.card : &s2.card;
            random.Seed(static_cast<std::uint64_t>(seed));
            const auto keys = Keys(Compute(level, true, 3));
            // A set drops repeats, so equal sizes mean that no key came twice.
            EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
            EXPECT_EQ(keys.size(), c.expected) << "stops only when the pool is empty";
        }
    }
}

TEST_F(Rewards, TheTypesRangeExcludesItsEndAndEqualEndsGiveExactlyOne) {
    const LevelSettingsSO level = Level(3, {}, 0);
    // Five cards are owned and at most three are drawn, so the counts come from the range and not
    // from an exhausted pool.
    save.LastOpenTowerCardNumber = 2; // every card open: plenty in the pool
    save.TowersCards["u1"] = CardSaveData(0, 0);
    save.TowersCards["u2"] = CardSaveData(0, 0);
    struct Case {
        DropRange types, amounts;
        std::set<std::size_t> counts;
        std::set<int> amountsSeen;
    };
    const Case cases[] = {
        {{2, 4}, {2, 4}, {2, 3}, {2, 3}},
        {{2, 2}, {2, 2}, {2}, {2}},
        {{2.9f, 3.9f}, {1.5f, 2.5f}, {2}, {1}}, // ends truncated first
        {{0, 0}, {1, 1}, {0}, {}},
    };
    for (const Case& c : cases) {
        drop.CardTypesOnWin = c.types;
        drop.CardAmountOnWin = c.amounts;
        std::set<std::size_t> counts;
        std::set<int> amounts;
        // Enough seeds are tried for each number in a range to turn up. The sets are compared
        // whole, so a missing value fails as well as one outside the range.
        for (int seed = 1; seed <= 60; ++seed) {
            random.Seed(static_cast<std::uint64_t>(seed));
            const MatchReward reward = Compute(level, true, 3);
            counts.insert(reward.Cards.size());
            for (const CardDrop& d : reward.Cards)
                amounts.insert(d.Amount);
        }
        EXPECT_EQ(counts, c.counts) << c.types.x << ".." << c.types.y;
        EXPECT_EQ(amounts, c.amountsSeen) << c.amounts.x << ".." << c.amounts.y;
    }
}

TEST_F(Rewards, DrawsStopWhenThePoolIsEmptyAndUnknownOrNeverLevellingCardsAreNeverDrawn) {
    // Eight draws are asked for and four cards qualify: the three start cards and the one whose
    // table asks for parts.
    drop.CardTypesOnLose = {8, 8};
    save.LastOpenTowerCardNumber = 4;              // every card below open
    save.TowersCards["gone"] = CardSaveData(3, 3); // a card the content no longer has
    // A card whose table asks for no parts (the Sell card): its parts would be worth nothing.
    CardFixture sell{"sell"};
    sell.card.MetaLevelsData.resize(2);
    CardFixture levels{"levels"};
    levels.card.MetaLevelsData.resize(2);
    // One level that asks for parts is enough to let a card into the pool, even though its last
    // entry asks for none.
    levels.card.MetaLevelsData[0].Amount = 2;
    all.Cards.push_back(&sell.card);
    all.Cards.push_back(&levels.card);
    save.TowersCards["sell"] = CardSaveData(0, 0);
    save.TowersCards["levels"] = CardSaveData(0, 0);
    const LevelSettingsSO level = Level(3, {}, 0);
    const MatchReward reward = Compute(level, false, 1);
    EXPECT_EQ(reward.Cards.size(), 4u);
    for (const CardDrop& d : reward.Cards) {
        EXPECT_NE(d.Card->CardKey(), "gone");
        EXPECT_NE(d.Card->CardKey(), "sell");
    }

    // The pool is made of owned cards. With none owned and nothing left to unlock, the result has
    // no cards rather than failing.
    save.TowersCards.clear();
    EXPECT_TRUE(Compute(level, false, 1).Cards.empty());
}

// The files themselves; every write is recorded, and a test can make writing fail.
struct RecordingStorage : SaveStorage {
    // A simulated failure returns its message before the real write, so the file on disk stays
    // untouched and the attempt isn't recorded. The recorded list thus holds the writes that were
    // passed on.
    std::string Write(const std::filesystem::path& path, std::string_view bytes) const override {
        if (Failing)
            return "cannot write " + path.string() + ": No space left on device";
        Writes.emplace_back(bytes);
        return SaveStorage::Write(path, bytes);
    }
    std::string File(const std::filesystem::path& path) const { return ReadWholeFile(path).Bytes; }
    // Writing is const in the base class, so the record has to be mutable to grow there.
    mutable std::vector<std::string> Writes;
    bool Failing = false;
};

struct Payout : Rewards {
    // The storage must exist before the save system is started, because it is handed over in the
    // settings. The tests here use the system's own data and cash manager, not the save and cash
    // inherited from the base.
    Payout() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(CROWNLINE_BINARY_DIR) / "test-data" / "match-rewards" / info->name();
        std::filesystem::remove_all(dir);
        storage = std::make_shared<RecordingStorage>();
        system = Start();
        for (const auto* c : {&s1, &s2, &s3})
            system->Data().TowersCards[c->card.CardKey()] = CardSaveData(0, 0);
        gameCash = std::make_unique<Core::CashManager>(system->Data(), settings, Engine::NullLogger());
        gameCash->AddInGame(25, Currencies::SoftCurrency);
        level = Level(4, {{Currencies::SoftCurrency, 100}, {Currencies::Trophy, 20}}, 40);
        // Whatever the setup wrote is forgotten, so a test counts its own writes from zero.
        storage->Writes.clear();
    }
    // Each call opens another save system on the same folder and storage, which stands for a
    // restart of the game.
    std::unique_ptr<SaveSystem> Start() {
        SaveSystemSettings s;
        s.PathToFiles = dir;
        s.Now = [] { return DateTime{638'686'079'980'000'000, DateTimeKind::Local}; };
        s.Storage = storage;
        return std::make_unique<SaveSystem>(Engine::NullLogger(), s);
    }
    // The reward is computed from the state at this moment, as a win with all 4 waves. Nothing is
    // paid until the payout is told to or a save comes first.
    std::unique_ptr<MatchRewardPayout> Make() {
        return std::make_unique<MatchRewardPayout>(
            MatchRewards::Compute({drop, start, all}, {&level, true, 4}, system->Data(), *gameCash, random),
            *system, *gameCash);
    }
    // The state a new run reads from the file.
    SaveData Reloaded() {
        // The data is copied out on return, as the save system it belongs to ends with this
        // function.
        auto again = Start();
        return again->Data();
    }

    std::filesystem::path dir;
    std::shared_ptr<RecordingStorage> storage;
    std::unique_ptr<SaveSystem> system;
    std::unique_ptr<Core::CashManager> gameCash;
    LevelSettingsSO level;
};

TEST_F(Payout, PaysOnceInOneWriteHoldingTheWholeReward) {
    auto payout = Make();
    EXPECT_TRUE(storage->Writes.empty()) << "nothing is paid or written before Continue";
    EXPECT_EQ(system->Data().Currencies[Currencies::SoftCurrency], 0.0f);

    EXPECT_TRUE(payout->Pay());
    EXPECT_FALSE(payout->Pay()) << "a second Continue pays nothing";
    // Currencies, the emptied purse, the unlock count and the cards share one write, so the file
    // can't hold part of a reward. The soft currency is the reward of 100 plus 25 from the purse.
    ASSERT_EQ(storage->Writes.size(), 1u);
    const SaveData file = Reloaded();
    EXPECT_EQ(file.Currencies.at(Currencies::SoftCurrency), 125.0f);
    EXPECT_EQ(file.Currencies.at(Currencies::Trophy), 20.0f);
    EXPECT_EQ(file.Currencies.at(Currencies::Exp), 40.0f);
    EXPECT_EQ(file.InGameCurrencies.at(Currencies::SoftCurrency), 0.0f);
    EXPECT_EQ(file.LastOpenTowerCardNumber, 1);
    ASSERT_TRUE(file.TowersCards.contains("u1"));
    EXPECT_EQ(file.TowersCards.at("u1").PartsAmount, 3);
    // A win draws two or three cards here, but the first two are fixed: the unlocked one with 3
    // parts and the predefined one with 9. The checks hold whether or not a third is drawn.
    EXPECT_EQ(file.TowersCards.at("s2").PartsAmount, 9);
}

TEST_F(Payout, AWriteBeforeContinuePaysFirstAndContinueThenPaysNothing) {
    auto payout = Make();
    // Losing focus makes the system save. The payout has to join in before the bytes are written,
    // or the file would hold the state without the reward.
    system->OnApplicationFocus(false); // the player leaves the app on the results screen
    ASSERT_EQ(storage->Writes.size(), 1u);
    EXPECT_TRUE(payout->IsPaid());
    EXPECT_EQ(Reloaded().Currencies.at(Currencies::SoftCurrency), 125.0f);

    EXPECT_FALSE(payout->Pay());
    // A further save must not pay again; the amount stays at 125 in memory and in the file.
    system->OnApplicationFocus(false);
    EXPECT_EQ(system->Data().Currencies[Currencies::SoftCurrency], 125.0f);
    EXPECT_EQ(system->Data().TowersCards.at("u1").PartsAmount, 3);
    EXPECT_EQ(Reloaded().Currencies.at(Currencies::SoftCurrency), 125.0f);
}

TEST_F(Payout, AWriteThatFailsLeavesTheFileAsItWasAndTheNextSaveWritesTheReward) {
    // A file has to exist before the failure, so that there is something to compare with
    // afterwards.
    system->SaveData();
    const std::string before = storage->File(system->SavePath());
    storage->Writes.clear();
    storage->Failing = true;
    auto payout = Make();
    // The result says that the reward was paid in memory, not that it reached the disk, so it is
    // true even though the write failed.
    EXPECT_TRUE(payout->Pay());
    // The game killed now: a new run reads the file from before the match, nothing paid, nothing half.
    EXPECT_EQ(storage->File(system->SavePath()), before);
    EXPECT_EQ(Reloaded().Currencies.at(Currencies::SoftCurrency), 0.0f);
    // Or it plays on: the next save writes the reward, once.
    storage->Failing = false;
    // The reward is already part of the state in memory, so an ordinary save is enough to write
    // it, and the call to pay after it has nothing left to do.
    system->OnApplicationFocus(false);
    EXPECT_FALSE(payout->Pay());
    EXPECT_EQ(Reloaded().Currencies.at(Currencies::SoftCurrency), 125.0f);
    EXPECT_EQ(Reloaded().TowersCards.at("u1").PartsAmount, 3);
}

} // namespace
} // namespace Game
