// The lookups carried by the configuration records, on small hand-built records.
#include "engine/Random.h"
#include "game/config/GameConfig.h"
#include "game/meta/SaveData.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game;

// Collects what was logged.
struct LogCapture {
    // Holds one entry per logged line in logging order, so comparing the whole vector catches an
    // extra line as well as a missing one.
    std::vector<std::string> Lines;
    // The sink stores through `this`, so a capture has to stay where it was built; a copied sink
    // would go on writing to the first object's Lines.
    Engine::Logger Log{[this](Engine::LogLevel level, std::string_view line) {
        // The level survives only as this prefix: a line expected with "error: " also checks that
        // it was logged as an Error, while the other levels are stored bare.
        Lines.push_back(std::string(level == Engine::LogLevel::Error ? "error: " : "") + std::string(line));
    }};
};

TowerRaritySettingsSO Rarities(std::initializer_list<TowerRarityData> chances) {
    TowerRaritySettingsSO settings;
    settings.RarityDropChances = chances;
    return settings;
}

// With chances 0.6, 0.3 and 0.1 the running sums are 0.6, 0.9 and 1.0, and the first sum that
// reaches the roll decides. The bound is inclusive, so 0.6 is still Default and 0.61 is Rare. A
// roll above the last sum, such as 0.95 against a table ending at 0.9, gives Epic, and so does an
// empty table.
TEST(TowerRaritySettings, GetTypeByValueWalksTheRunningSum) {
    const auto full = Rarities(
        {{TowerRarityTypes::Default, 0.6f}, {TowerRarityTypes::Rare, 0.3f}, {TowerRarityTypes::Epic, 0.1f}});
    const auto shortTable = Rarities({{TowerRarityTypes::Default, 0.6f}, {TowerRarityTypes::Rare, 0.3f}});
    // Table is a reference, yet the last row may bind it to a temporary: brace-initialising an
    // aggregate extends that temporary's life to the life of the array. Giving this struct a
    // constructor would end that and leave the reference dangling.
    const struct {
        const TowerRaritySettingsSO& Table;
        float Roll;
        TowerRarityTypes Expected;
    } cases[] = {
        {full, 0.0f, TowerRarityTypes::Default},      {full, 0.6f, TowerRarityTypes::Default},
        {full, 0.61f, TowerRarityTypes::Rare},        {full, 1.0f, TowerRarityTypes::Epic},
        {shortTable, 0.9f, TowerRarityTypes::Rare},   {shortTable, 0.95f, TowerRarityTypes::Epic},
        {Rarities({}), 0.0f, TowerRarityTypes::Epic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Table.GetTypeByValue(c.Roll), c.Expected) << "roll " << c.Roll;
}

// A handful of towers with their cards, as the loader would link them.
class TowerRecordsFixture : public ::testing::Test {
protected:
    // Links a tower and a card of the same key both ways and gives the card MaxMetaLevel empty
    // levels for the test to fill. Both objects live on the heap, so the returned reference stays
    // valid when later calls make the vectors grow.
    TowerSettingsSO& AddTower(const std::string& key, TowerRarityTypes rarity) {
        auto tower = std::make_unique<TowerSettingsSO>();
        auto card = std::make_unique<Card>();
        tower->SetTowerKey(key);
        tower->Rarity = rarity;
        card->SetCardKey(key);
        card->Tower = tower.get();
        tower->Card = card.get();
        card->MetaLevelsData.resize(Card::MaxMetaLevel);
        // The list takes the raw pointer before the unique_ptr is moved below; after the move
        // `tower` is null.
        _list.Towers.push_back(tower.get());
        _cards.push_back(std::move(card));
        _towers.push_back(std::move(tower));
        return *_towers.back();
    }
    // AddTower creates the card as a non-const object, so writing through this cast is well
    // defined.
    Card& CardOf(const TowerSettingsSO& tower) { return const_cast<Card&>(*tower.Card); }

    // The two unique_ptr vectors own the records, while _list and the Card and Tower links merely
    // point into them.
    std::vector<std::unique_ptr<TowerSettingsSO>> _towers;
    std::vector<std::unique_ptr<Card>> _cards;
    AllTowersList _list;
    LogCapture _log;
};

// Only "epic" is both opened and of the wanted rarity: "lockedEpic" fails the first condition and
// "common0" the second. One even draw in ten hits it, so all 101 tries miss for roughly one seed
// in 40,000, and the seeds are fixed, which keeps the result repeatable.
TEST_F(TowerRecordsFixture, RandomTowerWithRarityFindsAnOpenedTowerOfThatRarity) {
    for (int i = 0; i < 8; ++i)
        AddTower("common" + std::to_string(i), TowerRarityTypes::Default);
    const auto& epic = AddTower("epic", TowerRarityTypes::Epic);
    AddTower("lockedEpic", TowerRarityTypes::Epic);
    const CardMap open{{"epic", {}}, {"common0", {}}};
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Engine::Random random(seed);
        EXPECT_EQ(_list.GetRandomTowerWithRarity(open, TowerRarityTypes::Epic, random), &epic)
            << "seed " << seed;
    }
}

