/*
 * Runs the opponent search, the league popups and the rating canvas inside a started app and
 * compares what they show with the save data. The fixture brings the app to its menu, builds the
 * screens into the active scene and gives the app a time source that reads a field of the test. A
 * test first arranges the ladder, the trophies or that clock, then shows a screen with a counting
 * callback, steps frames and checks the result. The screens work on the app's shared save and
 * cash, so those values must be set before the call that reads them.
 */
#include "../../core/AppFixture.h"
#include "engine/Numbers.h"
#include "game/shop/CashManager.h"
#include "game/ui/social/MenuSocial.h"
#include "game/ui/social/RatingCanvas.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace CoreTests;
using namespace Game;

// The menu scene with the league screens and the search built into it, on a clock the test moves.
class SocialScreensTest : public AppFixture {
protected:
    void SetUp() override {
        auto s = Settings();
        // The lambda captures the fixture and reads the field at each call, so a test that changes
        // clock.Ticks moves the app's time without building the app again.
        s.Save.Now = [this] { return clock; };
        Make(std::move(s));
        // The menu has to be running before the next line, which puts the screens into whatever
        // scene is active.
        StartToMenu();
        Engine::GameObject& root = app->World.ActiveScene().CreateObject("SocialTest");
        social = &UI::BuildMenuSocial(*app, root);
        rating = &UI::BuildRatingCanvas(root.CreateChild("Rating"), {app->Leagues(), &app->Users()});
        Step();
    }
    SaveData& Save() { return app->Save().Data(); }
    SocialsPack::LeagueSaveData& Season() { return *Save().LeagueSaveData; }
    // Opponents at 120, 116, 112...
    void LadderOfOpponents() {
        // The step of 4 leaves gaps where the player's trophies can fall without a tie. Index 0
        // gets 120, index 20 gets 40 and index 21 gets 36.
        for (std::size_t i = 0; i < Season().Users.size(); ++i)
            Season().Users[i]->LeagueValue = 120 - static_cast<int>(i) * 4;
    }
    void Trophies(float amount) { app->Cash().SetCurrencyValue(Core::Currencies::Trophy, amount, false); }

