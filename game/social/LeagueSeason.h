#pragma once
// The league season as a headless model: the player's score and place, the opponents' trophies
// moving with the player's matches and with the time away, the season's end with its rewards,
// promotion or relegation and the next season. The current moment is always passed in.
#include "engine/Random.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveData.h"
#include "game/shop/Currencies.h"
#include "game/social/LeaguesSettingsSO.h"
#include "game/social/UsersConfigSO.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Game::Core {
class CashManager;
}

namespace Game::Social {

using UserList = std::vector<std::shared_ptr<UserData>>;

enum class LeagueFinishedResult : std::int32_t { None = 0, Promotion = 1, Downgrade = 2 };

// The overall trophies rounded to the nearest integer, halves to the even neighbour.
int PlayerSeasonScore(float trophies);
// 1-based; the player stands ahead of opponents with the same score.
int LeaguePlace(const UserList& opponents, int score);

// Whole seconds from `start` to `now`, truncated toward zero (negative when the clock went back).
std::int64_t ElapsedWholeSeconds(DateTime start, DateTime now);
// The season is over once more whole seconds than its duration have passed.
bool CheckLeagueFinish(const SocialsPack::LeagueSaveData& season, const LeagueData& league, DateTime now);
int GetSecondsToLeagueFinish(const SocialsPack::LeagueSaveData& season, const LeagueData& league,
                             DateTime now);

// Seconds left for the countdown, from 0 to the duration: a clock moved back shows a full season,
// never more, and a season over shows 0.
int SecondsLeftShown(const SocialsPack::LeagueSaveData& season, const LeagueData& league, DateTime now);
// A season whose start lies ahead of `now` (the clock was set back) starts now instead, so it ends
// one duration from here rather than only when the clock catches up; answers whether it moved.
bool KeepSeasonStartBehind(SocialsPack::LeagueSaveData& season, DateTime now);

// Every opponent gains the league's trophies per hour for the hours since `lastOnline`, truncated;
// answers the gain (0 when nothing moved).
int ApplyOfflineGain(SocialsPack::LeagueSaveData& season, const LeagueData& league, DateTime lastOnline,
                     DateTime now);

// After a match that paid trophies: every opponent gains a random amount, faster while the player
// stood in the promotion or relegation zone before the match; then the list is sorted, highest first.
void SetupUsersLeagueValuesAfterGame(SocialsPack::LeagueSaveData& season, const LeagueData& league,
                                     int oldPlayerScore, Engine::Random& random);

// The after-match popup's move of the player on the board.
struct LeagueMove {
    int OldScore = 0;
    int NewScore = 0;
    int StartPlace = 0;  // 1-based
    int TargetPlace = 0; // 1-based
};

// What the main menu runs after a match while the season goes on: with trophies paid by the last
// match, the opponents gain theirs and the move is answered when the player's place changes.
// LastScoreDeltaChange is consumed in every case.
std::optional<LeagueMove> RunAfterMatchLeague(SaveData& save, const LeagueData& league, float overallTrophies,
                                              Engine::Random& random);

struct PodiumEntry {
    std::shared_ptr<UserData> User; // the player's own record on the player's place
    bool IsPlayer = false;
    Core::Cost Reward;
};

struct SeasonEndResult {
    int Place = 0;
    int Score = 0;
    LeagueFinishedResult Result = LeagueFinishedResult::None;
    int OldLeagueIndex = 0;
    int NewLeagueIndex = 0;
    std::vector<PodiumEntry> Podium;
    std::vector<Core::Cost> PaidRewards; // in the order they were paid
};

// Settles the season that is over: pays the player's reward, moves the league index by at most one
// and never past either end of the ladder, starts a new season now with new opponents and the
// trophies back to 0. LastScoreDeltaChange is reset: that match's popup is skipped.
SeasonEndResult FinishSeason(SaveData& save, const LeaguesSettingsSO& leagues, const UsersConfigSO& users,
                             Core::CashManager& cash, Engine::Random& random, DateTime now);

// What the time away since `lastOnline` does when the main menu sets up, before it records the
// visit: the season's start is kept behind now, the league's opponents gain their offline trophies
// and the global board takes its steps. A clock set back moves nothing.
struct TimeAwayResult {
    int LeagueGain = 0;
    int BoardSteps = 0;
    bool SeasonStartMoved = false;
};
TimeAwayResult ApplyTimeAway(SaveData& save, const LeaguesSettingsSO& leagues, const UsersConfigSO& users,
                             Engine::Random& random, DateTime now);

// Adds without wrapping: stops at the 32-bit limits.
std::int32_t SaturatingAdd(std::int32_t value, std::int64_t gain);

} // namespace Game::Social
