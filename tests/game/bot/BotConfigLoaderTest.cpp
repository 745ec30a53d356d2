// bot.json: the shipped file loads against the shipped upgrades and board; broken copies fail as a
// whole with one error naming the field.
#include "game/bot/BotConfigLoader.h"

#include "game/battle/board/BoardLayout.h"
#include "game/config/GameConfig.h"
#include "game/shop/upgrades/UpgradesConfig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace Game {
namespace {

using Json = nlohmann::json;

// Checks that the shipped bot.json is accepted together with the shipped game data, and that
// damaged input is turned down with a precise message. The fixture loads the game config, the
// upgrades and the board layout once for the suite and shares them through static members. One
// test reads the real file and checks rules that tie its sections together. Another edits copies
// of the parsed JSON and hands them straight to ParseBotConfig, and the last one writes into the
// build tree to reach the file and syntax errors.
const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

class BotConfigFile : public ::testing::Test {
protected:
    // The order matters: LoadUpgradesConfig takes *Game, so the game config has to be in place
    // first. Errors.front() is evaluated only when its assertion fails, so a good load with an
    // empty error list never reaches it.
    static void SetUpTestSuite() {
        auto game = LoadGameConfig(ContentDir);
        ASSERT_TRUE(game.Config) << game.Errors.front();
        Game = std::move(game.Config);
        auto upgrades = LoadUpgradesConfig(ContentDir, *Game);
        ASSERT_TRUE(upgrades.Config) << upgrades.Errors.front();
        Upgrades = std::move(upgrades.Config);
        auto layout = LoadBoardLayout(ContentDir);
        ASSERT_TRUE(layout.Layout) << layout.Errors.front();
        // The loader checks SlotNumber against this count, so it comes from the shipped board. The
        // expected message "must be between 0 and 5" below holds for a row of 6 and changes with
        // it.
        BotSlots = static_cast<int>(layout.Layout->BotRow.Slots.size());
        std::ifstream in(ContentDir / "bot.json");
        Shipped = Json::parse(in);
    }
    // The upgrades were loaded against Game, so they are released before it.
    static void TearDownTestSuite() {
        Upgrades.reset();
        Game.reset();
    }
    static std::unique_ptr<const GameConfig> Game;
    static std::unique_ptr<const UpgradesConfig> Upgrades;
    static int BotSlots;
    // The template for the broken copies. It is not const, so a test must copy it before editing,
    // or later cases would start from damaged data.
    static Json Shipped;
};

std::unique_ptr<const GameConfig> BotConfigFile::Game;
std::unique_ptr<const UpgradesConfig> BotConfigFile::Upgrades;
int BotConfigFile::BotSlots = 0;
Json BotConfigFile::Shipped;

TEST_F(BotConfigFile, TheShippedFileLoads) {
    const BotConfigLoadResult result = LoadBotConfig(ContentDir, *Upgrades, BotSlots);
    ASSERT_TRUE(result.Config) << result.Errors.front();
    const BotConfig& bot = *result.Config;
    EXPECT_EQ(bot.Inventory.BotStreakLevelsCoefficient, 2);
    EXPECT_LE(bot.Behaviour.RandomCooldownBwSetupTowersX, bot.Behaviour.RandomCooldownBwSetupTowersY);
    EXPECT_EQ(bot.SpawnRules.TowerChances.size(), static_cast<std::size_t>(BotSlots));
    EXPECT_FALSE(bot.Upgrades.HeroUpgradeCards.HeroUpgradeCards.empty());
    for (const UpgradeCardSO* card : bot.Upgrades.RequiredForChooseCards.HeroUpgradeCards)
        EXPECT_TRUE(bot.Upgrades.HeroUpgradeCards.Contains(card)) << card->UpgradeKey();
    // Every tower the bot can buy has its whole table of chances.
    for (const TowerSettingsSO* tower : Game->AllTowersList.Towers) {
        if (tower->Type == TowerTypes::Selling || tower->Type == TowerTypes::RoyalTower)
            continue;
        // A tower's chances are spread over the slots, so they are summed per tower and not per
        // slot: 60 in one slot and 40 in another make the required 100. A tower listed nowhere
        // gives 0 and fails.
        int total = 0;
        for (const BotSlotTowerChances& entry : bot.SpawnRules.TowerChances)
            for (const BotTowerChance& chance : entry.Chances)
                total += chance.Tower == tower->Type ? chance.Chance : 0;
        EXPECT_EQ(total, 100) << tower->Name;
    }
}

struct BrokenCase {
    const char* Name;
    std::function<void(Json&)> Break;
    const char* Error;
};

TEST_F(BotConfigFile, BrokenCopiesFailWithTheirField) {
    const std::vector<BrokenCase> cases = {
        {"missing section", [](Json& j) { j.erase("BotInventory"); },
         "bot.json: /BotInventory: required field is missing"},
        {"negative coefficient", [](Json& j) { j["BotInventory"]["BotStreakLevelsCoefficient"] = -1; },
         "bot.json: /BotInventory/BotStreakLevelsCoefficient: must be between 0 and 10, got -1"},
        {"unknown field", [](Json& j) { j["BotBehaviourSettingsSO"]["Speed"] = 1; },
         "bot.json: /BotBehaviourSettingsSO/Speed: unknown field"},
        {"pause pair of one",
         [](Json& j) { j["BotBehaviourSettingsSO"]["RandomCooldownBwSetupTowers"] = {1.0}; },
         "bot.json: /BotBehaviourSettingsSO/RandomCooldownBwSetupTowers: expected an array of 2 numbers "
         "[min, "
         "max], got 1 elements"},
        {"pause upside down",
         [](Json& j) {
             j["BotBehaviourSettingsSO"]["RandomCooldownBwSetupTowers"] = {2.0, 1.0};
         },
         "bot.json: /BotBehaviourSettingsSO/RandomCooldownBwSetupTowers/1: must not be below the minimum 2, "
         "got 1"},
        {"slot beyond the row",
         [](Json& j) { j["BotTowerSpawnRulesSettingsSO"]["TowerChances"][0]["SlotNumber"] = 6; },
         "bot.json: /BotTowerSpawnRulesSettingsSO/TowerChances/0/SlotNumber: must be between 0 and 5, got 6"},
        {"slot twice",
         [](Json& j) { j["BotTowerSpawnRulesSettingsSO"]["TowerChances"][1]["SlotNumber"] = 0; },
         "bot.json: /BotTowerSpawnRulesSettingsSO/TowerChances/1/SlotNumber: slot 0 is listed twice"},
        {"unknown tower",
         [](Json& j) {
             j["BotTowerSpawnRulesSettingsSO"]["TowerChances"][0]["Chances"][0]["Tower"] = "Dragon";
         },
         "bot.json: /BotTowerSpawnRulesSettingsSO/TowerChances/0/Chances/0/Tower: unknown TowerTypes name "
         "\"Dragon\""},
        {"sell card placed",
         [](Json& j) {
             // Selling is a real TowerTypes name, so it passes the check that stops Dragon and
             // meets a rule of its own.
             j["BotTowerSpawnRulesSettingsSO"]["TowerChances"][0]["Chances"][0]["Tower"] = "Selling";
         },
         "bot.json: /BotTowerSpawnRulesSettingsSO/TowerChances/0/Chances/0/Tower: the bot never places a "
         "Selling "
         "card"},
        {"chances above 100",
         [](Json& j) {
             // Chest already totals 100 over the slots, so 5 more gives 105. The error points at
             // the entry that crosses the limit, here the one just appended after four others,
             // hence index 4.
             j["BotTowerSpawnRulesSettingsSO"]["TowerChances"][5]["Chances"].push_back(
                 {{"Tower", "Chest"}, {"Chance", 5}});
         },
         "bot.json: /BotTowerSpawnRulesSettingsSO/TowerChances/5/Chances/4/Chance: the chances of Chest add "
         "up "
         "to 105, above 100"},
        {"unknown card", [](Json& j) { j["BotUpgrades"]["HeroUpgradeCards"].push_back("wings"); },
         "bot.json: /BotUpgrades/HeroUpgradeCards/12: unknown upgrade card \"wings\""},
        {"preferred outside the pool",
         [](Json& j) { j["BotUpgrades"]["RequiredForChooseCards"] = {"more_gunpowder"}; },
         "bot.json: /BotUpgrades/RequiredForChooseCards/0: upgrade card \"more_gunpowder\" is not in the "
         "bot's pool"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh copy for each case keeps the faults from piling up, which would break the
        // expectation of exactly one error.
        Json broken = Shipped;
        c.Break(broken);
        const BotConfigLoadResult result = ParseBotConfig(broken, *Upgrades, BotSlots);
        EXPECT_FALSE(result.Config);
        ASSERT_EQ(result.Errors.size(), 1u) << (result.Errors.empty() ? "" : result.Errors.front());
        EXPECT_EQ(result.Errors.front(), c.Error);
    }
}

TEST_F(BotConfigFile, AFileThatIsNoJsonOrMissingIsOneError) {
    const auto dir = std::filesystem::path(CROWNLINE_BINARY_DIR) / "bot-config-test";
    std::filesystem::create_directories(dir);
    // An earlier run leaves its bot.json behind, and the first load needs it absent. Removing a
    // file that is not there is no error.
    std::filesystem::remove(dir / "bot.json");
    auto missing = LoadBotConfig(dir, *Upgrades, BotSlots);
    ASSERT_EQ(missing.Errors.size(), 1u);
    EXPECT_EQ(missing.Errors.front(), "bot.json: /: cannot open the file");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next load reads it.
    std::ofstream(dir / "bot.json") << "{ \"BotInventory\": ";
    auto bad = LoadBotConfig(dir, *Upgrades, BotSlots);
    EXPECT_FALSE(bad.Config);
    ASSERT_EQ(bad.Errors.size(), 1u);
    EXPECT_TRUE(bad.Errors.front().starts_with("bot.json: /: invalid JSON: ")) << bad.Errors.front();
}

} // namespace
} // namespace Game
