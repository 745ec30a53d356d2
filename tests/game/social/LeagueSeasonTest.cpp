// The league season: score and place, the opponents' gains, the season's end and the next season.
#include "SocialFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace Game::Social {
// The test library finds this function through the enum's namespace and uses it to print names in
// failure messages. The array is indexed by the enum's value, so its order must match the enum and
// a new value needs a name here.
void PrintTo(LeagueFinishedResult r, std::ostream* os) {
    static const char* const names[] = {"None", "Promotion", "Downgrade"};
    *os << names[static_cast<int>(r)];
}
} // namespace Game::Social

namespace {

using namespace SocialTest;
using namespace Game;
using Core::Currencies;
using Social::LeagueFinishedResult;

// Halves go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14. The place is 1 plus the
// number of users with strictly more: for 40 only the 50 is ahead, so 2. The global board differs,
// as there equal scores stand before the player.
TEST(LeagueScoreTest, TrophiesRoundHalvesToEvenAndThePlayerStandsAheadOfEqualScores) {
    EXPECT_EQ(Social::PlayerSeasonScore(12.5f), 12);
    EXPECT_EQ(Social::PlayerSeasonScore(13.5f), 14);
    EXPECT_EQ(Social::PlayerSeasonScore(13.49f), 13);
    const Social::UserList users{User("a", 50), User("b", 40), User("c", 40), User("d", 10)};
    EXPECT_EQ(Social::LeaguePlace(users, 40), 2);
    EXPECT_EQ(Social::LeaguePlace(users, 51), 1);
    EXPECT_EQ(Social::LeaguePlace(users, 9), 5);
}

TEST(LeagueClockTest, ASeasonIsOverOnlyAfterItsLastWholeSecond) {
    Social::LeagueData league = League(0, 0);
    SocialsPack::LeagueSaveData season;
    season.StartTime = Start;
    // The season lasts 86,400 s and the elapsed time is cut to whole seconds towards zero. One
    // tick short of 86,401 s therefore counts as 86,400 and leaves 0, and 5 s and one tick
    // backwards counts as -5 and leaves 86,405. The season is over only once the result drops
    // below 0.
    const struct {
        std::int64_t ticksAfter;
        bool over;
        int secondsLeft;
    } cases[] = {
        {0, false, 86'400},
        {86'400 * DateTime::TicksPerSecond, false, 0},      // exactly 10:00 the next day
        {86'401 * DateTime::TicksPerSecond - 1, false, 0},  // a fraction short of the next second
        {86'401 * DateTime::TicksPerSecond, true, -1},      // 10:00:01
        {-5 * DateTime::TicksPerSecond - 1, false, 86'405}, // the clock moved back
    };
    for (const auto& c : cases) {
        const DateTime now{Start.Ticks + c.ticksAfter, DateTimeKind::Local};
        EXPECT_EQ(Social::CheckLeagueFinish(season, league, now), c.over) << c.ticksAfter;
        EXPECT_EQ(Social::GetSecondsToLeagueFinish(season, league, now), c.secondsLeft) << c.ticksAfter;
    }
}

// The gain is the hours away times the hourly rate, cut to a whole number: 3 h at 2.5 is 7.5, so
// 7, and 20 minutes give 0.83, so 0. Days count in full: 72.5 h give 181.25, so 181.
TEST(LeagueOfflineTest, TheOpponentsGainTheWholeTrophiesOfTheTimeAwayAndKeepTheirOrder) {
    const struct {
        std::int64_t seconds;
        float perHour;
        int gain;
    } cases[] = {
        {3 * 3600, 2.5f, 7},
        {20 * 60, 2.5f, 0},
        {3 * 86'400 + 1800, 2.5f, 181}, // 72.5 hours
        {-7200, 2.5f, 0},               // the clock moved back: nobody loses trophies
    };
    for (const auto& c : cases) {
        SocialsPack::LeagueSaveData season;
        // The first two have equal scores, so a reordering of ties would show up in the nickname
        // checks below.
        season.Users = {User("a", 5), User("b", 5), User("c", 3)};
        Social::LeagueData league = League(0, 0);
        league.UsersTrophiesByOfflineHour = c.perHour;
        const int gain = Social::ApplyOfflineGain(season, league, Start, After(Start, c.seconds));
        EXPECT_EQ(gain, c.gain) << c.seconds;
        EXPECT_EQ(season.Users[0]->Nickname, "a");
        EXPECT_EQ(season.Users[1]->Nickname, "b");
        EXPECT_EQ(season.Users[0]->LeagueValue, 5 + c.gain) << c.seconds;
        EXPECT_EQ(season.Users[2]->LeagueValue, 3 + c.gain) << c.seconds;
    }
}

TEST(LeagueOfflineTest, AHugeAbsenceStopsAtTheLimit) {
    SocialsPack::LeagueSaveData season;
    season.Users = {User("a", 2'000'000'000)};
    Social::LeagueData league = League(0, 0);
    league.UsersTrophiesByOfflineHour = 10'000.0f;
    // The 3600LL keeps the product in 64 bits, as 3,153,600,000 seconds do not fit a 32-bit int.
    // The 876,000 hours would bring 8,760,000,000 trophies, so the score must stop at the largest
    // int instead of wrapping round.
    Social::ApplyOfflineGain(season, league, Start, After(Start, 3600LL * 24 * 365 * 100));
    EXPECT_EQ(season.Users[0]->LeagueValue, 2'147'483'647);
}

// With 29 opponents the player's place runs from 1 to 30. A score of 1000 is first, inside the top
// 3; 35 has seven ahead and is eighth; -1 is last, inside the bottom 5. The scaled gain is cut,
// not rounded: 13.5 gives 13 and 4.5 gives 4.
TEST(LeagueAfterMatchTest, TheGainSpeedFollowsThePlayersZoneBeforeTheMatch) {
    const struct {
        int oldScore;
        int gain;
        const char* zone;
    } cases[] = {
        {1000, 13, "promotion, 1.5 x 9"},
        {35, 9, "middle"},
        {-1, 4, "relegation, 0.5 x 9"},
    };
    for (const auto& c : cases) {
        SocialsPack::LeagueSaveData season;
        std::initializer_list<int> scores = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
        season.Users = Opponents(scores);
        Social::LeagueData league = League(3, 5);
        // Equal bounds fix the draw at 9, so only the zone's speed changes the gain.
        league.UsersTrophiesByGame = {9, 9};
        league.PlayerPromotionZoneUsersTrophiesSpeed = 1.5f;
        league.PlayerDowngradeZoneUsersTrophiesSpeed = 0.5f;
        Engine::Random random(3);
        Social::SetupUsersLeagueValuesAfterGame(season, league, c.oldScore, random);
        EXPECT_EQ(season.Users[0]->LeagueValue, 100 + c.gain) << c.zone;
        // The last opponent starts at 0, so its score afterwards is the gain alone.
        EXPECT_EQ(season.Users[28]->LeagueValue, c.gain) << c.zone;
    }
}

TEST(LeagueAfterMatchTest, RandomGainsLieInTheRangeAndLeaveTheListSortedHighestFirst) {
    SocialsPack::LeagueSaveData season;
    season.Users = Opponents({5, 4, 3});
    Social::LeagueData league = League(0, 0);
    league.UsersTrophiesByGame = {2, 6};
    Engine::Random random(11);
    // The sort may move users to other positions, so the gains are checked through the sum over
    // the list instead of user by user.
    int total = 0;
    for (const auto& u : season.Users)
        total += u->LeagueValue;
    Social::SetupUsersLeagueValuesAfterGame(season, league, 0, random);
    int after = 0;
    for (const auto& u : season.Users)
        after += u->LeagueValue;
    // 29 opponents gaining 2 to 6 each add between 58 and 174 in total.
    EXPECT_GE(after - total, 2 * 29);
    EXPECT_LE(after - total, 6 * 29);
    EXPECT_TRUE(std::is_sorted(season.Users.begin(), season.Users.end(),
                               [](const auto& a, const auto& b) { return a->LeagueValue > b->LeagueValue; }));
    EXPECT_GT(season.Users[28]->LeagueValue, 1); // the last one gained too
}

TEST(LeagueAfterMatchTest, TheStartScoreIsTheNewScoreLessTheTrophiesActuallyPaid) {
    Fixture f;
    // An opponent at exactly the old 100: the player stood ahead of it, at place 2 (99 would give 3).
    f.save.LeagueSaveData->Users = Opponents({120, 100, 50});
    // Only whole trophies are paid, so the old score is 138 - 38 = 100. Subtracting the fraction
    // as well would give 99.1 and the wrong start place.
    f.save.LastScoreDeltaChange = 38.888889f; // 50 trophies for 7 of 9 waves; 38 were paid
    const auto move = Social::RunAfterMatchLeague(f.save, League(0, 0), 138.0f, f.random);
    // Asserted because the result is empty when there is nothing to show, and the lines below read
    // through it.
    ASSERT_TRUE(move);
    EXPECT_EQ(move->NewScore, 138);
    EXPECT_EQ(move->OldScore, 100);
    EXPECT_EQ(move->StartPlace, 2);
    EXPECT_EQ(move->TargetPlace, 1);
    // The change is used up by the run. A value left here would count as trophies of the next
    // match.
    EXPECT_EQ(f.save.LastScoreDeltaChange, 0.0f);
}

TEST(LeagueAfterMatchTest, NothingIsShownWithoutTrophiesOrWithoutAChangeOfPlace) {
    {
        Fixture f;
        f.save.LeagueSaveData->Users = Opponents({120, 100, 50});
        f.save.LastScoreDeltaChange = 0.0f;
        EXPECT_FALSE(Social::RunAfterMatchLeague(f.save, League(0, 0), 138.0f, f.random));
    }
    {
        Fixture f;
        f.save.LeagueSaveData->Users = Opponents({120, 100, 50});
        // The paid part of 4.5 is 4, so the old score is 60. The scores 120 and 100 stay ahead of
        // both 60 and 64.
        f.save.LastScoreDeltaChange = 4.5f; // 60 -> 64, still third
        EXPECT_FALSE(Social::RunAfterMatchLeague(f.save, League(0, 0), 64.0f, f.random));
        // The change is cleared even when no move is shown.
        EXPECT_EQ(f.save.LastScoreDeltaChange, 0.0f);
    }
    {
        Fixture f; // the opponents gained too: the popup reads the places after their gain
        f.save.LeagueSaveData->Users = Opponents({120, 100, 50});
        f.save.LastScoreDeltaChange = 10.0f; // 95 -> 105
        Social::LeagueData league = League(0, 0);
        // Each opponent gains exactly 10, giving 130, 110 and 60. Against the old scores the
        // player would climb from third to second, but against these both 95 and 105 are third, so
        // there is no move.
        league.UsersTrophiesByGame = {10, 10};
        EXPECT_FALSE(Social::RunAfterMatchLeague(f.save, league, 105.0f, f.random));
        EXPECT_EQ(f.save.LeagueSaveData->Users[1]->LeagueValue, 110);
    }
}

// Makes a ladder of identical leagues with the given zone sizes, so results differ only by the
// league's index and the player's place.
Social::LeaguesSettingsSO Ladder(int size, int promotion, int downgrade) {
    Social::LeaguesSettingsSO ladder;
    for (int i = 0; i < size; ++i)
        ladder.LeaguesData.push_back(League(promotion, downgrade));
    return ladder;
}

// The saved index is first brought into the ladder's range and only then moved: 9 becomes 2, and
// relegation from there gives 1. At either end a move that would leave the ladder reports None,
// not Promotion or Downgrade.
TEST(LeagueSeasonEndTest, PromotionAndRelegationMoveOneLeagueAndStopAtBothEndsOfTheLadder) {
    // Every league of this ladder has both zones, the ends included (a misconfigured ladder).
    const struct {
        const char* name;
        int savedIndex;
        float trophies;
        LeagueFinishedResult result;
        int newIndex;
    } cases[] = {
        {"promotion from the middle", 1, 500.0f, LeagueFinishedResult::Promotion, 2},
        {"relegation from the middle", 1, -1.0f, LeagueFinishedResult::Downgrade, 0},
        {"promotion zone of the highest league", 2, 500.0f, LeagueFinishedResult::None, 2},
        {"relegation zone of the lowest league", 0, -1.0f, LeagueFinishedResult::None, 0},
        {"relegation from the highest league", 2, -1.0f, LeagueFinishedResult::Downgrade, 1},
        {"promotion from the lowest league", 0, 500.0f, LeagueFinishedResult::Promotion, 1},
        {"middle of the board", 1, 35.0f, LeagueFinishedResult::None, 1},
        {"an index past the top", 9, 500.0f, LeagueFinishedResult::None, 2},
        {"an index past the top, relegated", 9, -1.0f, LeagueFinishedResult::Downgrade, 1},
        {"an index below the bottom", -4, -1.0f, LeagueFinishedResult::None, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        const auto ladder = Ladder(3, 5, 5);
        f.save.LeagueSaveData->LeagueIndex = c.savedIndex;
        // The remaining opponents have 0, so 500 trophies come first, 35 come eighth and -1 comes
        // last.
        f.save.LeagueSaveData->Users = Opponents({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
        f.cash.SetCurrencyValue(Currencies::Trophy, c.trophies, true);
        const auto end =
            Social::FinishSeason(f.save, ladder, f.users, f.cash, f.random, After(Start, 90'000));
        EXPECT_EQ(end.Result, c.result) << c.name;
        EXPECT_EQ(end.NewLeagueIndex, c.newIndex) << c.name;
        EXPECT_EQ(f.save.LeagueSaveData->LeagueIndex, c.newIndex) << c.name;
    }
}

// The two rewards do not add up: first place is also inside the promotion zone of 5 but gets only
// the 50 hard currency. Fourth place, with 100, 90 and 80 ahead, gets the 200 soft currency, and
// seventh gets nothing.
TEST(LeagueSeasonEndTest, ThePlayerIsPaidItsPodiumRewardOrThePromotionReward) {
    const struct {
        float trophies;
        int place;
        float hard;
        float soft;
    } cases[] = {
        {500.0f, 1, 50.0f, 0.0f}, // podium inside the zone: the top reward only
        {95.0f, 2, 30.0f, 0.0f},
        {75.0f, 4, 0.0f, 200.0f}, // below the podium inside a zone of 5
        {45.0f, 7, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.save.LeagueSaveData->Users = Opponents({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
        f.cash.SetCurrencyValue(Currencies::Trophy, c.trophies, true);
        const auto end = Social::FinishSeason(f.save, Ladder(3, 5, 5), f.users, f.cash, f.random, Start);
        EXPECT_EQ(end.Place, c.place);
        EXPECT_EQ(f.Amount(Currencies::HardCurrency), c.hard) << c.place;
        EXPECT_EQ(f.Amount(Currencies::SoftCurrency), c.soft) << c.place;
        ASSERT_EQ(end.Podium.size(), 3u);
        // Places count from 1 and podium entries from 0. For places 4 and 7 no entry may be marked
        // as the player.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(end.Podium[k].IsPlayer, static_cast<int>(k) + 1 == c.place) << c.place;
    }
}

// With both zones empty no place can promote, yet 95 trophies between 100 and 90 still earn the
// reward for second place.
TEST(LeagueSeasonEndTest, APodiumPlaceOutsideAnEmptyPromotionZoneIsPaidWithoutPromotion) {
    Fixture f;
    f.save.LeagueSaveData->Users = Opponents({100, 90});
    f.cash.SetCurrencyValue(Currencies::Trophy, 95.0f, true);
    const auto end = Social::FinishSeason(f.save, Ladder(3, 0, 0), f.users, f.cash, f.random, Start);
    EXPECT_EQ(end.Result, LeagueFinishedResult::None);
    EXPECT_EQ(f.Amount(Currencies::HardCurrency), 30.0f);
    // The podium shows the opponents around the player in list order.
    EXPECT_EQ(end.Podium[0].User->Nickname, "u0");
    // The player takes entry 1, so the second opponent moves down to entry 2.
    EXPECT_EQ(end.Podium[2].User->Nickname, "u1");
}

TEST(LeagueSeasonEndTest, TheNextSeasonStartsNowWithNewOpponentsAndNoTrophies) {
    Fixture f;
    f.save.LeagueSaveData->Users = Opponents({100, 90});
    // This copy keeps the old user alive past the season's end. Its address therefore cannot be
    // reused, and the pointer comparison below really proves that the user is new.
    const auto oldFirst = f.save.LeagueSaveData->Users[0];
    f.cash.SetCurrencyValue(Currencies::Trophy, 77.0f, true);
    // A change left from the old season must not survive, or the next league run would take it for
    // trophies won in the new one.
    f.save.LastScoreDeltaChange = 12.0f;
    const DateTime now = After(Start, 200'000);
    Social::FinishSeason(f.save, Ladder(3, 5, 5), f.users, f.cash, f.random, now);
    const auto& season = *f.save.LeagueSaveData;
    EXPECT_EQ(season.StartTime, now);
    ASSERT_EQ(season.Users.size(), 29u);
    for (const auto& u : season.Users) {
        EXPECT_EQ(u->LeagueValue, 0);
        EXPECT_NE(u, oldFirst);
        // A search from the end that may only match at position 0 asks whether the name begins
        // with "fake".
        EXPECT_EQ(u->Nickname->rfind("fake", 0), 0u);
    }
    EXPECT_EQ(f.Amount(Currencies::Trophy), 0.0f);
    // The trophies must be zero in the saved currencies as well as in the wallet.
    EXPECT_EQ(f.save.Currencies.at(Currencies::Trophy), 0.0f);
    EXPECT_EQ(f.save.LastScoreDeltaChange, 0.0f);
    // Exactly one season length after now it is still running, which shows that it counts from now
    // and not from the old start.
    EXPECT_FALSE(Social::CheckLeagueFinish(season, Ladder(3, 5, 5).League(1), After(now, 86'400)));
}

} // namespace

namespace {

using namespace SocialTest;
using namespace Game;

// Unlike GetSecondsToLeagueFinish, the shown value is held between 0 and the season's length:
// 200,000 s after the start shows 0 rather than a negative number, and an hour before it shows
// 86,400 rather than 90,000.
TEST(LeagueClockTest, TheCountdownStaysWithinTheSeasonWhateverTheClock) {
    const Social::LeagueData league = League(0, 0);
    SocialsPack::LeagueSaveData season;
    season.StartTime = Start;
    const struct {
        std::int64_t secondsAfter;
        int shown;
    } cases[] = {{0, 86'400}, {3600, 82'800}, {86'400, 0}, {200'000, 0}, {-3600, 86'400}};
    for (const auto& c : cases)
        EXPECT_EQ(Social::SecondsLeftShown(season, league, After(Start, c.secondsAfter)), c.shown)
            << c.secondsAfter;
}

// A start ten days ahead would stretch a one-day season to eleven days. The call moves the start
// to now and returns true; with a start already behind the clock it returns false and changes
// nothing.
TEST(LeagueClockTest, ASeasonStartAheadOfTheClockStartsNowAndEndsOneSeasonLater) {
    const Social::LeagueData league = League(0, 0);
    SocialsPack::LeagueSaveData season;
    season.StartTime = After(Start, 10 * 86'400); // saved under a clock ten days ahead
    EXPECT_TRUE(Social::KeepSeasonStartBehind(season, Start));
    EXPECT_EQ(season.StartTime, Start);
    EXPECT_FALSE(Social::KeepSeasonStartBehind(season, After(Start, 5)));
    EXPECT_EQ(season.StartTime, Start) << "a start behind the clock is left alone";
    EXPECT_FALSE(Social::CheckLeagueFinish(season, league, After(Start, 86'400)));
    EXPECT_TRUE(Social::CheckLeagueFinish(season, league, After(Start, 86'401)));
}

// Three days are 72 h: 72 x 2.5 = 180 trophies and 72 / 2 = 36 steps. A month is 720 h: the league
// gains the full 1800, while the board's 360 steps stop at 50. One call moves both lists.
TEST(LeagueTimeAwayTest, DaysAwayMoveTheLeagueAndTheBoardAndABackwardClockMovesNothing) {
    const struct {
        const char* name;
        std::int64_t secondsAway;
        int leagueGain;
        int steps;
    } cases[] = {
        {"three days", 3 * 86'400, 180, 36}, // 2.5 trophies an hour; a step every 2 hours
        {"a month", 30 * 86'400, 1800, 50},  // the board stops at 50 steps
        {"clock set back", -2 * 86'400, 0, 0},
    };
    for (const auto& c : cases) {
        Fixture f;
        Social::LeaguesSettingsSO ladder;
        ladder.LeaguesData = {League(0, 0)};
        ladder.LeaguesData[0].UsersTrophiesByOfflineHour = 2.5f;
        f.users.GlobalLeaderboardScoreChangeTimeHours = 2.0f;
        f.users.GlobalLeaderboardScoreChangeValue = {1, 1};
        f.save.UsersData = {User("g0", 0, 500), User("g1", 0, 400)};
        f.save.LeagueSaveData->Users = Opponents({30, 20});
        // The time away is counted from this saved moment to the time passed to ApplyTimeAway.
        f.save.LastOnlineTime = Start;
        const auto result =
            Social::ApplyTimeAway(f.save, ladder, f.users, f.random, After(Start, c.secondsAway));
        EXPECT_EQ(result.LeagueGain, c.leagueGain) << c.name;
        EXPECT_EQ(result.BoardSteps, c.steps) << c.name;
        EXPECT_EQ(f.save.LeagueSaveData->Users[0]->LeagueValue, 30 + c.leagueGain) << c.name;
        EXPECT_EQ(f.save.UsersData[1]->LeaderboardValue, 400 + c.steps) << c.name;
        // Only the backward clock puts the season's start ahead of now, so only that case reports
        // a moved start.
        EXPECT_EQ(result.SeasonStartMoved, c.secondsAway < 0) << c.name;
        EXPECT_LE(f.save.LeagueSaveData->StartTime.Ticks,
                  After(Start, std::max<std::int64_t>(c.secondsAway, 0)).Ticks)
            << c.name << ": the season never starts ahead of the clock";
    }
}

} // namespace
