// The JSON form of the saved state: its layout, a lossless round trip, and errors naming the field.
#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/meta/SaveJSONSerializer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Checks the JSON save form in both directions: sample states become a tree or text, and text
// becomes a state again. Member names, number and date text and key order are compared on the
// written side, and whole-state dumps after the round trip. The error tests feed small
// hand-written texts to FromText and compare the message it throws, while the stream functions
// report bad input by returning nothing. The last test covers the date-time conversions that the
// JSON dates depend on.
TEST(SaveJsonTest, TheFormUsesFieldNamesCurrencyNamesAndIsoDates) {
    const auto j = Game::SaveDataToJson(Samples::Rich());
    // The ordered JSON type keeps insertion order, so the first key, the last key and the count
    // together pin the top-level layout. A field added to the saved state changes the count, and
    // one added at the end also changes the last key.
    EXPECT_EQ(j.begin().key(), "GameVersion");
    EXPECT_EQ((--j.end()).key(), "LastRewardedLevel");
    EXPECT_EQ(j.size(), 35u);
    // The printed number is compared, not the value: a 0.1 widened from float to double would
    // print as 0.10000000149011612 and fail here.
    EXPECT_EQ(j["Currencies"]["Tokens"].dump(), "0.1");
    EXPECT_EQ(j["Currencies"]["Trophy"].dump(), "-3.25");
    EXPECT_EQ(j["TowersCards"]["archer"], (nlohmann::ordered_json{{"Level", 3}, {"PartsAmount", 14}}));
    EXPECT_EQ(j["LeagueSaveData"]["StartTime"], "2024-03-05T14:07:09.1234567");
    EXPECT_EQ(j["LastOnlineTime"], "2024-11-30T23:59:58");
    EXPECT_FALSE(j["PlayerData"].contains("Level"));
    EXPECT_EQ(j["PlayerData"]["LevelXp"], 12);
    // A missing nickname and a missing user are both written as null instead of being left out, so
    // the later entries keep their indexes.
    EXPECT_TRUE(j["UsersData"][2]["Nickname"].is_null());
    EXPECT_TRUE(j["UsersData"][6].is_null());
    // The tree has no references, so BotUser is written out in full, equal to entry 4. The
    // round-trip test checks that reading joins the two again.
    EXPECT_EQ(j["BotUser"], j["UsersData"][4]);
    const std::string text = Game::SaveJSONSerializer::ToText(Samples::Rich());
    // The 27 characters are the brace and line break (2), the indent (2), the quoted name (13),
    // the colon and space (2), the quoted version (7) and the comma (1).
    EXPECT_EQ(text.substr(0, 27), "{\n  \"GameVersion\": \"1.4.2\",");
}

// Runs a full, a typical and a default-constructed state through the stream functions. The last
// one covers empty lists and unset values.
TEST(SaveJsonTest, ARoundTripKeepsEveryFieldAndTheBotUserSharing) {
    for (const auto& original : {Samples::Rich(), Samples::Typical(), Game::SaveData()}) {
        std::stringstream stream;
        ASSERT_TRUE(Game::SaveJSONSerializer().Serialize(original, stream));
        auto back = Game::SaveJSONSerializer().Deserialize(stream);
        ASSERT_TRUE(back);
        EXPECT_EQ(Samples::Dump(*back), Samples::Dump(original)); // the dump shows BotUser=UsersData[i]
    }
    auto utc = Game::SaveData();
    // One tick past midnight, so all seven fraction digits must survive, along with the UTC mark.
    // The text is read with a UTF-8 byte order mark in front, which the reader has to skip.
    utc.LastOnlineTime = {638'712'864'000'000'001, Game::DateTimeKind::Utc};
    auto back = Game::SaveJSONSerializer::FromText("\xEF\xBB\xBF" + Game::SaveJSONSerializer::ToText(utc));
    EXPECT_EQ(back->LastOnlineTime, utc.LastOnlineTime);
}

// Returns the keys in the order the object holds them. That is the text's order only because the
// object is ordered_json; plain nlohmann::json sorts its keys.
std::vector<std::string> MemberNames(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items())
        names.push_back(name);
    return names;
}

