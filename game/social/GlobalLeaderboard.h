#pragma once
// The global leaderboard: every simulated user's score moves in steps of real time while the player
// is away, and the player is ranked behind users with the same score.
#include "engine/Random.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveData.h"
#include "game/social/UsersConfigSO.h"

#include <memory>
#include <vector>

namespace Game::Social {

// At most this many steps are applied for one absence, however long.
inline constexpr int MaxGlobalBoardSteps = 50;

// Applies one step per GlobalLeaderboardScoreChangeTimeHours since `lastOnline` (at most 50) and
// sorts the users, highest first; answers the steps applied.
int CalculateNewValues(std::vector<std::shared_ptr<UserData>>& users, const UsersConfigSO& config,
                       DateTime lastOnline, DateTime now, Engine::Random& random);

// 1-based: one more than the users strictly above the first one below the player's score.
int GlobalBoardPlace(const std::vector<std::shared_ptr<UserData>>& users, int playerScore);

} // namespace Game::Social
