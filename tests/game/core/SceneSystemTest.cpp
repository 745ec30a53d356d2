/*
 * Drives scene switches frame by frame and checks how they work together with the load screen. In
 * the usual path a switch shows a screen, loads once it covers everything, waits for registered
 * initialization, announces the scene ready and uncovers. The tests vary one part of this at a
 * time, such as a second request, a slow load or a missing screen manager; the last ones show load
 * screens without a switch. Subscriptions are held in locals because dropping one ends it.
 */
#include "AppFixture.h"
#include "game/core/Initialization.h"

namespace {

using namespace CoreTests;
using namespace Game::Core;

// Each test begins with a fresh app already in the main menu. `scenes` points into that app and is
// valid only as long as the app is.
class SceneSystemTest : public AppFixture {
protected:
    void SetUp() override {
        Make();
        StartToMenu();
        scenes = &app->Scenes();
    }
    SceneSystem* scenes = nullptr;
};

TEST_F(SceneSystemTest, SwitchCoversLoadsAnnouncesReadyThenUncoversOnRealTime) {
    // Frozen game time must not hold a switch up.
    app->Timing().FreezeTime();
    // The handlers record the screen's state at the moment of each event, which a check after the
    // switch could no longer see.
    std::vector<std::string> events;
    Engine::SubscriptionSet subs;
    subs.Add(scenes->OnSceneStartLoading.Subscribe([&] {
        events.push_back("start:" + std::string(LoadScreenManager::GetActiveScreenState(app->World) ==
                                                        LoadScreenState::Active
                                                    ? "covered"
                                                    : "not covered"));
    }));
    subs.Add(app->Events.OnLevelSceneStartLoading.Subscribe([&] { events.push_back("level loading"); }));
    subs.Add(scenes->OnSceneFullReady.Subscribe([&] {
        events.push_back(std::string("ready:") + SceneTypesName(scenes->CurrentSceneType()) + ":" +
                         (LoadScreenManager::GetActiveScreenState(app->World) == LoadScreenState::Hiding
                              ? "hiding"
                              : "other"));
    }));
    // Shows the screen at once, but the load waits for full cover, so the scene type read right
    // after this call is still the old one.
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut);
    EXPECT_TRUE(LoadScreenManager::IsActive(app->World));
    EXPECT_EQ(scenes->CurrentSceneType(), SceneTypes::MainMenu) << "the type changes when the load completes";
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
        ++frames;
        return InScene("GameScene");
    }));
    EXPECT_EQ(events,
              (std::vector<std::string>{"start:covered", "level loading", "ready:LevelScene:hiding"}));
    EXPECT_EQ(scenes->TotalSceneLoadProgress(), 1.0f);
    // 0.5 s in, a frame, the load, the initialization frame, 0.5 s out: about 1.05 s at 120 frames a second.
    EXPECT_GT(frames, 120);
    EXPECT_LT(frames, 140);
    EXPECT_EQ(app->Time.TimeScale(), 0.0f);
    EXPECT_NE(app->CurrentBattle(), nullptr);
}

// The first switch goes from menu to menu and must not count; only the one that leaves the battle
// does.
TEST_F(SceneSystemTest, MainMenuReturnIsAnnouncedOnlyWhenLeavingTheBattle) {
    int returns = 0;
    auto sub = app->Events.OnMainMenuReturn.Subscribe([&] { ++returns; });
    scenes->LoadSceneSwitch(SceneSystem::MAIN_MENU_SCENE, SceneTypes::MainMenu, LoadScreens::FadeInOut);
    ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu") && scenes->ActiveScene.Handle != 0; }));
    EXPECT_EQ(returns, 0);
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut);
    ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
    scenes->LoadSceneSwitch(SceneSystem::MAIN_MENU_SCENE, SceneTypes::MainMenu, LoadScreens::FadeInOut);
    ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu"); }));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(scenes->PreviousScene.Name, "GameScene");
}