// The maps keep their order in the text and back, whichever side the order comes from.
TEST(SaveJsonTest, MapsKeepTheirKeyOrderInTheTextAndBack) {
    using enum Game::Core::Currencies;
    // No map here is in sorted order, and the two card maps hold shared keys in different orders.
    // Sorting the keys, or taking one map's order for the other, would fail.
    Game::SaveData s;
    s.Currencies = {{Trophy, 4}, {SoftCurrency, 0}, {Exp, 3}, {HardCurrency, 1}, {Tokens, 2}};
    s.InGameCurrencies = {{Tokens, 7}, {Exp, 6}};
    s.TowersCards = {{"zeta", {2, 5}}, {"alpha", {0, 1}}, {"mid", {7, 0}}, {"Beta", {1, 9}}};
    s.BotTowerCards = {{"mid", {8, 0}}, {"zeta", {3, 5}}, {"alpha", {0, 1}}};
    struct Case {
        const char* Map;
        std::vector<std::string> Keys;
    };
    const Case cases[] = {
        {"Currencies", {"Trophy", "SoftCurrency", "Exp", "HardCurrency", "Tokens"}},
        {"InGameCurrencies", {"Tokens", "Exp"}},
        {"TowersCards", {"zeta", "alpha", "mid", "Beta"}},
        {"BotTowerCards", {"mid", "zeta", "alpha"}},
    };
    const std::string text = Game::SaveJSONSerializer::ToText(s);
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (const Case& c : cases)
        EXPECT_EQ(MemberNames(parsed[c.Map]), c.Keys) << c.Map;

    auto back = Game::SaveJSONSerializer::FromText(text);
    EXPECT_EQ(back->Currencies, s.Currencies);
    EXPECT_EQ(back->InGameCurrencies, s.InGameCurrencies);
    EXPECT_EQ(back->TowersCards, s.TowersCards);
    EXPECT_EQ(back->BotTowerCards, s.BotTowerCards);

    // A text written elsewhere: its order is the map's order.
    auto read = Game::SaveJSONSerializer::FromText(
        R"({"TowersCards": {"b": {"Level": 1}, "a": {}, "c": {"PartsAmount": 2}}, "Currencies": {"Exp": 1, "HardCurrency": 2}})");
    // A card's missing number reads as 0: "b" has no PartsAmount and becomes {1, 0}, and the empty
    // "a" becomes {0, 0}.
    EXPECT_EQ(read->TowersCards, (Game::CardMap{{"b", {1, 0}}, {"a", {0, 0}}, {"c", {0, 2}}}));
    EXPECT_EQ(read->Currencies, (Game::CurrencyMap{{Exp, 1}, {HardCurrency, 2}}));
}

// Each message is the path of the offending value as a JSON pointer, a colon and the reason. List
// entries appear by index, so the second user's nickname is /UsersData/1/Nickname, and a wrong
// root value is reported as "/".
TEST(SaveJsonTest, BadFormsNameTheField) {
    struct Case {
        const char* Json;
        const char* Error;
    };
    // Some cases are well formed but out of range: 3000000000 is above the 32-bit maximum of
    // 2147483647, and 30 February has the right shape but is no calendar day.
    const Case cases[] = {
        {R"({"WaveIndex": "3"})", "/WaveIndex: expected an integer"},
        {R"({"WaveIndex": 3000000000})", "/WaveIndex: integer out of range"},
        {R"({"Currencies": {"Gold": 1}})", "/Currencies/Gold: unknown currency"},
        {R"({"TowersCards": {"archer": {"Level": 1, "Parts": 2}}})",
         "/TowersCards/archer/Parts: unknown field"},
        // Keys are escaped as JSON pointer tokens.
        {R"({"TowersCards": {"a/b~c": {"Level": true}}})", "/TowersCards/a~1b~0c/Level: expected an integer"},
        {R"({"UsersData": [{"AvatarIndex": 1}, {"Nickname": 5}]})", "/UsersData/1/Nickname: expected a text"},
        {R"({"PlayerData": {"LevelXp": 1, "Info": {"LevelXp": 2, "Info": {"AvatarIndex": "x"}}}})",
         "/PlayerData/Info/Info/AvatarIndex: expected an integer"},
        {R"({"UsersData": [{"AvatarIndex": 1, "Level": 3}]})", "/UsersData/0/Level: unknown field"},
        {R"({"TutorialsCompleted": ["a", null]})", "/TutorialsCompleted/1: expected a text"},
        {R"({"AnalyticsData": [1]})", "/AnalyticsData: expected an object"},
        {R"({"LeagueSaveData": {"StartTime": "yesterday"}})",
         "/LeagueSaveData/StartTime: expected an ISO 8601 date-time"},
        {R"({"LastOnlineTime": "2024-02-30T00:00:00"})", "/LastOnlineTime: expected an ISO 8601 date-time"},
        {R"({"Extra": 1})", "/Extra: unknown field"},
        {R"([1, 2])", "/: expected an object"},
    };
    for (const auto& c : cases) {
        try {
            Game::SaveJSONSerializer::FromText(c.Json);
            // Reached only when FromText returns normally, so a bad form that is accepted fails
            // the test instead of passing unnoticed.
            ADD_FAILURE() << "accepted " << c.Json;
        } catch (const Game::SaveJsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.Error);
        }
    }
    std::istringstream broken("{ not json");
    // Through the stream function a text that is not JSON gives an empty result and no exception,
    // unlike the FromText calls above.
    EXPECT_FALSE(Game::SaveJSONSerializer().Deserialize(broken));
}