    // A fixed start keeps the date arithmetic the same on every run. Tests move it by whole
    // seconds through TicksPerSecond.
    DateTime clock{638'686'079'980'000'000, DateTimeKind::Local};
    UI::MenuSocial* social = nullptr;
    UI::RatingCanvas* rating = nullptr;
};

TEST_F(SocialScreensTest, TheSearchStoresTheOpponentBeforeItPlaysAndEndsOnIt) {
    int found = 0;
    // Cleared first, so the non-null check after Show proves that this search stored an opponent.
    Save().BotUser = nullptr;
    social->Show([&] { ++found; });
    auto& window = social->SearchWindow();
    ASSERT_NE(Save().BotUser, nullptr) << "stored at once, before the battle can load";
    ASSERT_FALSE(window.Roll().empty());
    // The roll is decided in full when it starts: its last entry is already the stored opponent,
    // and the animation only has to arrive there.
    EXPECT_EQ(window.Roll().back(), Save().BotUser);
    EXPECT_GE(static_cast<int>(window.Roll().size()), app->UsersContent().Search.SwapUsersMinCount);
    // Show returns before the callback runs, because the roll still has to play.
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(window.EnemyPlate().ScoreText->IsActiveSelf())
        << "the opponent's score shows once the roll stops";
    ASSERT_TRUE(RunUntil([&] { return found > 0; }, 10.0f));
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(window.EnemyPlate().ScoreText->IsActiveSelf());
    EXPECT_EQ(window.EnemyPlate().ScoreText->Text(),
              Engine::FormatShort(Save().BotUser->LeaderboardValue) + " defeated")
        << "the global score, not trophies";
    EXPECT_TRUE(window.Banner().IsActiveSelf());
    // The index counts from 0, so the final entry of a roll of 12 is number 11.
    EXPECT_EQ(window.ShownRollIndex(), static_cast<int>(window.Roll().size()) - 1);
    EXPECT_EQ(window.EnemyPlate().ShownNickname, Save().BotUser->Nickname.value_or(""));
    EXPECT_EQ(window.PlayerPlate().ShownNickname, Save().PlayerData->Nickname.value_or(""));
    // Keeps stepping well after the end, since a callback raised again by a later frame would
    // otherwise go unnoticed.
    Step(240);
    EXPECT_EQ(found, 1) << "the battle is loaded once";
}

// With every user sharing the player's AvatarIndex the search has nobody to roll through. It must
// still call back, or the caller would wait for ever, and it must leave the stored opponent as it
// was.
TEST_F(SocialScreensTest, TheSearchWithoutAnyCandidateStillEndsAndKeepsTheBotUser) {
    // Every user shares the player's colour family.
    for (auto& u : Save().UsersData)
        u->AvatarIndex = Save().PlayerData->AvatarIndex;
    // Taken before Show, so the last check compares with the opponent from before the search.
    const auto bot = Save().BotUser;
    int found = 0;
    social->Show([&] { ++found; });
    EXPECT_TRUE(social->SearchWindow().Roll().empty());
    ASSERT_TRUE(RunUntil([&] { return found > 0; }, 10.0f));
    EXPECT_EQ(Save().BotUser, bot);
}

TEST_F(SocialScreensTest, TheAfterMatchPopupMovesThePlayerFromThePaidStartToItsNewPlace) {
    LadderOfOpponents();
    // The balance already includes the match's gain. The popup works backwards from it: 100 minus
    // the paid 38 gives the old score of 62.
    Trophies(100.0f);
    Save().LastScoreDeltaChange = 38.89f; // paid as 38
    // From 62 to 100 the player passes several opponents whatever they gain from the match.
    int closed = 0;
    social->ShowAfterMatch([&] { ++closed; });
    // Showing the popup uses up the stored change, so a later call does not play the same gain
    // again.
    EXPECT_EQ(Save().LastScoreDeltaChange, 0.0f);
    ASSERT_EQ(closed, 0);
    auto& popup = social->AfterMatchPopup();
    ASSERT_TRUE(popup.IsActive());
    EXPECT_TRUE(popup.LeagueName().IsActiveInHierarchy()) << "on screen";
    EXPECT_EQ(popup.Move().OldScore, 62);
    EXPECT_EQ(popup.ShownScore(), 62);
    EXPECT_EQ(popup.Headline().Text(), "You climbed the league table!") << "its place, not its league";
    EXPECT_EQ(popup.ShownPlace(), popup.Move().StartPlace);
    // Places count from 1 at the top, so climbing means a smaller number.
    EXPECT_LT(popup.Move().TargetPlace, popup.Move().StartPlace);
    EXPECT_FALSE(popup.CloseButton().IsActiveSelf()) << "hidden until the move ends";
    ASSERT_TRUE(RunUntil([&] { return popup.Finished(); }, 5.0f));
    EXPECT_EQ(popup.ShownPlace(), popup.Move().TargetPlace);
    EXPECT_EQ(popup.ShownScore(), 100);
    EXPECT_TRUE(popup.CloseButton().IsActiveSelf());
    int playerRows = 0;
    // Inactive rows are passed over, because only a row on screen counts. The player must appear
    // exactly once, at the new place.
    for (const auto& row : popup.Rows())
        if (row.Root->IsActiveSelf() && row.IsPlayer) {
            ++playerRows;
            EXPECT_EQ(row.BoardPositionNumber, popup.Move().TargetPlace);
        }
    EXPECT_EQ(playerRows, 1);
    // The callback waits for this click. The end of the move only brings the button up.
    popup.CloseButton().OnClick.Raise();
    EXPECT_EQ(closed, 1);
}

// With no change to show, the callback runs inside ShowAfterMatch itself, so whatever the caller
// does next is not held up by a popup that never opens.
TEST_F(SocialScreensTest, NoTrophiesFromTheMatchShowNothing) {
    Save().LastScoreDeltaChange = 0.0f;
    int closed = 0;
    social->ShowAfterMatch([&] { ++closed; });
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(social->AfterMatchPopup().IsActive());
}

TEST_F(SocialScreensTest, TheSeasonEndsAtItsSecondPaysAndStartsTheNextSeason) {
    LadderOfOpponents();
    Trophies(130.0f); // first place
    // Bound before the season ends. LeagueIndex changes during the payout, and the reward checks
    // below still need the league that was played.
    const auto& league = app->Leagues()->League(Season().LeagueIndex);
    Season().StartTime = clock;
    // Widened to 64 bits before multiplying, as a season counted in ticks is far too large for 32
    // bits.
    clock.Ticks += static_cast<std::int64_t>(league.DurationSeconds) * DateTime::TicksPerSecond;
    // At exactly the full duration no seconds are left, yet the season is not over. It takes one
    // more second for the check to turn true.
    EXPECT_FALSE(social->CheckLeagueFinish());
    EXPECT_EQ(social->SecondsLeft(), 0.0);
    clock.Ticks += DateTime::TicksPerSecond;
    EXPECT_TRUE(social->CheckLeagueFinish());

    // The balance before the payout, so the test sees the difference and needs no fixed starting
    // sum.
    const float hard = app->Cash().GetAmount(league.TopRewards[0].Type);
    int closed = 0;
    social->ShowSeasonEnd([&] { ++closed; });
    auto& popup = social->SeasonEndPopup();
    ASSERT_TRUE(popup.IsActive());
    EXPECT_TRUE(popup.Headline().IsActiveInHierarchy()) << "on screen";
    EXPECT_EQ(popup.Result().Place, 1);
    // Already paid when the popup is shown, before the continue button is pressed.
    EXPECT_EQ(app->Cash().GetAmount(league.TopRewards[0].Type), hard + league.TopRewards[0].Value);
    EXPECT_EQ(Season().LeagueIndex, 1);
    EXPECT_EQ(popup.ResultText().Text(), "Promoted to " + app->Leagues()->League(1).Name + "!");
    // Trophies belong to one season: the payout sets them back to zero and restarts the season
    // from the current time, which is why the finish check below is false again.
    EXPECT_EQ(app->Cash().GetAmount(Core::Currencies::Trophy), 0.0f);
    EXPECT_EQ(Season().StartTime, clock);
    EXPECT_FALSE(social->CheckLeagueFinish());
    ASSERT_TRUE(popup.Podium()[0].IsPlayer);
    int finished = 0;
    auto sub = popup.OnLeagueFinished.Subscribe([&] { ++finished; });
    // One press must reach both listeners: the callback given to ShowSeasonEnd and the subscriber
    // of OnLeagueFinished.
    popup.ContinueButton().OnClick.Raise();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(SocialScreensTest, ADaysAwayVisitMovesTheOpponentsOnceAndRecordsTheVisit) {
    // A second menu visit three days later.
    LadderOfOpponents();
    const int before = Season().Users[0]->LeagueValue;
    // Scores from before the absence, keyed by nickname, so each user's movement can be measured
    // afterwards.
    std::map<std::string, int> board;
    for (const auto& u : Save().UsersData)
        board[u->Nickname.value_or("")] = u->LeaderboardValue;
    clock.Ticks += 3LL * 86'400 * DateTime::TicksPerSecond;
    Engine::GameObject& root = app->World.ActiveScene().CreateObject("Again");
    // Building the screens again stands for a new menu visit. The absence is counted from the
    // visit made in SetUp: three days, or 72 hours.
    auto& again = UI::BuildMenuSocial(*app, root);
    Step();
    const auto& away = again.TimeAway();
    const float perHour = app->Leagues()->League(Season().LeagueIndex).UsersTrophiesByOfflineHour;
    // The hourly gain is multiplied first and cut to a whole number last. At 0.5 an hour, 72 hours
    // give 36.
    EXPECT_EQ(away.LeagueGain, static_cast<int>(72.0f * perHour));
    EXPECT_EQ(Season().Users[0]->LeagueValue, before + away.LeagueGain);
    const auto& users = app->UsersContent().Users;
    const int steps = static_cast<int>(72.0f / users.GlobalLeaderboardScoreChangeTimeHours);
    // The number of steps is capped at 50 however long the absence. One step every hour would give
    // 72, and 50 are made.
    EXPECT_EQ(away.BoardSteps, std::min(steps, 50));
    const auto [low, high] = users.GlobalLeaderboardScoreChangeValue;
    for (const auto& u : Save().UsersData) {
        // Each step moves a score by something from low to high, so the total lies between that
        // many times low and that many times high.
        const int moved = u->LeaderboardValue - board[u->Nickname.value_or("")];
        EXPECT_GE(moved, away.BoardSteps * low) << *u->Nickname;
        EXPECT_LE(moved, away.BoardSteps * high) << *u->Nickname;
    }
    EXPECT_EQ(Save().LastOnlineTime, clock);

    // A visit with the clock set back a day moves nobody.
    const int after = Season().Users[0]->LeagueValue;
    clock.Ticks -= 86'400LL * DateTime::TicksPerSecond;
    auto& back = UI::BuildMenuSocial(*app, app->World.ActiveScene().CreateObject("Back"));
    Step();
    // A negative absence counts as none, so nobody loses points when the clock goes back.
    EXPECT_EQ(back.TimeAway().LeagueGain, 0);
    EXPECT_EQ(back.TimeAway().BoardSteps, 0);
    EXPECT_EQ(Season().Users[0]->LeagueValue, after);
    EXPECT_GE(back.SecondsLeft(), 0.0);
}

TEST_F(SocialScreensTest, TheRatingScreenHighlightsThePlayerInBothTabs) {
    LadderOfOpponents();
    // The 21 opponents from 120 down to 40 stand above 37, and the next one has 36.
    Trophies(37.0f); // between 40 and 36: place 22
    ASSERT_FALSE(Save().IsLeagueTipPopupShowed);
    rating->EnableCanvas(true);
    Step();
    ASSERT_TRUE(rating->Tip->IsActive()) << "the first visit explains the league";
    EXPECT_TRUE(Save().IsLeagueTipPopupShowed);
    rating->Tip->GetButton(Core::PopupResults::Closed)->OnClick.Raise();
    // Gives the tip time to finish closing before its state is read.
    Step(60);
    EXPECT_FALSE(rating->Tip->IsActive());
    auto& league = *rating->League;
    EXPECT_EQ(league.PlayerPlace(), 22);
    ASSERT_EQ(league.Places().size(), 30u);
    const int row = league.Window().PlayerRow();
    // Must hold before the value is used as an index, since a negative row would turn into a huge
    // one in the cast.
    ASSERT_GE(row, 0);
    EXPECT_EQ(league.Window().Rows()[static_cast<std::size_t>(row)].BoardPositionNumber, 22);
    EXPECT_NE(league.TimeLeft().Text().find("Season ends in"), std::string::npos);
    // Paged to the top, the player is pinned to the window's last row.
    league.Scroll(-100);
    // A scroll far beyond the top stops at the first row.
    EXPECT_EQ(league.FirstVisible(), 0);
    EXPECT_TRUE(league.Window().PlayerPinned());
    EXPECT_EQ(league.Window().PlayerRow(), UI::BoardWindow::VisibleRows - 1);
    EXPECT_TRUE(league.Window().Rows()[0].Arrow->IsActiveSelf()) << "place 1 is in the promotion zone";

    rating->SelectTab(*rating->GlobalTab);
    Step();
    auto& global = *rating->Global;
    EXPECT_TRUE(global.IsActive());
    EXPECT_FALSE(league.IsActive());
    // UsersData does not contain the player, so last place is one more than its size.
    EXPECT_EQ(global.PlayerPlace(), static_cast<int>(Save().UsersData.size()) + 1) << "a new player is last";
    ASSERT_GE(global.Window().PlayerRow(), 0);
    // Each board tells what its numbers count: league trophies, or enemies defeated.
    for (const auto& r : league.Window().Rows())
        EXPECT_EQ(r.ScoreIcon->Sprite, Core::CurrencyIconName(Core::Currencies::Trophy));
    for (const auto& r : global.Window().Rows())
        EXPECT_EQ(r.ScoreIcon->Sprite, UI::SocialLook::EnemiesDefeatedIcon);

    // Back on the league tab the tip stays closed; the shield opens it again.
    rating->SelectTab(*rating->LeagueTab);
    Step();
    EXPECT_FALSE(rating->Tip->IsActive());
    league.LeagueIcon().OnClick.Raise();
    EXPECT_TRUE(rating->Tip->IsActive());
}

} // namespace
