// The global board: steps of real time while away, and the player's place.
#include "game/social/GlobalLeaderboard.h"

#include "SocialFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace SocialTest;
using namespace Game;

// Builds users named g0, g1 and so on with the given leaderboard scores, in the given order. Tests
// pass scores highest first, the order the board is kept in.
std::vector<std::shared_ptr<UserData>> Board(std::initializer_list<int> scores) {
    std::vector<std::shared_ptr<UserData>> users;
    for (const int s : scores)
        users.push_back(User("g" + std::to_string(users.size()), 0, s));
    return users;
}

// Only whole periods count: 9 h at 2 h a step is 4.5, so 4 steps, and one second short of 2 h
// gives none. 200 h would be 100 steps and stops at 50.
TEST(GlobalBoardTest, OneStepPerPeriodAwayAtMostFifty) {
    const struct {
        std::int64_t seconds;
        float hoursPerStep;
        int steps;
    } cases[] = {
        {9 * 3600, 2.0f, 4},     {200 * 3600, 2.0f, 50},
        {2 * 3600 - 1, 2.0f, 0}, {-30 * 3600, 2.0f, 0}, // the clock moved back
        {9 * 3600, 0.0f, 0},                            // no step length: no steps rather than endless ones
    };
    for (const auto& c : cases) {
        auto users = Board({300, 200, 100});
        Social::UsersConfigSO config;
        config.GlobalLeaderboardScoreChangeTimeHours = c.hoursPerStep;
        // A range of one value removes chance: each step adds exactly 1 to every user, so the gain
        // equals the step count.
        config.GlobalLeaderboardScoreChangeValue = {1, 1};
        Engine::Random random(5);
        EXPECT_EQ(Social::CalculateNewValues(users, config, Start, After(Start, c.seconds), random), c.steps)
            << c.seconds;
        EXPECT_EQ(users[0]->LeaderboardValue, 300 + c.steps) << c.seconds;
        EXPECT_EQ(users[2]->LeaderboardValue, 100 + c.steps) << c.seconds;
    }
}

TEST(GlobalBoardTest, ScoresMoveWithinTheRangeAndTheBoardIsSortedAfterwards) {
    const struct { int low, high; } ranges[] = {{-3, 5}, {-3, -1}};
    for (const auto& range : ranges) {
        // Equal starting scores mean that any order found afterwards comes from the moves and the
        // sort.
        auto users = Board({10, 10, 10, 10, 10, 10, 10, 10});
        Social::UsersConfigSO config;
        config.GlobalLeaderboardScoreChangeTimeHours = 1.0f;
        config.GlobalLeaderboardScoreChangeValue = {range.low, range.high};
        Engine::Random random(21);
        ASSERT_EQ(Social::CalculateNewValues(users, config, Start, After(Start, 10 * 3600), random), 10);
        EXPECT_TRUE(std::is_sorted(users.begin(), users.end(), [](const auto& a, const auto& b) {
            return a->LeaderboardValue > b->LeaderboardValue;
        }));
        for (const auto& u : users) {
            // Ten steps bound the total: for -3 to 5, a score of 10 ends between -20 and 60.
            EXPECT_GE(u->LeaderboardValue, 10 + 10 * range.low) << range.low << ".." << range.high;
            EXPECT_LE(u->LeaderboardValue, 10 + 10 * range.high) << range.low << ".." << range.high;
        }
    }
}

// The place is 1 plus the number of users with at least the player's score: for 100 that is 120,
// 100 and 100, so 4.
TEST(GlobalBoardTest, ThePlayerStandsBehindUsersWithTheSameScore) {
    const auto users = Board({120, 100, 100, 80});
    EXPECT_EQ(Social::GlobalBoardPlace(users, 100), 4);
    EXPECT_EQ(Social::GlobalBoardPlace(users, 121), 1);
    EXPECT_EQ(Social::GlobalBoardPlace(users, 80), 5);
}

} // namespace