TEST(SaveJsonTest, MissingFieldsKeepTheirDefaults) {
    auto s = Game::SaveJSONSerializer::FromText(R"({"GameVersion": "1.0", "WinStreak": 4})");
    EXPECT_EQ(s->GameVersion, "1.0");
    EXPECT_EQ(s->WinStreak, 4);
    // These two defaults are not zero or false, so they show that absent fields keep the values of
    // a fresh state and are not cleared.
    EXPECT_EQ(s->LastRewardedLevel, 1);
    EXPECT_TRUE(s->SoundsEnabled);
}

TEST(DateTimeTest, IsoTextAndTheStoredFormAgree) {
    // Ticks are 100 ns steps counted from the start of year 1. In the fourth case 500'000 ticks
    // past midnight are 0.05 s, and the trailing zeros are dropped from the text. Only the UTC
    // case ends in Z.
    const std::pair<Game::DateTime, const char*> cases[] = {
        {{0, Game::DateTimeKind::Unspecified}, "0001-01-01T00:00:00"},
        {{621'355'968'000'000'000, Game::DateTimeKind::Utc}, "1970-01-01T00:00:00Z"},
        {{638'452'444'291'234'567, Game::DateTimeKind::Local}, "2024-03-05T14:07:09.1234567"},
        {{638'447'616'000'500'000, Game::DateTimeKind::Local}, "2024-02-29T00:00:00.05"},
        {{Game::DateTime::MaxTicks, Game::DateTimeKind::Local}, "9999-12-31T23:59:59.9999999"},
    };
    for (const auto& [t, text] : cases) {
        EXPECT_EQ(t.ToIso8601(), text);
        const auto back = Game::DateTime::FromIso8601(text);
        ASSERT_TRUE(back) << text;
        // Only the ticks are compared, because local and unspecified times have the same text form
        // and the kind cannot be read back from it.
        EXPECT_EQ(back->Ticks, t.Ticks);
        EXPECT_EQ(Game::DateTime::FromBinary(t.ToBinary())->Ticks, t.Ticks);
    }
    EXPECT_EQ(Game::DateTime::FromIso8601("2024-03-05T14:07:09+02:00")->Kind, Game::DateTimeKind::Local);
    // The stored form keeps the kind in the top two bits and the ticks in the other 62. Here all
    // 62 are set, about 4.6e18, while the last tick of year 9999 is about 3.2e18.
    EXPECT_FALSE(Game::DateTime::FromBinary(0x3FFF'FFFF'FFFF'FFFFull)); // ticks past year 9999
    // Both kind bits set, with a tick count of 1, must also read as local time.
    EXPECT_EQ(Game::DateTime::FromBinary(0xC000'0000'0000'0001ull)->Kind, Game::DateTimeKind::Local);
}

} // namespace
