// The saved state's own operations and what survives a save and a reload.
#include "game/meta/SaveData.h"

#include "format/SaveSamples.h"
#include "game/meta/SaveBinarySerializer.h"

#include <gtest/gtest.h>

namespace {

// Calls the saved state's operations directly and checks its fields afterwards, starting from
// fresh defaults or from prepared samples. What an operation needs from outside, such as a card's
// cost, the upgrade event or the currency reset, is passed in by the test, which can then see how
// it was used. The last test goes through the binary serializer to show which links and values a
// reload restores.
TEST(SaveDataTest, ANewStateHasTheDefaultsOfANewGame) {
    const Game::DateTime now{638'686'079'980'000'000, Game::DateTimeKind::Local};
    const Game::SaveData s(now);
    EXPECT_FALSE(s.GameVersion);
    EXPECT_FALSE(s.HapticEnabled);
    EXPECT_TRUE(s.SoundsEnabled);
    EXPECT_EQ(s.SoundLevelNormalized, 1.0f);
    EXPECT_EQ(s.MusicLevelNormalized, 1.0f);
    ASSERT_TRUE(s.AnalyticsData);
    EXPECT_EQ(s.AnalyticsData->Attempts, 1);
    EXPECT_EQ(s.AnalyticsData->LevelName, "");
    EXPECT_FALSE(s.AnalyticsData->LastPlayedBiomeName);
    EXPECT_EQ(s.LastRewardedLevel, 1);
    EXPECT_EQ(s.LastRewardedPlayerLevel, 1);
    ASSERT_TRUE(s.PlayerData);
    EXPECT_EQ(s.PlayerData->Level, 1);
    EXPECT_FALSE(s.BotUser);
    EXPECT_FALSE(s.LeagueSaveData);
    EXPECT_EQ(s.LastOnlineTime, now);
}

TEST(SaveDataTest, CardsAreAddedAndUpgraded) {
    Game::SaveData s;
    s.TryToAddCard("archer", 3);
    s.TryToAddCard("archer", 4);
    // The first call creates the card at level 0 and the second adds to the same entry, 3 + 4 = 7.
    EXPECT_EQ(s.TowersCards.at("archer"), Game::CardSaveData(0, 7));

    s.TowersCards["mage"] = {0, 12};
    Game::UpgradeCardEvent onUpgrade;
    std::vector<std::pair<std::string, int>> raised;
    auto sub =
        onUpgrade.Subscribe([&](const std::string& name, int level) { raised.emplace_back(name, level); });
    // Indexed by the card's level before the upgrade: level 0 costs 10, so 12 cards become level 1
    // with 2 left over. The event carries the name passed in, not the key "mage".
    const int required[] = {10, 20};
    s.UpgradeCard(
        "mage", [&](int level) { return required[level]; }, "Mage Tower", onUpgrade);
    EXPECT_EQ(s.TowersCards.at("mage"), Game::CardSaveData(1, 2));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], std::make_pair(std::string("Mage Tower"), 1));
    EXPECT_EQ(s.TowersCards.at("archer"), Game::CardSaveData(0, 7)); // other cards untouched
}

TEST(SaveDataTest, LastOpenedLevelFollowsTheLastFirstWin) {
    // The result is the last entry plus one, or 0 for an empty list. It is not the highest entry:
    // {2, 0} gives 1. Gaps do not matter either, as {0, 1, 3} gives 4.
    const std::pair<std::vector<int>, int> cases[] = {{{}, 0}, {{0}, 1}, {{0, 1, 3}, 4}, {{2, 0}, 1}};
    for (const auto& [completed, expected] : cases) {
        Game::SaveData s;
        s.CompletedLevels = completed;
        EXPECT_EQ(s.GetLastOpenedLevel(), expected);
    }
}