// No tower here is Epic, so no draw can match and the result is whatever the last draw landed on,
// even one of t2 to t5, which are not opened.
TEST_F(TowerRecordsFixture, RandomTowerWithRarityFallsBackToTheLastDrawAfterOneHundredMisses) {
    for (int i = 0; i < 6; ++i)
        AddTower("t" + std::to_string(i), TowerRarityTypes::Default);
    const CardMap open{{"t0", {}}, {"t1", {}}};
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        Engine::Random random(seed);
        // A second generator with the same seed repeats the draws of the lookup. Its range has to
        // equal the size of the list, here 6, or the two sequences part.
        Engine::Random replay(seed);
        int last = 0;
        for (int draw = 0; draw < 101; ++draw) // the first draw and one hundred redraws
            last = replay.Range(0, 6);
        EXPECT_EQ(_list.GetRandomTowerWithRarity(open, TowerRarityTypes::Epic, random), _list.Towers[last]);
        // Nothing more was drawn.
        EXPECT_EQ(random.NextUInt(), replay.NextUInt());
    }
}

TEST_F(TowerRecordsFixture, RandomTowerWithRarityNeverOffersTheRoyalTower) {
    // The Royal tower first in the list, opened and of the wanted rarity, with no other epic tower:
    // every draw falls back after one hundred misses, a quarter of them on the Royal tower.
    AddTower("royal", TowerRarityTypes::Epic).Type = TowerTypes::RoyalTower;
    for (int i = 0; i < 3; ++i)
        AddTower("t" + std::to_string(i), TowerRarityTypes::Default);
    const CardMap open{{"royal", {}}, {"t0", {}}};
    int fellOnRoyal = 0;
    // About a quarter of 400 seeds, so near 100, should end on index 0. The bound of 60 below
    // leaves wide room for chance and still proves that the case was met.
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        Engine::Random random(seed);
        Engine::Random replay(seed);
        int last = 0;
        for (int draw = 0; draw < 101; ++draw)
            last = replay.Range(0, 4);
        // Index 0 is the Royal tower, so this counts the seeds whose 101st draw would have
        // returned it if it were not excluded.
        fellOnRoyal += last == 0 ? 1 : 0;
        const TowerSettingsSO* tower = _list.GetRandomTowerWithRarity(open, TowerRarityTypes::Epic, random);
        ASSERT_NE(tower, nullptr);
        EXPECT_NE(tower->Type, TowerTypes::RoyalTower) << "seed " << seed;
    }
    EXPECT_GT(fellOnRoyal, 60) << "the fallback met the Royal tower often enough to tell";

    // A list with nothing else has nothing to offer.
    AllTowersList onlyRoyal;
    // The Royal tower is Epic and Default is asked for below, so only the fallback could return
    // it, and there it must yield null instead.
    onlyRoyal.Towers = {_list.Towers.front()};
    Engine::Random random(1);
    EXPECT_EQ(onlyRoyal.GetRandomTowerWithRarity(open, TowerRarityTypes::Default, random), nullptr);
}

