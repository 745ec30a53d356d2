// player_levels.json: the shipped file loads; broken copies fail as a whole with one error naming the
// field.
#include "game/meta/PlayerXpConfigLoader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Game {
namespace {

using Json = nlohmann::json;

// Runs the level config loader on the shipped JSON, on edited in-memory copies of it and on files
// written to a scratch directory, and compares the error texts. Edited copies go straight to
// ParsePlayerXpConfig; LoadPlayerXpConfig is used where opening and reading the file matters. The
// edited copies start from shipped content, so a change to that content can also affect these
// tests.
const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// Parses the file anew on each call, so one case's edits cannot leak into the next. A file that is
// missing or malformed makes parse throw, which fails the calling test.
Json Shipped() {
    std::ifstream in(ContentDir / "player_levels.json");
    return Json::parse(in);
}

TEST(PlayerXpConfigFile, TheShippedFileLoads) {
    const auto result = LoadPlayerXpConfig(ContentDir);
    // Stops the test before an empty Config is dereferenced. The message is evaluated only on
    // failure, so it needs a failed load to carry at least one error.
    ASSERT_TRUE(result.Config) << result.Errors.front();
    const PlayerXpConfigSO& config = *result.Config;
    ASSERT_FALSE(config.XpAmountPerLevel.empty());
    // Every level of the table has a reward entry, and one for level 1 that is never paid.
    EXPECT_EQ(config.RewardPerLevel.size(), config.XpAmountPerLevel.size() + 1);
    EXPECT_TRUE(config.ForeverLevels);
    EXPECT_GT(config.XpAmountPerLevelAfterMainLevels, 0);
}

TEST(PlayerXpConfigFile, BrokenCopiesFailWithTheirField) {
    // Break edits a fresh copy in one place, and Error is the full expected text. Array indexes in
    // the path count from 0, so /XpAmountPerLevel/2 is the third entry.
    struct BrokenCase {
        const char* Name;
        std::function<void(Json&)> Break;
        std::string Error;
    };
    // Limits are crossed by a single step: 0 and 1000001 against 1 to 1000000, and 1001 entries
    // against 1000. A reward may be 0, unlike a level's cost. The two cases that erase a field for
    // the endless levels fail only because the shipped file has ForeverLevels on.
    const std::vector<BrokenCase> cases = {
        {"missing table", [](Json& j) { j.erase("XpAmountPerLevel"); },
         "player_levels.json: /XpAmountPerLevel: required field is missing"},
        {"a level for free", [](Json& j) { j["XpAmountPerLevel"][2] = 0; },
         "player_levels.json: /XpAmountPerLevel/2: must be between 1 and 1000000, got 0"},
        {"a level above the limit", [](Json& j) { j["XpAmountPerLevel"][0] = 1000001; },
         "player_levels.json: /XpAmountPerLevel/0: must be between 1 and 1000000, got 1000001"},
        {"table too long", [](Json& j) { j["XpAmountPerLevel"] = std::vector<int>(1001, 5); },
         "player_levels.json: /XpAmountPerLevel: holds 1001 levels, at most 1000"},
        {"negative reward", [](Json& j) { j["RewardPerLevel"][1]["CashReward"]["Value"] = -5; },
         "player_levels.json: /RewardPerLevel/1/CashReward/Value: must not be negative, got -5"},
        {"reward above the limit", [](Json& j) { j["RewardPerLevel"][1]["CashReward"]["Value"] = 1000001; },
         "player_levels.json: /RewardPerLevel/1/CashReward/Value: must be between 0 and 1000000, got "
         "1000001"},
        {"unknown currency", [](Json& j) { j["RewardPerLevel"][1]["CashReward"]["Type"] = "Gems"; },
         "player_levels.json: /RewardPerLevel/1/CashReward/Type: unknown Currencies name \"Gems\""},
        {"unknown field", [](Json& j) { j["MaxLevel"] = 30; },
         "player_levels.json: /MaxLevel: unknown field"},
        {"endless levels for free", [](Json& j) { j["XpAmountPerLevelAfterMainLevels"] = 0; },
         "player_levels.json: /XpAmountPerLevelAfterMainLevels: must be between 1 and 1000000, got 0"},
        {"endless levels without a step", [](Json& j) { j.erase("XpAmountPerLevelAfterMainLevels"); },
         "player_levels.json: /XpAmountPerLevelAfterMainLevels: required field is missing"},
        {"endless levels without a reward", [](Json& j) { j.erase("RewardPerLevelAfterMainLevels"); },
         "player_levels.json: /RewardPerLevelAfterMainLevels: required field is missing"},
    };
    for (const BrokenCase& c : cases) {
        // The checks below are shared by all cases, so a failure needs the case name to be traced.
        SCOPED_TRACE(c.Name);
        Json broken = Shipped();
        c.Break(broken);
        const auto result = ParsePlayerXpConfig(broken);
        EXPECT_FALSE(result.Config);
        // Asserts the count before front() is used. As a fatal check it also ends the loop, so
        // later cases do not run after it fails.
        ASSERT_EQ(result.Errors.size(), 1u) << (result.Errors.empty() ? "" : result.Errors.front());
        EXPECT_EQ(result.Errors.front(), c.Error);
    }
}

TEST(PlayerXpConfigFile, AFixedTableNeedsNothingPastIt) {
    Json fixed = Shipped();
    fixed["ForeverLevels"] = false;
    fixed.erase("XpAmountPerLevelAfterMainLevels");
    fixed.erase("RewardPerLevelAfterMainLevels");
    const auto result = ParsePlayerXpConfig(fixed);
    ASSERT_TRUE(result.Config) << result.Errors.front();
    // Each entry is the cost of leaving a level, so n entries lead from level 1 to level n + 1.
    EXPECT_EQ(result.Config->MaximumLevel(), static_cast<int>(result.Config->XpAmountPerLevel.size()) + 1);
    // With the field erased the step stays at 100, not 0.
    EXPECT_EQ(result.Config->XpAmountPerLevelAfterMainLevels, 100);
}

TEST(PlayerXpConfigFile, AFileThatIsNoJsonOrMissingIsOneError) {
    const auto dir = std::filesystem::path(CROWNLINE_BINARY_DIR) / "player-xp-config-test";
    std::filesystem::create_directories(dir);
    // An earlier run leaves behind the broken file written below, so it has to go before the
    // missing-file check. Removing a file that does not exist is no error.
    std::filesystem::remove(dir / "player_levels.json");
    const auto missing = LoadPlayerXpConfig(dir);
    ASSERT_EQ(missing.Errors.size(), 1u);
    EXPECT_EQ(missing.Errors.front(), "player_levels.json: /: cannot open the file");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "player_levels.json") << "{ \"XpAmountPerLevel\": [";
    const auto bad = LoadPlayerXpConfig(dir);
    EXPECT_FALSE(bad.Config);
    ASSERT_EQ(bad.Errors.size(), 1u);
    // Only the start of the message is fixed; the details after it are left open.
    EXPECT_TRUE(bad.Errors.front().starts_with("player_levels.json: /: invalid JSON: "))
        << bad.Errors.front();
}

} // namespace
} // namespace Game
