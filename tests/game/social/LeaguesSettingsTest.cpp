// Reading the league ladder from its content file.
#include "game/social/LeaguesSettingsSO.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Game::Social;
using nlohmann::json;

// One league that passes validation, so a test that changes a single field gets an error from that
// field alone. Its three top rewards match the default podium size of 3, and the optional speed
// field is left out so that its default can be checked.
json ValidLeague() {
    return json::parse(R"({
      "Name": "Wood", "ActiveIcon": "a", "NonActiveIcon": "n", "Background": "b", "PopupBackground": "p",
      "TopRewards": [{"Type": "HardCurrency", "Value": 50}, {"Type": "HardCurrency", "Value": 30},
                     {"Type": "HardCurrency", "Value": 20}],
      "PromotionReward": {"Type": "SoftCurrency", "Value": 200},
      "DurationSeconds": 86400, "PromotionZoneUsersNumber": 5, "DowngradeZoneUsersNumber": 0,
      "UsersTrophiesByGame": {"x": 8, "y": 30}, "UsersTrophiesByOfflineHour": 2.5})");
}

TEST(LeaguesSettingsTest, TheRepositoryLadderLoads) {
    const auto r = LoadLeaguesSettings(std::string(CROWNLINE_SOURCE_DIR) + "/content");
    // The streamed text is evaluated only when the assertion fails; the empty check keeps front()
    // from being called on an empty list.
    ASSERT_TRUE(r.Settings) << (r.Errors.empty() ? "" : r.Errors.front());
    const auto& ladder = *r.Settings;
    ASSERT_GE(ladder.LeaguesData.size(), 2u);
    // Leagues run from the lowest to the highest: nobody can drop out of the first one or rise out
    // of the last one, so those two zones must be 0.
    EXPECT_EQ(ladder.LeaguesData.front().DowngradeZoneUsersNumber, 0);
    EXPECT_EQ(ladder.LeaguesData.back().PromotionZoneUsersNumber, 0);
    for (const auto& l : ladder.LeaguesData)
        EXPECT_GE(l.TopRewards.size(), static_cast<std::size_t>(ladder.PodiumSize));
}

TEST(LeaguesSettingsTest, AValidLeagueReadsItsFieldsAndDefaults) {
    // Only LeaguesData is given, so PodiumSize has to come out as its default of 3, just as the
    // missing speed comes out as 1.
    const auto r = ParseLeaguesSettings(json{{"LeaguesData", json::array({ValidLeague()})}}.dump());
    ASSERT_TRUE(r.Settings) << r.Errors.front();
    const LeagueData& l = r.Settings->LeaguesData[0];
    // The x and y of the JSON object become first and second of the pair.
    EXPECT_EQ(l.UsersTrophiesByGame, (std::pair<int, int>{8, 30}));
    EXPECT_EQ(l.PlayerPromotionZoneUsersTrophiesSpeed, 1.0f);
    EXPECT_EQ(l.PromotionReward.Value, 200.0f);
    EXPECT_EQ(r.Settings->PodiumSize, 3);
}

TEST(LeaguesSettingsTest, BadFieldsAreReportedWithFileAndPath) {
    // Each case names the place to overwrite, the bad value and the start of the expected message.
    // The zone case puts 26 beside the promotion zone of 5, which makes 31 places where 30 are
    // allowed.
    const struct {
        const char* pointer;
        json value;
        const char* error;
    } cases[] = {
        {"/LeaguesData/0/TopRewards", json::parse(R"([{"Type": "HardCurrency", "Value": 5}])"),
         "leagues.json: /LeaguesData/0/TopRewards: needs at least 3 entries (one per podium place), got 1"},
        {"/LeaguesData/0/UsersTrophiesByGame", json::parse(R"({"x": 9, "y": 3})"),
         "leagues.json: /LeaguesData/0/UsersTrophiesByGame/y: must not be below x (9), got 3"},
        {"/LeaguesData/0/DowngradeZoneUsersNumber", 26,
         "leagues.json: /LeaguesData/0/DowngradeZoneUsersNumber: the promotion and relegation zones overlap: "
         "together at most 30 places"},
        {"/LeaguesData/0/DurationSeconds", 0,
         "leagues.json: /LeaguesData/0/DurationSeconds: must be between"},
        {"/LeaguesData/0/Duration", 5, "leagues.json: /LeaguesData/0/Duration: unknown field"},
        {"/LeaguesData", json::array(), "leagues.json: /LeaguesData: must hold 1 to 100 leagues, got 0"},
    };
    for (const auto& c : cases) {
        json doc{{"LeaguesData", json::array({ValidLeague()})}};
        // Assigning through a pointer replaces an existing value and creates a missing key, which
        // is how the unknown Duration field gets into the league.
        doc[json::json_pointer(c.pointer)] = c.value;
        const auto r = ParseLeaguesSettings(doc.dump());
        EXPECT_FALSE(r.Settings) << c.pointer;
        ASSERT_FALSE(r.Errors.empty()) << c.pointer;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and the rest of the message may vary.
        EXPECT_EQ(r.Errors.front().rfind(c.error, 0), 0u) << r.Errors.front();
    }
    // Text cut off inside the array must come back as one error under the file's name, not as an
    // exception.
    const auto broken = ParseLeaguesSettings("{\"LeaguesData\": [");
    ASSERT_EQ(broken.Errors.size(), 1u);
    EXPECT_EQ(broken.Errors[0].rfind("leagues.json: ", 0), 0u);
}

TEST(LeaguesSettingsTest, AnIndexPastEitherEndReadsAsTheNearestLeague) {
    LeaguesSettingsSO ladder;
    ladder.LeaguesData.resize(3);
    for (int i = 0; i < 3; ++i)
        ladder.LeaguesData[static_cast<std::size_t>(i)].Name = std::to_string(i);
    // With three leagues the valid indices are 0 to 2, so -2 is raised to 0 and 7 is lowered to 2.
    EXPECT_EQ(ladder.League(-2).Name, "0");
    EXPECT_EQ(ladder.League(1).Name, "1");
    EXPECT_EQ(ladder.League(7).Name, "2");
}

} // namespace
