/*
 * Checks how an application comes up, from the first frame of the loader to the main menu, and how
 * a save is prepared for the leaderboard. The first group drives a whole application through the
 * fixture: Make builds it, Start begins the loader, and each Step is one frame. The second group
 * needs no application; it calls SetupLeaderboard on a SaveData directly, with a seeded random
 * source and a fixed time.
 */
#include "game/core/AppStart.h"

#include "AppFixture.h"
#include "game/meta/SaveData.h"
#include "game/social/UsersConfigSO.h"

#include <regex>

namespace {

using namespace CoreTests;
using namespace Game;
using namespace Game::Core;

class AppStartTest : public AppFixture {};

TEST_F(AppStartTest, StartSequenceChecksTheSaveMakesTheCurrencyOwnerAndSetsTheFramePolicy) {
    Make();
    EXPECT_FALSE(app->HasSave());
    app->Start();
    EXPECT_FALSE(app->HasCash()) << "the sequence runs when the loader starts, on the first frame";
    Step();
    EXPECT_TRUE(app->HasSave());
    EXPECT_TRUE(app->HasCash());
    EXPECT_EQ(app->Save().Data().GameVersion, "1.2.0");
    EXPECT_EQ(app->VSyncCount, 0);
    EXPECT_EQ(app->TargetFrameRate, 120);
    EXPECT_FALSE(log.IsDebugEnabled());
    // The long-lived systems are up and kept alive.
    for (Engine::Component* c : std::initializer_list<Engine::Component*>{
             app->World.CachedInstance<SceneSystem>(), app->World.CachedInstance<LoadScreenManager>(),
             app->World.CachedInstance<TimeManager>(), app->World.CachedInstance<UIManager>()}) {
        ASSERT_NE(c, nullptr);
        // Compares addresses: the object has to live in the persistent scene itself, which is what
        // lets it outlast the loader.
        EXPECT_EQ(&c->Object().GetScene(), &app->World.PersistentScene());
    }
}

// Records when it comes to life.
struct System : Engine::Component {
    System(std::vector<std::string>& order, std::string name) : Order(order), Name(std::move(name)) {}
    void Awake() override { Order.push_back(Name); }
    std::vector<std::string>& Order;
    std::string Name;
};

TEST_F(AppStartTest, SystemsComeToLifeInHolderOrderAndLeaveTheHolder) {
    Make();
    std::vector<std::string> order;
    Engine::GameObject* holder = nullptr;
    // Registered before Start so that the loader scene is this small one, with three recording
    // systems under a holder.
    app->World.RegisterScene("_Loader", [&](Engine::Scene& s) {
        auto& start = s.CreateObject("AppStart").AddComponent<AppStart>();
        holder = &s.CreateObject("Systems");
        // Switched off before the children are added, so that none of them wakes while the scene
        // is being built. The order list is still empty after Start and fills during the first
        // step.
        holder->SetActive(false);
        for (const char* name : {"A", "B", "C"})
            holder->CreateChild(name).AddComponent<System>(order, name);
        start.SystemsRoot = holder;
        // Far longer than the single frame stepped here, so the splash is still waiting when the
        // holder is examined.
        start.SplashScreenDurationTime = 100.0f;
    });
    app->Start();
    EXPECT_TRUE(order.empty());
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    // The systems were moved out of the holder, not merely switched on inside it.
    EXPECT_EQ(holder->ChildCount(), 0u);
}

TEST_F(AppStartTest, FirstSceneIsAskedForOneFramePlusTheSplashOfRealTimeWhateverTheTimeScale) {
    // A scale of 0 stops game time altogether, so a splash counted in scaled time would never end,
    // and at 0.25 it would take four times as long.
    for (float scale : {1.0f, 0.25f, 0.0f}) {
        Make(Settings(0.5f));
        app->Time.SetTimeScale(scale);
        app->Start();
        int frames = 0;
        // The cap ends the loop if no load screen ever appears; the frame count below then fails
        // instead of the test hanging.
        while (!LoadScreenManager::IsActive(app->World) && frames < 1000) {
            Step();
            ++frames;
        }
        // Frame 1 runs the sequence, frame 2 is the one-frame wait, then 0.5 s (60 frames) of real time.
        EXPECT_EQ(frames, 62) << "scale " << scale;
        // Ends this application before the next pass builds another over the same folder.
        app.reset();
    }
}

TEST_F(AppStartTest, ReachesTheMainMenuBehindTheFadeScreen) {
    Make();
    bool sawFade = false;
    app->Start();
    ASSERT_TRUE(RunUntil([&] {
        // The fade is gone again by the time the menu is ready, so it has to be noticed along the
        // way. Once set, sawFade stays set, and the screen may be null on frames without one.
        if (auto* s = LoadScreenManager::GetActiveScreen(app->World))
            sawFade = sawFade || s->Type() == LoadScreens::FadeInOut;
        return InScene("MainMenu");
    }));
    EXPECT_TRUE(sawFade);
    EXPECT_EQ(app->Scenes().CurrentSceneType(), SceneTypes::MainMenu);
    ASSERT_NE(app->UI().ActiveCanvas(), nullptr);
    EXPECT_EQ(app->UI().ActiveCanvas()->Object().Name, "MainMenuCanvas");
    EXPECT_EQ(app->Canvas.Find("Splash"), nullptr) << "the splash went with the loader";
}

TEST_F(AppStartTest, FocusLossWritesTheSave) {
    Make();
    StartToMenu();
    app->Save().Data().WinStreak = 7;
    app->OnApplicationFocus(false);
    // A second save system over the same folder reads what is on disk, so the 7 has to have passed
    // through the file and not through the live object.
    SaveSystem reread(log, Settings().Save);
    EXPECT_EQ(reread.Data().WinStreak, 7);
}

// The leaderboard part of the save as the start prepares it.
class LeaderboardSetupTest : public ::testing::Test {
protected:
    // A fixed seed makes the random choices repeat from run to run.
    Engine::Random random{3};
    const Social::UsersConfigSO* users = &Content().Users->Users;
    DateTime now{638'686'079'980'000'000, DateTimeKind::Local};
};

TEST_F(LeaderboardSetupTest, FreshSaveGetsUsersPlayerBotAndLeague) {
    SaveData save(now);
    Social::SetupLeaderboard(save, *users, random, now);
    ASSERT_EQ(save.UsersData.size(), users->FakeUsers.size());
    EXPECT_EQ(save.UsersData[0]->Nickname, users->FakeUsers[0].Nickname);
    EXPECT_NE(save.UsersData[0].get(), nullptr);
    ASSERT_TRUE(save.PlayerData && save.PlayerData->Nickname);
    // Seven digits from 1 to 9, with zero never used, after the word "Player" and a space.
    EXPECT_TRUE(std::regex_match(*save.PlayerData->Nickname, std::regex("Player [1-9]{7}")));
    EXPECT_EQ(save.PlayerData->AvatarIndex, 3);
    EXPECT_EQ(save.PlayerData->LeaderboardValue, 0);
    // Compares the pointers, not the contents: the bot shares one record with the last entry of
    // UsersData.
    EXPECT_EQ(save.BotUser, save.UsersData.back()) << "the bot's face is the last user itself";
    ASSERT_TRUE(save.LeagueSaveData);
    EXPECT_EQ(save.LeagueSaveData->LeagueIndex, 0);
    EXPECT_EQ(save.LeagueSaveData->StartTime, now);
    ASSERT_EQ(save.LeagueSaveData->Users.size(), 29u);
    for (const auto& u : save.LeagueSaveData->Users)
        EXPECT_EQ(u->LeagueValue, 0);
}

TEST_F(LeaderboardSetupTest, WhatIsThereIsKeptAndAnEmptyNicknameGetsAFreshProfile) {
    struct Case {
        const char* Name;
        std::optional<std::string> Nickname;
        bool NewPlayer;
    };
    // An empty nickname and a missing one are treated alike, as no usable profile; a named player
    // keeps the record.
    for (const Case& c : {Case{"named", std::string("Me"), false}, Case{"empty", std::string(""), true},
                          Case{"absent", std::nullopt, true}}) {
        SaveData save(now);
        auto own = std::make_shared<UserData>();
        own->Nickname = "Mine";
        // One user that does not come from the configured list: the size staying at 1 shows that a
        // list with something in it is not refilled.
        save.UsersData = {own};
        save.PlayerData->Nickname = c.Nickname;
        // Level 9 and 40 experience differ from a new profile's 1 and 0, so anything carried over
        // would show.
        save.PlayerData->Level = 9;
        save.PlayerData->LevelXp = 40;
        auto bot = std::make_shared<UserData>();
        save.BotUser = bot;
        auto league = std::make_shared<SocialsPack::LeagueSaveData>();
        league->LeagueIndex = 4;
        save.LeagueSaveData = league;
        // Holding the old record keeps it alive, so a new profile cannot land on the same address
        // and the pointer comparisons below are reliable.
        auto player = save.PlayerData;

        Social::SetupLeaderboard(save, *users, random, now);
        EXPECT_EQ(save.UsersData.size(), 1u) << c.Name;
        EXPECT_EQ(save.BotUser, bot) << c.Name;
        EXPECT_EQ(save.LeagueSaveData, league) << c.Name;
        if (c.NewPlayer) {
            EXPECT_NE(save.PlayerData, player) << c.Name;
            EXPECT_EQ(save.PlayerData->Level, 1) << c.Name << ": nothing of the old record is carried over";
            EXPECT_EQ(save.PlayerData->LevelXp, 0) << c.Name;
        } else {
            EXPECT_EQ(save.PlayerData, player) << c.Name;
        }
    }
}

// The bot is taken from the end of the user list, so an empty list gives none. The league is still
// created, just without users.
TEST_F(LeaderboardSetupTest, NoConfiguredUsersLeavesTheBotUnset) {
    Social::UsersConfigSO none;
    SaveData save(now);
    Social::SetupLeaderboard(save, none, random, now);
    EXPECT_TRUE(save.UsersData.empty());
    EXPECT_EQ(save.BotUser, nullptr);
    ASSERT_TRUE(save.LeagueSaveData);
    EXPECT_TRUE(save.LeagueSaveData->Users.empty());
}

} // namespace
