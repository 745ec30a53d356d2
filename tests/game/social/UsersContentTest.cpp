/*
 * Checks how the users file becomes users, avatar colours and opponent search settings. The
 * shipped file is loaded and held against the images on disk, while the other tests parse a small
 * valid document built in memory. Each failure case spoils one part of a fresh copy of that
 * document and expects no content and a first error that names the file and the path.
 */
#include "game/social/UsersConfigSO.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using namespace Game::Social;
using nlohmann::json;

// Avatars alternate between 0 and 1, which gives users of both colours, and scores fall from 100
// to 72. The document sits right on the lower limit of users, so removing a single one is enough
// to break it.
json ValidUsers() {
    json users = json::array();
    for (int i = 0; i < 29; ++i) // the fewest a league takes
        users.push_back({{"Nickname", "user" + std::to_string(i)},
                         {"AvatarIndex", i % 2},
                         {"LeaderboardValue", 100 - i}});
    // The JSON library turns a brace list into an object only if each element is itself a pair led
    // by a string. The list of two avatar names holds plain strings, so it stays an array, while
    // the x and y pairs form an object.
    return {
        {"AvatarSprites", {"avatar_0", "avatar_1"}},
        {"AvatarColors", {"Blue", "Green"}},
        {"GlobalLeaderboardScoreChangeTimeHours", 2.0},
        {"GlobalLeaderboardScoreChangeValue", {{"x", -3}, {"y", 5}}},
        {"SearchOpponentWindow", {{"LeaderboardSearchOpponentPositionOffset", 3}, {"SwapUsersMinCount", 10}}},
        {"FakeUsers", users}};
}

TEST(UsersContentTest, TheShippedUsersLoadWithTheirPicturesAndColours) {
    const std::filesystem::path root(CROWNLINE_SOURCE_DIR);
    const auto r = LoadUsersContent(root / "content");
    ASSERT_TRUE(r.Errors.empty()) << r.Errors.front();
    ASSERT_TRUE(r.Content);
    const UsersConfigSO& users = r.Content->Users;
    EXPECT_GE(users.FakeUsers.size(), 60u);
    std::set<std::string> names;
    std::set<UserColor> families;
    for (const auto& u : users.FakeUsers) {
        // A missing nickname is counted as an empty one, so two users without a name would collide
        // and fail the uniqueness check below.
        names.insert(u.Nickname.value_or(""));
        families.insert(r.Content->Colors.ColorOf(u.AvatarIndex));
    }
    EXPECT_EQ(names.size(), users.FakeUsers.size()) << "every nickname is its own";
    // The opponent search passes over users of the player's own colour, so with a single family
    // some players would find nobody.
    EXPECT_GE(families.size(), 2u);
    ASSERT_GE(users.AvatarSprites.size(), 8u);
    // Sprite names carry no extension; the picture on disk is the name with .svg added.
    for (const auto& sprite : users.AvatarSprites)
        EXPECT_TRUE(std::filesystem::exists(root / "assets" / "images" / (sprite + ".svg"))) << sprite;
}

TEST(UsersContentTest, AValidFileReadsEveryField) {
    const auto r = ParseUsersContent(ValidUsers().dump());
    ASSERT_TRUE(r.Errors.empty()) << r.Errors.front();
    const UsersContent& c = *r.Content;
    ASSERT_EQ(c.Users.FakeUsers.size(), 29u);
    // User 3 shows the generated values: avatar 3 % 2 = 1, score 100 - 3 = 97, and avatar 1 maps
    // to the second colour, green.
    EXPECT_EQ(c.Users.FakeUsers[3].Nickname, "user3");
    EXPECT_EQ(c.Users.FakeUsers[3].AvatarIndex, 1);
    EXPECT_EQ(c.Users.FakeUsers[3].LeaderboardValue, 97);
    EXPECT_EQ(c.Users.GlobalLeaderboardScoreChangeValue, std::make_pair(-3, 5));
    EXPECT_EQ(c.Colors.ColorOf(1), UserColor::Green);
    EXPECT_EQ(c.Search.SwapUsersMinCount, 10);
}

TEST(UsersContentTest, BadFieldsAreReportedWithFileAndPath) {
    // Each case changes the valid document in one place. Erasing one user leaves 28 of the
    // required 29, picture 2 is past the valid indices 0 and 1, and a y of -4 falls below the x of
    // -3. Painting both avatars blue puts all users into one family.
    const struct {
        const char* name;
        std::function<void(json&)> spoil;
        const char* error;
    } cases[] = {
        {"too few users", [](json& d) { d["FakeUsers"].erase(0); },
         "users.json: /FakeUsers: must hold 29 to"},
        {"empty nickname", [](json& d) { d["FakeUsers"][4]["Nickname"] = ""; },
         "users.json: /FakeUsers/4/Nickname"},
        {"long nickname", [](json& d) { d["FakeUsers"][2]["Nickname"] = "ThisNameIsFarTooLong"; },
         "users.json: /FakeUsers/2/Nickname: is 20 characters long"},
        {"avatar past the pictures", [](json& d) { d["FakeUsers"][5]["AvatarIndex"] = 2; },
         "users.json: /FakeUsers/5/AvatarIndex: names picture 2 of 2"},
        {"negative score", [](json& d) { d["FakeUsers"][1]["LeaderboardValue"] = -1; },
         "users.json: /FakeUsers/1/LeaderboardValue: must be between 0"},
        {"unknown colour", [](json& d) { d["AvatarColors"][1] = "Teal"; },
         "users.json: /AvatarColors/1: \"Teal\""},
        {"a colour short", [](json& d) { d["AvatarColors"].erase(1); },
         "users.json: /AvatarColors: needs one colour"},
        {"one family only", [](json& d) { d["AvatarColors"][1] = "Blue"; },
         "users.json: /FakeUsers: all users share"},
        {"no step length", [](json& d) { d["GlobalLeaderboardScoreChangeTimeHours"] = 0; },
         "users.json: /GlobalLeaderboardScoreChangeTimeHours: must be above 0"},
        {"range upside down", [](json& d) { d["GlobalLeaderboardScoreChangeValue"]["y"] = -4; },
         "users.json: /GlobalLeaderboardScoreChangeValue/y: must not be below x"},
        {"no roll", [](json& d) { d["SearchOpponentWindow"]["SwapUsersMinCount"] = 0; },
         "users.json: /SearchOpponentWindow/SwapUsersMinCount"},
        {"unknown field", [](json& d) { d["FakeUsers"][0]["Trophies"] = 3; },
         "users.json: /FakeUsers/0/Trophies"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so one case's damage cannot cause the next one's error.
        json doc = ValidUsers();
        c.spoil(doc);
        const auto r = ParseUsersContent(doc.dump());
        EXPECT_FALSE(r.Content) << c.name;
        ASSERT_FALSE(r.Errors.empty()) << c.name;
        // The expected text must open the first error; limits or details that follow it are left
        // free.
        EXPECT_EQ(r.Errors.front().rfind(c.error, 0), 0u) << c.name << ": " << r.Errors.front();
    }
    // A folder that does not exist has to be reported as an error under the file's name as well,
    // not thrown.
    const auto missing = LoadUsersContent("/nonexistent");
    ASSERT_FALSE(missing.Errors.empty());
    EXPECT_EQ(missing.Errors.front().rfind("users.json", 0), 0u) << missing.Errors.front();
}

} // namespace