TEST(SaveDataTest, NullLevelProgressClearsTheMatchAndResetsTheCurrencies) {
    Game::SaveData s = Samples::Rich();
    // The currencies are reset only through this callback, so it has to run exactly once.
    int resets = 0;
    s.NullLevelProgress([&] { ++resets; });
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(s.WaveIndex, 0);
    const auto& a = *s.AnalyticsData;
    EXPECT_FALSE(a.LevelWasFailed);
    EXPECT_FALSE(a.LevelWasWon);
    EXPECT_EQ(a.BiomeClawlNotEmptyTries, 0);
    EXPECT_EQ(a.BiomeClawlEmptyTries, 0);
    EXPECT_FALSE(a.StartEventRaised);
    EXPECT_EQ(a.GamesPlayedCount, 41); // the other counters stay
    EXPECT_EQ(a.Attempts, 3);
}

TEST(SaveDataTest, RandomNicksAreSevenDigitsFromOneToNineAndReseedFromTheClock) {
    Engine::Random random(1);
    for (std::int64_t ticks : {0ll, 638'686'079'980'000'000ll, 1ll << 40}) {
        const std::string nick = Game::UserData::GenerateRandomNick(ticks, random);
        // "Player " takes 7 characters and the digits another 7.
        ASSERT_EQ(nick.size(), 14u) << nick;
        EXPECT_EQ(nick.substr(0, 7), "Player ");
        for (char c : nick.substr(7))
            EXPECT_TRUE(c >= '1' && c <= '9') << nick;
    }
    // This generator has another seed, and the first has already been drawn from. Equal nicks
    // therefore show that the call reseeds whichever generator it gets, so the generator's
    // previous state is lost to the caller.
    Engine::Random other(99);
    EXPECT_EQ(Game::UserData::GenerateRandomNick(12345, random),
              Game::UserData::GenerateRandomNick(12345, other));
    // Only the low 32 bits of the ticks seed the generator.
    EXPECT_EQ(Game::UserData::GenerateRandomNick(12345, random),
              Game::UserData::GenerateRandomNick(12345 + (1ll << 32), other));
}

TEST(SaveDataTest, CloneCopiesTheUserAndFillsAnAbsentNickname) {
    Game::UserData u;
    u.AvatarIndex = 4;
    u.LeaderboardValue = 77;
    u.LeagueValue = 8;
    auto c = u.Clone();
    EXPECT_EQ(c->Nickname, "");
    EXPECT_EQ(c->AvatarIndex, 4);
    EXPECT_EQ(c->LeaderboardValue, 77);
    EXPECT_EQ(c->LeagueValue, 8);
    u.Nickname = "Ann";
    c = u.Clone();
    // Renaming the original after cloning shows that the copy holds its own string.
    u.Nickname = "Bob";
    EXPECT_EQ(c->Nickname, "Ann");
}

TEST(SaveDataTest, AfterAReloadTheBotUserIsItsLeaderboardEntryAndTheLevelIsNotStored) {
    const Game::SaveBinarySerializer serializer;
    const std::string bytes = serializer.Write(Samples::Typical());
    // The span only points into bytes, so that string must live until Read returns.
    auto r = serializer.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(r.Data) << r.Error;
    auto& s = *r.Data;
    ASSERT_EQ(s.UsersData.size(), 31u);
    // These are pointers, so equality means the same object. That is why the change made through
    // BotUser below shows up in the leaderboard entry too.
    EXPECT_EQ(s.BotUser, s.UsersData[17]);
    s.BotUser->LeaderboardValue += 5;
    EXPECT_EQ(s.UsersData[17]->LeaderboardValue, s.BotUser->LeaderboardValue);
    // After a reload the level is 0 until it is worked out again from LevelXp, as
    // PlayerGlobalXpManager does when it is constructed.
    EXPECT_EQ(s.PlayerData->Level, 0);
    // League users are copies of their own, not shared with the leaderboard.
    EXPECT_EQ(s.LeagueSaveData->Users.size(), 29u);
    // The search compares pointers, so a league user with the same values as a leaderboard entry
    // would still count as separate.
    for (const auto& u : s.LeagueSaveData->Users)
        EXPECT_EQ(std::count(s.UsersData.begin(), s.UsersData.end(), u), 0);
}

} // namespace
