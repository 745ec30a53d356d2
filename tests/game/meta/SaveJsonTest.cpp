// The JSON form of the saved state: its layout, a lossless round trip, and errors naming the field.
#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/meta/SaveJSONSerializer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(SaveJsonTest, TheFormUsesFieldNamesCurrencyNamesAndIsoDates) {
    const auto j = Game::SaveDataToJson(Samples::Rich());
    EXPECT_EQ(j.begin().key(), "GameVersion");
    EXPECT_EQ((--j.end()).key(), "LastRewardedLevel");
    EXPECT_EQ(j.size(), 35u);
    EXPECT_EQ(j["Currencies"]["Tokens"].dump(), "0.1");
    EXPECT_EQ(j["Currencies"]["Trophy"].dump(), "-3.25");
    EXPECT_EQ(j["TowersCards"]["archer"], (nlohmann::ordered_json{{"Level", 3}, {"PartsAmount", 14}}));
    EXPECT_EQ(j["LeagueSaveData"]["StartTime"], "2024-03-05T14:07:09.1234567");
    EXPECT_EQ(j["LastOnlineTime"], "2024-11-30T23:59:58");
    EXPECT_FALSE(j["PlayerData"].contains("Level"));
    EXPECT_EQ(j["PlayerData"]["LevelXp"], 12);
    EXPECT_TRUE(j["UsersData"][2]["Nickname"].is_null());
    EXPECT_TRUE(j["UsersData"][6].is_null());
    EXPECT_EQ(j["BotUser"], j["UsersData"][4]);
    const std::string text = Game::SaveJSONSerializer::ToText(Samples::Rich());
    EXPECT_EQ(text.substr(0, 27), "{\n  \"GameVersion\": \"1.4.2\",");
}

TEST(SaveJsonTest, ARoundTripKeepsEveryFieldAndTheBotUserSharing) {
    for (const auto& original : {Samples::Rich(), Samples::Typical(), Game::SaveData()}) {
        std::stringstream stream;
        ASSERT_TRUE(Game::SaveJSONSerializer().Serialize(original, stream));
        auto back = Game::SaveJSONSerializer().Deserialize(stream);
        ASSERT_TRUE(back);
        EXPECT_EQ(Samples::Dump(*back), Samples::Dump(original)); // the dump shows BotUser=UsersData[i]
    }
    auto utc = Game::SaveData();
    utc.LastOnlineTime = {638'712'864'000'000'001, Game::DateTimeKind::Utc};
    auto back = Game::SaveJSONSerializer::FromText("\xEF\xBB\xBF" + Game::SaveJSONSerializer::ToText(utc));
    EXPECT_EQ(back->LastOnlineTime, utc.LastOnlineTime);
}

TEST(SaveJsonTest, BadFormsNameTheField) {
    struct Case {
        const char* Json;
        const char* Error;
    };
    const Case cases[] = {
        {R"({"WaveIndex": "3"})", "WaveIndex: expected an integer"},
        {R"({"WaveIndex": 3000000000})", "WaveIndex: integer out of range"},
        {R"({"Currencies": {"Gold": 1}})", "Currencies.Gold: unknown currency"},
        {R"({"TowersCards": {"archer": {"Level": 1, "Parts": 2}}})",
         "TowersCards.archer.Parts: unknown field"},
        {R"({"UsersData": [{"AvatarIndex": 1}, {"Nickname": 5}]})", "UsersData[1].Nickname: expected a text"},
        {R"({"LeagueSaveData": {"StartTime": "yesterday"}})",
         "LeagueSaveData.StartTime: expected an ISO 8601 date-time"},
        {R"({"LastOnlineTime": "2024-02-30T00:00:00"})", "LastOnlineTime: expected an ISO 8601 date-time"},
        {R"({"Extra": 1})", "Extra: unknown field"},
        {R"([1, 2])", "(root): expected an object"},
    };
    for (const auto& c : cases) {
        try {
            Game::SaveJSONSerializer::FromText(c.Json);
            ADD_FAILURE() << "accepted " << c.Json;
        } catch (const Game::SaveJsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.Error);
        }
    }
    std::istringstream broken("{ not json");
    EXPECT_FALSE(Game::SaveJSONSerializer().Deserialize(broken));
}

TEST(SaveJsonTest, MissingFieldsKeepTheirDefaults) {
    auto s = Game::SaveJSONSerializer::FromText(R"({"GameVersion": "1.0", "WinStreak": 4})");
    EXPECT_EQ(s->GameVersion, "1.0");
    EXPECT_EQ(s->WinStreak, 4);
    EXPECT_EQ(s->LastRewardedLevel, 1);
    EXPECT_TRUE(s->SoundsEnabled);
}

TEST(DateTimeTest, IsoTextAndTheStoredFormAgree) {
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
        EXPECT_EQ(back->Ticks, t.Ticks);
        EXPECT_EQ(Game::DateTime::FromBinary(t.ToBinary())->Ticks, t.Ticks);
    }
    EXPECT_EQ(Game::DateTime::FromIso8601("2024-03-05T14:07:09+02:00")->Kind, Game::DateTimeKind::Local);
    EXPECT_FALSE(Game::DateTime::FromBinary(0x3FFF'FFFF'FFFF'FFFFull)); // ticks past year 9999
    EXPECT_EQ(Game::DateTime::FromBinary(0xC000'0000'0000'0001ull)->Kind, Game::DateTimeKind::Local);
}

} // namespace