// A hit returns the record itself and logs nothing; a miss returns null and logs one error that
// names the key.
TEST_F(TowerRecordsFixture, GetTowerLogsTheMissingKey) {
    const auto& ladder = AddTower("ladder", TowerRarityTypes::Default);
    EXPECT_EQ(_list.GetTower("ladder", _log.Log), &ladder);
    EXPECT_TRUE(_log.Lines.empty());
    EXPECT_EQ(_list.GetTower("ghost", _log.Log), nullptr);
    EXPECT_EQ(_log.Lines, std::vector<std::string>{"error: Can't find card ghost in AllCardsConfig!"});
}

// Neither message carries the key, so the wording alone tells the lookups apart: "card" comes from
// GetCard and "weapon" from GetTowerFromCard.
TEST_F(TowerRecordsFixture, CardsListLookupsLogTheirOwnLines) {
    const auto& ladder = AddTower("ladder", TowerRarityTypes::Default);
    CardsList list;
    list.Cards.push_back(ladder.Card);
    EXPECT_EQ(list.GetCard("ladder", _log.Log), ladder.Card);
    EXPECT_EQ(list.GetTowerFromCard("ladder", _log.Log), &ladder);
    EXPECT_TRUE(_log.Lines.empty());
    EXPECT_EQ(list.GetCard("Ladder", _log.Log), nullptr); // ordinal comparison
    EXPECT_EQ(list.GetTowerFromCard("ghost", _log.Log), nullptr);
    EXPECT_EQ(_log.Lines, (std::vector<std::string>{"error: Can't find card in AllCardsConfig!",
                                                    "error: Can't find weapon in AllCardsConfig!"}));
}

TEST_F(TowerRecordsFixture, BaseStatsComeFromTheOwnersCardLevelWithTheLastEntryWinning) {
    auto& tower = AddTower("paladin", TowerRarityTypes::Default);
    // A reference to the card's own table, so the assignments below change what the tower reads.
    auto& levels = CardOf(tower).MetaLevelsData;
    levels[0].Parameters = {{CardUpgradeParameterTypes::HP, 10}, {CardUpgradeParameterTypes::Attack, 3}};
    levels[2].Parameters = {{CardUpgradeParameterTypes::HP, 120},
                            {CardUpgradeParameterTypes::Attack, 15},
                            {CardUpgradeParameterTypes::HP, 130}};
    levels[4].Parameters = {{CardUpgradeParameterTypes::Attack, 20}};

    SaveData save;
    // The first argument is the level and indexes MetaLevelsData directly: level 2 reads
    // levels[2], where HP is listed as 120 and then 130, and the later entry counts.
    save.TowersCards["paladin"] = CardSaveData(2, 0);
    save.BotTowerCards["paladin"] = CardSaveData(4, 0);
    EXPECT_EQ(tower.GetHealth(false, save, _log.Log), 130);
    EXPECT_EQ(tower.GetAttack(false, save, _log.Log), 15);
    // The bot reads its own collection: a level without HP gives 0 health.
    EXPECT_EQ(tower.GetHealth(true, save, _log.Log), 0);
    EXPECT_EQ(tower.GetAttack(true, save, _log.Log), 20);
    // A card missing from the owner's collection counts as level 0.
    SaveData fresh;
    EXPECT_EQ(tower.GetHealth(false, fresh, _log.Log), 10);
    EXPECT_EQ(tower.GetAttack(true, fresh, _log.Log), 3);
    EXPECT_TRUE(_log.Lines.empty());
}

// Three levels allow the indices 0 to 2, so a saved level of 3 is the first one outside. The stat
// then reads as 0 and one error names the card and the level.
TEST_F(TowerRecordsFixture, CardLevelOutsideTheTableIsNeverRead) {
    auto& tower = AddTower("paladin", TowerRarityTypes::Default);
    CardOf(tower).MetaLevelsData.resize(3);
    SaveData save;
    save.TowersCards["paladin"] = CardSaveData(3, 0);
    EXPECT_EQ(tower.GetHealth(false, save, _log.Log), 0);
    EXPECT_EQ(_log.Lines, std::vector<std::string>{"error: Card paladin has no level 3"});
}