TEST_F(SceneSystemTest, SecondSwitchWhileShowingJoinsTheScreenAndIsRefusedAsBusy) {
    scenes->VerboseLogs = true;
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut);
    LoadScreen* first = LoadScreenManager::GetActiveScreen(app->World);
    // Five frames into a 0.5 s fade the screen is still coming up. The second request joins it
    // rather than opening another, and is then turned down, so GameScene wins.
    Step(5);
    scenes->LoadSceneSwitch(SceneSystem::MAIN_MENU_SCENE, SceneTypes::MainMenu, LoadScreens::FadeInOut);
    EXPECT_EQ(LoadScreenManager::GetActiveScreen(app->World), first) << "no second screen";
    ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
    EXPECT_TRUE(Logged("Scene is already loading or scripts is not initialized yet!"));
    // One more second gives a wrongly queued menu switch time to show itself.
    Step(120);
    EXPECT_EQ(app->ActiveSceneName(), "GameScene");
}

TEST_F(SceneSystemTest, SwitchWhileFullyCoveredLoadsAtOnce) {
    LoadScreenManager::ShowLoadScreen(app->World, LoadScreens::FadeInOut, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] { return LoadScreenManager::GetActiveScreenState(app->World) == LoadScreenState::Active; }));
    bool started = false;
    auto sub = scenes->OnSceneStartLoading.Subscribe([&] { started = true; });
    // No frame runs between this call and the check, so the load has to start inside the call.
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut);
    EXPECT_TRUE(started);
}

TEST_F(SceneSystemTest, ExitScreenOfAnotherTypeTakesOverWithoutAGap) {
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut,
                            LoadScreens::BlackInOutFast);
    bool sawSwap = false;
    // The fade covers and BlackInOutFast uncovers. The swap happens in the middle of the switch,
    // so the active screen is looked at on every frame; it can be null once uncovering is done.
    ASSERT_TRUE(RunUntil([&] {
        if (auto* s = LoadScreenManager::GetActiveScreen(app->World))
            if (s->Type() == LoadScreens::BlackInOutFast)
                sawSwap = true;
        return InScene("GameScene");
    }));
    EXPECT_TRUE(sawSwap);
}

TEST_F(SceneSystemTest, AsyncSwitchPollsTheLoadOncePerFrame) {
    app->World.AsyncLoadFrames = 5;
    scenes->AsyncLoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene);
    std::vector<float> progress;
    ASSERT_TRUE(RunUntil([&] {
        // Progress is sampled only while loading, so the final 1.0 doesn't show up. With 5 load
        // frames each step is 1/5 = 0.2.
        if (scenes->IsSceneLoading())
            progress.push_back(scenes->TotalSceneLoadProgress());
        return InScene("GameScene");
    }));
    // At the request, then once per frame the average the platform reported by then.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f}));
}

// Stands for a script whose progress the test sets by hand. The registry reads the value when
// asked, so changes made after AddInitProc still count.
struct Script : IInitializable {
    float Progress = 0.0f;
    float GetInitProgress() const override { return Progress; }
};

TEST_F(SceneSystemTest, InitializationRegistryHoldsTheScreenUntilDone) {
    Initialization& init = Initialization::CreateOrGetCurrent(app->World);
    // A registry that has had no script reports 0, yet one whose scripts have been removed is
    // done, as the end of this test shows.
    EXPECT_EQ(init.GetInitProgress(), 0.0f);
    Script a, b;
    init.AddInitProc(a);
    init.AddInitProc(a);
    EXPECT_TRUE(Logged("script is already added to initialization current!"));
    init.AddInitProc(b);
    a.Progress = 0.5f;
    b.Progress = 1.0f;
    // (0.5 + 1.0) / 2 = 0.75. Had the second add of `a` counted, it would be 2.0 / 3, about 0.67.
    EXPECT_FLOAT_EQ(init.GetInitProgress(), 0.75f);

    // A registry of the kept-alive scene survives the load; the switch waits for it.
    init.Object().DontDestroyOnLoad();
    bool ready = false;
    auto sub = scenes->OnSceneFullReady.Subscribe([&] { ready = true; });
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut);
    // 400 frames are about 3.3 s, far more than the 1.05 s of a plain switch, so a screen still up
    // is being held by the scripts.
    Step(400);
    EXPECT_FALSE(ready);
    EXPECT_EQ(LoadScreenManager::GetActiveScreenState(app->World), LoadScreenState::Active);
    // Removing a script releases its hold whatever its progress; `a` is still at 0.5.
    init.RemoveInitProc(a);
    init.RemoveInitProc(b);
    init.RemoveInitProc(b);
    EXPECT_TRUE(Logged("script isn't added to initialization current!"));
    EXPECT_TRUE(init.IsDone());
    ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
    EXPECT_TRUE(ready);
}

