/*
 * Checks the shipped hero-upgrade content against the loader that reads it. The fixture loads the
 * game config once per suite, because the upgrade loader takes it as an argument, and the tests
 * share it. One test loads the shipped files as they stand. The parameterised ones parse a shipped
 * file, damage the parsed document in memory and hand it to the loader as an override, so nothing
 * on disk changes. A failed load must give no config and an exact list of errors.
 */
#include "game/config/GameConfig.h"
#include "game/shop/upgrades/UpgradesConfig.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace Game;
using Json = nlohmann::json;

namespace {

const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// The parameterised fixture below inherits this setup, and googletest runs it per suite, so one
// process running both suites loads the config, resets it and loads it again.
class UpgradesContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto loaded = LoadGameConfig(ContentDir);
        ASSERT_TRUE(loaded.Config) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
        game = std::move(loaded.Config);
    }
    static void TearDownTestSuite() { game.reset(); }

    // Parses the file anew on each call, so a case may edit its document without touching
    // another's. Malformed text makes the parser throw, which fails the test.
    static Json Read(const std::string& name) {
        std::ifstream in(ContentDir / name);
        return Json::parse(in);
    }

    // One static pointer serves both fixtures; the config behind it is const, so a test cannot
    // alter what a later one sees.
    static inline std::unique_ptr<const GameConfig> game;
};

TEST_F(UpgradesContentTest, ShippedPoolHoldsEveryKindAndAWorkableTutorialOffer) {
    const auto loaded = LoadUpgradesConfig(ContentDir, *game);
    ASSERT_TRUE(loaded.Config) << loaded.Errors.front();
    const UpgradesConfig& config = *loaded.Config;
    // A set counts a kind once however many cards or levels use it, so its size matches the kind
    // table only when no kind is missing from the pool.
    std::set<UpgradeKind> kinds;
    bool boundToTower = false;
    for (const UpgradeCardSO* card : config.HeroUpgradeCards.HeroUpgradeCards) {
        // Entry 0 is the base state and is not picked, so a card needs a second entry before it
        // can be taken.
        ASSERT_GE(card->UpgradeLevels.size(), 2u) << card->UpgradeKey();
        for (const UpgradeList& level : card->UpgradeLevels)
            kinds.insert(level.Upgrade.Kind);
        boundToTower = boundToTower || (card->ShowOnlyIfTowerInSlot && card->TowerInSlot);
    }
    EXPECT_EQ(kinds.size(), UpgradeKindTable.Size());
    EXPECT_TRUE(boundToTower);
    EXPECT_GE(config.TutorialCards.size(), static_cast<std::size_t>(config.Canvas.CardViewsCount));
    for (const UpgradeCardSO* card : config.TutorialCards) {
        EXPECT_TRUE(config.HeroUpgradeCards.Contains(card));
        // A tower-bound card is offered only while its tower stands on the player's board, so a
        // tutorial card must not depend on one.
        EXPECT_FALSE(card->ShowOnlyIfTowerInSlot) << card->UpgradeKey();
    }
    EXPECT_EQ(config.ShopReroll.RerollCost.Type, Core::Currencies::Tokens);
    EXPECT_GT(config.ShopReroll.RerollCost.Value, 0.0f);
    EXPECT_EQ(config.GetCard("fatigue"), config.HeroUpgradeCards.GetCard("fatigue"));
}

struct BrokenCase {
    // Becomes part of the googletest name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* Name;
    const char* File;
    std::function<void(Json&)> Break;
    std::string Error;
    // Googletest finds this by argument-dependent lookup; without it, a failure would print the
    // struct as raw bytes.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.Name; }
};

class BrokenUpgradesContentTest : public UpgradesContentTest,
                                  public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenUpgradesContentTest, FailsWholeWithTheFieldNamed) {
    const BrokenCase& c = GetParam();
    Json doc = Read(c.File);
    c.Break(doc);
    // The edited document stands in for the file of that name; the loader's other input still
    // comes from the content folder.
    const auto loaded = LoadUpgradesConfig(ContentDir, *game, {{c.File, doc}});
    EXPECT_FALSE(loaded.Config);
    // Comparing the whole vector also proves that one mistake gives one error, with no follow-on
    // messages.
    EXPECT_EQ(loaded.Errors, std::vector<std::string>{c.Error});
}

