/*
 * Converts the real time between two visits into a capped number of random steps on the users'
 * LeaderboardValue, then sorts the list highest first. The place lookup scans the list from the
 * top, so it depends on that order.
 */
#include "game/social/GlobalLeaderboard.h"

#include "game/social/LeagueSeason.h"

#include <algorithm>
#include <cmath>

namespace Game::Social {

int CalculateNewValues(std::vector<std::shared_ptr<UserData>>& users, const UsersConfigSO& config,
                       DateTime lastOnline, DateTime now, Engine::Random& random) {
    // A step length of zero or less would make every absence endless.
    if (!(config.GlobalLeaderboardScoreChangeTimeHours > 0.0f))
        return 0;
    const double hours = static_cast<double>(now.Ticks - lastOnline.Ticks) /
                         (3600.0 * static_cast<double>(DateTime::TicksPerSecond));
    const double steps =
        std::trunc(hours / static_cast<double>(config.GlobalLeaderboardScoreChangeTimeHours));
    if (!(steps > 0.0))
        return 0;
    // The cap is tested while the value is still a double, since casting an oversized one to int
    // is undefined. With 7 hours away and a step of 2, 3.5 truncates to 3 steps.
    const int count = steps >= MaxGlobalBoardSteps ? MaxGlobalBoardSteps : static_cast<int>(steps);
    const auto [low, high] = config.GlobalLeaderboardScoreChangeValue;
    for (int step = 0; step < count; ++step)
        for (const auto& user : users)
            user->LeaderboardValue = SaturatingAdd(user->LeaderboardValue, random.RangeInclusive(low, high));
    std::sort(users.begin(), users.end(),
              [](const auto& a, const auto& b) { return a->LeaderboardValue > b->LeaderboardValue; });
    return count;
}

// With users on 90, 70, 50 and a player on 70, the first lower score is at index 2, so the place
// is 3.
int GlobalBoardPlace(const std::vector<std::shared_ptr<UserData>>& users, int playerScore) {
    for (std::size_t i = 0; i < users.size(); ++i)
        if (users[i]->LeaderboardValue < playerScore)
            return static_cast<int>(i) + 1;
    return static_cast<int>(users.size()) + 1;
}

} // namespace Game::Social