// GetParameter takes the first entry of a type, so step 0 gives Health 2 and not 9, and a step
// without the type gives 0. GetUpgradeParameter adds this up over the steps below the level:
// Health at level 3 is 2 + 0 + 3 = 5. Level 9 stops at the end of the table with the same 5, and
// level -1 adds nothing.
TEST(TowerUpgrades, FirstMatchingParameterAndSumsBelowTheLevel) {
    TowerSettingsSO tower;
    tower.Upgrades = {
        {5, {{TowerParameters::Health, 2}, {TowerParameters::Health, 9}, {TowerParameters::Attack, 1}}},
        {10, {{TowerParameters::Attack, 4}}},
        {15, {{TowerParameters::Health, 3}}},
    };
    EXPECT_EQ(tower.Upgrades[0].GetParameter(TowerParameters::Health), 2);
    EXPECT_EQ(tower.Upgrades[1].GetParameter(TowerParameters::Health), 0);

    const struct {
        TowerParameters Parameter;
        int Level;
        int Expected;
    } cases[] = {
        {TowerParameters::Health, 0, 0}, {TowerParameters::Health, 1, 2}, {TowerParameters::Health, 3, 5},
        {TowerParameters::Health, 9, 5}, {TowerParameters::Attack, 2, 5}, {TowerParameters::Attack, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tower.GetUpgradeParameter(c.Parameter, c.Level), c.Expected) << "level " << c.Level;
}

// Repeated entries resolve to the first one, for names and colours alike. Misses have fixed
// fallbacks: "Extra" for a condition name, the first icon for a sprite code, and a default Color32
// for a rarity.
TEST(DisplayLookups, NamesSpritesIconsAndColours) {
    EffectsConditionNamesSO names;
    names.Names = {{EffectConditionTypes::OnDeath, "On death"}, {EffectConditionTypes::OnDeath, "Second"}};
    names.Icons = {{"[atk]", "icon_attack"}, {"[hp]", "icon_health"}};
    EXPECT_EQ(names.GetName(EffectConditionTypes::OnDeath), "On death");
    EXPECT_EQ(names.GetName(EffectConditionTypes::OnSell), "Extra");
    EXPECT_EQ(names.GetSpriteForCode("[hp]"), "<sprite=\"icon_health\" index=0>");
    EXPECT_EQ(names.GetSpriteForCode("[nope]"), "<sprite=\"icon_attack\" index=0>");

    FractionIconsSO fractions;
    fractions.Icons = {"a", "b", "c", "d"};
    // Icons are found by position, with the enumerator's value as the index, so their order has to
    // follow the enumeration; OrderOfLight picks the third.
    EXPECT_EQ(fractions.GetIcon(TowerFractionTypes::OrderOfLight), "c");

    CardRarityColor colors;
    EXPECT_EQ(colors.GetColorByRarity(TowerRarityTypes::Rare), Color32{});
    colors.rarityColors = {{TowerRarityTypes::Rare, {1, 2, 3, 4}}, {TowerRarityTypes::Rare, {9, 9, 9, 9}}};
    EXPECT_EQ(colors.GetColorByRarity(TowerRarityTypes::Rare), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(colors.GetColorByRarity(TowerRarityTypes::Epic), Color32{});
}

// A currency configured with 0 still gets its entry in the start values; it is not dropped as
// empty.
TEST(CurrenciesSettings, StartValuesPerConfiguredCurrency) {
    CurrenciesSettingsSO settings;
    settings.CurrenciesData[Core::Currencies::Tokens] = {10.0f, "token"};
    settings.CurrenciesData[Core::Currencies::SoftCurrency] = {0.0f, "soft"};
    const auto start = settings.GenerateStartCurrencies();
    EXPECT_EQ(start, (std::map<Core::Currencies, float>{{Core::Currencies::SoftCurrency, 0.0f},
                                                        {Core::Currencies::Tokens, 10.0f}}));
    EXPECT_EQ(settings.GetCurrencyIconByType(Core::Currencies::Tokens), "token");
    EXPECT_EQ(settings[Core::Currencies::Trophy].Icon, "");
}

// The copy is shallow where it matters: Config still points at the same enemy kind, which
// therefore has to outlive both records.
TEST(EnemyData, CloneCopiesAllThreeFields) {
    EnemySettingsSO kind;
    const EnemyData data{&kind, 12, 4};
    const auto copy = data.Clone();
    EXPECT_EQ(copy->Config, &kind);
    EXPECT_EQ(copy->Health, 12);
    EXPECT_EQ(copy->Attack, 4);
}

} // namespace
