#pragma once
// UsersConfigSO: the simulated users of the leaderboards and the league, and the start-up set-up of
// the leaderboard part of the saved state. Read-only after it is built; the application context
// holds the one in use.
#include "engine/Random.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveData.h"
#include "game/social/OpponentSearch.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game::Social {

struct UsersConfigSO {
    static constexpr int LeagueUsersCount = 29;

    std::vector<UserData> FakeUsers;
    std::vector<std::string> AvatarSprites;
    float GlobalLeaderboardScoreChangeTimeHours = 2.0f;
    std::pair<int, int> GlobalLeaderboardScoreChangeValue{0, 5};

    // AvatarSprites[index], or the first picture for an index past the list (empty without pictures).
    std::string GetAvatarSprite(int index) const;
    // A fresh copy of every configured user, in order.
    std::vector<std::shared_ptr<UserData>> GetUsersStartDataCopy() const;
    // 29 opponents for a new season: the users shuffled, the first 29 cloned with a league score of 0.
    std::vector<std::shared_ptr<UserData>> GetLeagueUsers(Engine::Random& random) const;
};

// Everything "users.json" holds: the simulated users, the colour family of every avatar and the
// opponent search's window and roll length.
struct UsersContent {
    UsersConfigSO Users;
    UserColorsSettingsSO Colors;
    OpponentSearchSettings Search;
};

struct UsersContentLoadResult {
    std::shared_ptr<const UsersContent> Content;
    std::vector<std::string> Errors; // each "users.json: /json/path: problem"
};

inline constexpr const char* UsersContentFileName = "users.json";
// Longest nickname a configured user may have.
inline constexpr std::size_t MaxConfiguredNicknameLength = 16;

// Reads "users.json" of `directory`.
UsersContentLoadResult LoadUsersContent(const std::filesystem::path& directory);
// The same from a text (tests and tools); errors name "users.json".
UsersContentLoadResult ParseUsersContent(std::string_view text);

// Prepares what the leaderboards need in the saved state, leaving what is there: the users, the
// player's profile (a fresh one when its nickname is missing or empty), the bot's face (the last
// user) and the league season (started now).
void SetupLeaderboard(SaveData& save, const UsersConfigSO& users, Engine::Random& random, DateTime now);

} // namespace Game::Social
