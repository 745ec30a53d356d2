// The opponent search's choice of the bot's face and the roll shown before it.
#include "game/social/OpponentSearch.h"

#include "SocialFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace SocialTest;
using namespace Game;
using Social::UserColor;

// Avatars 0..3 are blue, 4..7 green; the player wears avatar 0 (blue).
struct Search {
    // The colour table must cover the avatars used by both the player and the candidates, because
    // the search compares their colour families.
    Search() {
        for (int a = 0; a < 8; ++a)
            colors.AvatarColors[a] = a < 4 ? UserColor::Blue : UserColor::Green;
        save.PlayerData->AvatarIndex = 0;
    }
    // Users of another colour family with these scores, in board order.
    void Candidates(std::initializer_list<int> scores) {
        // Avatar 5 is green while the player is blue, so each of these users may be chosen. Calls
        // append, which lets a test mix in other users between them and keep the board order.
        for (const int s : scores)
            save.UsersData.push_back(User("c" + std::to_string(s), 0, s, 5));
    }
    // Repeats the search with seeds 1 to the given count and gathers the names chosen. With enough
    // seeds each member of the window turns up, so the set shows the window itself; the seeds are
    // fixed, so the result is the same on each run.
    std::set<std::string> Chosen(int seeds) {
        std::set<std::string> names;
        for (int seed = 1; seed <= seeds; ++seed) {
            Engine::Random random(static_cast<std::uint64_t>(seed));
            if (const auto r = Social::ChooseOpponent(save, colors, settings, random))
                names.insert(*r->Opponent->Nickname);
        }
        return names;
    }
    SaveData save{Start};
    Social::UserColorsSettingsSO colors;
    Social::OpponentSearchSettings settings;
};

TEST(OpponentSearchTest, TheWindowLiesAroundTheFirstCandidateBelowThePlayer) {
    // The window reaches offset places to either side of the first candidate below the player and
    // is cut at the ends of the board. For 450 with offset 1 that candidate is c400 at index 1, so
    // indices 0 to 2 are open; for 900 it is c500 at index 0, and -1 to 1 shrinks to 0 to 1.
    const struct {
        int playerScore;
        int offset;
        std::set<std::string> window;
    } cases[] = {
        {350, 3, {"c500", "c400", "c300", "c200", "c100"}},
        {350, 0, {"c300"}},
        {450, 1, {"c500", "c400", "c300"}},
        {50, 1, {"c200", "c100"}}, // below everyone: the last o + 1
        {50, 3, {"c400", "c300", "c200", "c100"}},
        {900, 1, {"c500", "c400"}},
    };
    for (const auto& c : cases) {
        Search s;
        s.Candidates({500, 400, 300, 200, 100});
        s.save.PlayerData->LeaderboardValue = c.playerScore;
        s.settings.LeaderboardSearchOpponentPositionOffset = c.offset;
        EXPECT_EQ(s.Chosen(200), c.window) << c.playerScore << " o=" << c.offset;
    }
}

TEST(OpponentSearchTest, TheChoiceIsStoredAsTheBotUserAndTheRollEndsOnIt) {
    // The player is below all seven candidates and the offset keeps its default, so the window is
    // the last four entries, c200 to c20.
    Search s;
    s.Candidates({500, 400, 300, 200, 100, 50, 20});
    s.save.PlayerData->LeaderboardValue = 10; // window: the last 4
    s.settings.SwapUsersMinCount = 10;
    Engine::Random random(42);
    const auto r = Social::ChooseOpponent(s.save, s.colors, s.settings, random);
    ASSERT_TRUE(r);
    // These are shared pointers, so the comparison asks for the very user on the board and not for
    // an equal copy.
    EXPECT_EQ(s.save.BotUser, r->Opponent);
    EXPECT_TRUE(std::find(s.save.UsersData.begin(), s.save.UsersData.end(), r->Opponent) !=
                s.save.UsersData.end());
    ASSERT_EQ(r->Roll.size(), 10u);
    EXPECT_EQ(r->Roll.back(), r->Opponent);
    // The last four are the shuffled window, each once.
    std::set<std::string> tail;
    // A roll of ten with a window of four leaves six filler entries, so the window sits at indices
    // 6 to 9. Four distinct names in four slots prove that none is repeated.
    for (std::size_t i = 6; i < 10; ++i)
        tail.insert(*r->Roll[i]->Nickname);
    EXPECT_EQ(tail, (std::set<std::string>{"c200", "c100", "c50", "c20"}));

    // An equal save and a fresh generator with the same seed must give the same roll. Names are
    // compared because the two saves own different user objects.
    Engine::Random again(42);
    Search t;
    t.Candidates({500, 400, 300, 200, 100, 50, 20});
    t.save.PlayerData->LeaderboardValue = 10;
    t.settings.SwapUsersMinCount = 10;
    const auto same = Social::ChooseOpponent(t.save, t.colors, t.settings, again);
    ASSERT_TRUE(same);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(*same->Roll[i]->Nickname, *r->Roll[i]->Nickname) << i;
}

TEST(OpponentSearchTest, AUserOfThePlayersColourIsNeverChosenNorShown) {
    Search s;
    // Avatars 2 and 3 belong to the player's blue family. These users stand between the green ones
    // on the board, so a window counted over the raw list would take them in.
    s.save.UsersData.push_back(User("blue450", 0, 450, 2));
    s.Candidates({400});
    s.save.UsersData.push_back(User("blue350", 0, 350, 3));
    s.Candidates({300, 200});
    s.save.PlayerData->LeaderboardValue = 340;
    // Twelve entries are more than the three green users can fill once, so the filler is put to
    // the test as well as the choice.
    s.settings.SwapUsersMinCount = 12;
    for (int seed = 1; seed <= 100; ++seed) {
        Engine::Random random(static_cast<std::uint64_t>(seed));
        const auto r = Social::ChooseOpponent(s.save, s.colors, s.settings, random);
        ASSERT_TRUE(r);
        for (const auto& u : r->Roll)
            EXPECT_EQ(u->Nickname->rfind("blue", 0), std::string::npos) << *u->Nickname;
    }
}

TEST(OpponentSearchTest, WithoutAnyCandidateNothingIsChosenAndTheBotUserStays) {
    Search s;
    s.save.UsersData.push_back(User("blue1", 0, 100, 1));
    s.save.UsersData.push_back(User("blue2", 0, 50, 2));
    // A bot user is set beforehand so that a failed search can be seen to leave it alone.
    s.save.BotUser = s.save.UsersData[1];
    Engine::Random random(1);
    EXPECT_FALSE(Social::ChooseOpponent(s.save, s.colors, s.settings, random));
    EXPECT_EQ(s.save.BotUser, s.save.UsersData[1]);

    // An empty board must end the same way as one that holds only users of the player's colour.
    s.save.UsersData.clear();
    EXPECT_FALSE(Social::ChooseOpponent(s.save, s.colors, s.settings, random));
}

} // namespace