// Expected texts read as file, JSON pointer with zero-based indexes, then message. Several rest on
// the shipped data: the first card's key is "treasury" and there are 3 card views, so changing
// either means updating the text here. A duplicate key is reported at its second use, hence index
// 1.
INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenUpgradesContentTest,
    ::testing::Values(
        BrokenCase{"UnknownKind", "upgrades.json", [](Json& d) { d["HeroUpgradeCards"][0]["Kind"] = "Luck"; },
                   "upgrades.json: /HeroUpgradeCards/0/Kind: unknown UpgradeKind name \"Luck\""},
        BrokenCase{"UnknownTower", "upgrades.json",
                   [](Json& d) { d["HeroUpgradeCards"][1]["TowerInSlot"] = "dragon"; },
                   "upgrades.json: /HeroUpgradeCards/1/TowerInSlot: unknown tower \"dragon\""},
        BrokenCase{
            "BoundWithoutTower", "upgrades.json",
            [](Json& d) {
                // Both edits are needed: the flag demands a tower, and erasing the field makes
                // sure there is none, whatever the shipped card holds.
                d["HeroUpgradeCards"][0]["ShowOnlyIfTowerInSlot"] = true;
                d["HeroUpgradeCards"][0].erase("TowerInSlot");
            },
            "upgrades.json: /HeroUpgradeCards/0/TowerInSlot: required when ShowOnlyIfTowerInSlot is true"},
        BrokenCase{
            "OnlyTheBaseEntry", "upgrades.json", [](Json& d) { d["HeroUpgradeCards"][2]["Levels"] = {0}; },
            "upgrades.json: /HeroUpgradeCards/2/Levels: needs the base entry and at least one level entry"},
        BrokenCase{"DuplicateKey", "upgrades.json",
                   [](Json& d) { d["HeroUpgradeCards"][1]["Key"] = d["HeroUpgradeCards"][0]["Key"]; },
                   "upgrades.json: /HeroUpgradeCards/1/Key: the card key \"treasury\" is used twice"},
        BrokenCase{
            "BadColour", "upgrades.json", [](Json& d) { d["HeroUpgradeCards"][0]["ValueColor"] = "#12345"; },
            "upgrades.json: /HeroUpgradeCards/0/ValueColor: expected six hexadecimal digits (RRGGBB), got "
            "\"#12345\""},
        BrokenCase{"UnknownField", "upgrades.json",
                   [](Json& d) { d["HeroUpgradeCards"][0]["Colour"] = "red"; },
                   "upgrades.json: /HeroUpgradeCards/0/Colour: unknown field"},
        BrokenCase{"UnknownTutorialCard", "upgrades.json", [](Json& d) { d["TutorialCards"][1] = "nothing"; },
                   "upgrades.json: /TutorialCards/1: unknown upgrade card \"nothing\""},
        BrokenCase{"TooFewTutorialCards", "upgrades.json",
                   [](Json& d) { d["TutorialCards"] = Json::array({"treasury"}); },
                   "upgrades.json: /TutorialCards: needs at least one card per card view (3), got 1"},
        BrokenCase{"NegativeRerollCooldown", "shop_screen.json",
                   [](Json& d) { d["RerollButton"]["RerollCooldown"] = -1; },
                   "shop_screen.json: /RerollButton/RerollCooldown: must be between 0 and 3600, got -1"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(UpgradesContentTest, MissingFileIsNamed) {
    // Both files are reported from a single load, upgrades.json first; the loader does not stop at
    // the first one it cannot open.
    const auto loaded =
        LoadUpgradesConfig(std::filesystem::path(CROWNLINE_BINARY_DIR) / "no_such_dir", *game);
    EXPECT_FALSE(loaded.Config);
    EXPECT_EQ(loaded.Errors, (std::vector<std::string>{"upgrades.json: /: cannot open the file",
                                                       "shop_screen.json: /: cannot open the file"}));
}

} // namespace