TEST_F(SceneSystemTest, WithoutALoadScreenManagerTheSwitchStillLoads) {
    LoadScreenManager* manager = app->LoadScreens();
    ASSERT_NE(manager, nullptr);
    // The step after Destroy lets the removal take effect; from then on the switch has no screen
    // to wait for and its callback runs right away.
    manager->Object().Destroy();
    Step();
    EXPECT_EQ(app->LoadScreens(), nullptr);
    scenes->LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene, LoadScreens::FadeInOut);
    EXPECT_TRUE(Logged("LoadScreenManager doesn't exist, can't perform show. Callback was executed"));
    ASSERT_TRUE(RunUntil([&] { return app->ActiveSceneName() == "GameScene" && !scenes->IsBusy(); }));
}

TEST_F(SceneSystemTest, UnknownScreenTypeFallsBackToTheFirstWithTheError) {
    auto* manager = app->LoadScreens();
    // `auto` makes a copy, so the manager's own list changes only through SetTemplates.
    auto templates = manager->Templates();
    templates.erase(templates.begin() + 2); // ImageFillInOut
    manager->SetTemplates(templates);
    LoadScreen* shown = LoadScreenManager::ShowLoadScreen(app->World, LoadScreens::ImageFillInOut, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Type(), LoadScreens::FadeInOut);
    EXPECT_TRUE(
        Logged("There is no ImageFillInOut in array of loadScreensData!\nPicked up FadeInOut screen."));
    LoadScreen* made = LoadScreenManager::CreateLoadScreen(app->World, LoadScreens::ImageFillInOut);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(Logged("Didn't find ImageFillInOut load screen so took FadeInOut"));
}

TEST_F(SceneSystemTest, FadeAlreadyCoveringShowsAgainInOneFrame) {
    LoadScreen* s = LoadScreenManager::CreateLoadScreen(app->World, LoadScreens::FadeInOut);
    ASSERT_NE(s, nullptr);
    s->ShowScreenImmediately();
    EXPECT_EQ(s->CastTo<FadeInOutLoadScreen>()->Alpha(), 1.0f);
    s->HideScreenImmediately();
    s->ShowScreenImmediately();
    bool shown = false;
    // The screen already covers everything, so there is nothing to fade, but the callback still
    // comes on the next frame and not from inside the call.
    s->ShowScreen([&] { shown = true; });
    EXPECT_FALSE(shown);
    Step();
    EXPECT_TRUE(shown);
    EXPECT_EQ(s->CurrentState(), LoadScreenState::Active);
    EXPECT_EQ(s->CastTo<CutoutLoadScreen>(), nullptr);
    EXPECT_TRUE(Logged("Can't cast FadeInOut load screen to the asked kind"));
}

// Each round must end with no active screen, because a request made while one is showing would
// join it instead of bringing up the next type.
TEST_F(SceneSystemTest, EveryScreenKindCoversAndUncovers) {
    for (LoadScreens type : {LoadScreens::FadeInOut, LoadScreens::BlackInOutFast, LoadScreens::ImageFillInOut,
                             LoadScreens::BackgroundFillInOut}) {
        bool shown = false, hidden = false;
        LoadScreen* s = LoadScreenManager::ShowLoadScreen(app->World, type, [&] { shown = true; });
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->CurrentState(), LoadScreenState::Showing) << LoadScreensName(type);
        ASSERT_TRUE(RunUntil([&] { return shown; }, 5.0f)) << LoadScreensName(type);
        EXPECT_EQ(s->CurrentState(), LoadScreenState::Active);
        LoadScreenManager::HideLoadScreen(
            app->World, [&] { hidden = true; }, LoadScreens::None);
        ASSERT_TRUE(RunUntil([&] { return hidden; }, 5.0f)) << LoadScreensName(type);
        EXPECT_FALSE(LoadScreenManager::IsActive(app->World));
        EXPECT_EQ(LoadScreenManager::GetActiveScreen(app->World), nullptr);
    }
}

} // namespace
