/*
 * Brings the whole app to its main menu and checks what the player meets there: the order of the
 * popups, the state of the bar's buttons, the season countdown and the ways into a battle. Popup
 * openings and league steps go into one `events` list, so most checks on order compare that list.
 * A held league popup stays open until the test calls Close, which runs the callback the menu
 * handed over and lets its sequence go on. The fixture's league flags are copied when the league
 * is made, so they must be set before the menu opens.
 */
#include "MenuFixture.h"
#include "game/core/SceneSystem.h"
#include "game/core/Scenes.h"
#include "game/shop/CashManager.h"
#include "game/ui/menu/BottomBar.h"
#include "game/ui/menu/PlayerDataPanel.h"
#include "game/ui/menu/SimpleTipPopup.h"
#include "game/ui/menu/UnlockedFeaturePopup.h"
#include "game/ui/social/SearchOpponentWindow.h"

namespace {

using namespace MenuTests;

class MainMenuTest : public MenuFixture {};

float Soft(App& app) {
    return app.Cash().GetAmount(Currencies::SoftCurrency);
}

TEST_F(MainMenuTest, FirstVisitShowsLeagueThenLevelUpThenTheAnnouncementAndOpensTheButtonAfterTheFly) {
    // Back from a first match: 250 experience is level 3; nothing rewarded yet; the collection still closed.
    OpenMenu(MenuSettings(true), [](SaveData& s) {
        s.Currencies[Currencies::Exp] = 250.0f;
        s.AnalyticsData->GamesPlayedCount = 1;
    });
    UI::MainMenuCanvas& menu = Menu();
    // Read while the league popup still holds the sequence back, so the level reward can be
    // measured as a difference.
    const float softBefore = Soft(*app);
    ASSERT_EQ(events, std::vector<std::string>{"after match"});
    Wait(2.0f);
    // Nothing else comes while the league popup is open.
    EXPECT_EQ(events, std::vector<std::string>{"after match"});
    EXPECT_EQ(Soft(*app), softBefore);

    league->Close();
    Step(2);
    ASSERT_EQ(events, (std::vector<std::string>{"after match", "LevelUpPopup"}));
    auto* levelUp = menu.Popups().GetPopup<UI::LevelUpPopup>();
    EXPECT_EQ(levelUp->LevelText().Text(), "Level 3");
    // Paid at once and written to the file with the rewarded level.
    EXPECT_EQ(Soft(*app), softBefore + 125.0f);
    // SavedFile loads the save again instead of looking at the one in memory. The level is already
    // stored while its popup is still open.
    EXPECT_EQ(SavedFile()->LastRewardedLevel, 3);
    Wait(3.0f);
    EXPECT_EQ(events.size(), 2u);
    ASSERT_TRUE(levelUp->IsContinueShown());
    EXPECT_EQ(levelUp->RewardText().Text(), "125");
    EXPECT_EQ(levelUp->RewardNameText().Text(), "Coins");
    TapOn(levelUp->ContinueButton());

    // Then the announcement, behind the input blocker, after its short pause.
    EXPECT_TRUE(menu.IsInputBlocked());
    Wait(UI::MainMenuCanvas::FeaturePopupDelay + 0.3f);
    // The log holds the name of each popup's canvas element, so the spelling here has to match
    // that name exactly.
    ASSERT_EQ(events,
              (std::vector<std::string>{"after match", "LevelUpPopup", "ButtomBarUnlockedFeaturePopup"}));
    UI::ButtomBarUnlockedFeaturePopup& unlock = menu.FeatureUnlocked();
    UI::BottomBarButton& collection = menu.BarButton(UI::MenuButton::Collection);
    EXPECT_FALSE(collection.Element().IsActiveSelf());
    TapOn(*unlock.GetButton(PopupResults::Accepted));
    ASSERT_TRUE(unlock.IsFlying());
    // The two waits bracket the flight: it is still going 1.2 s after the tap and over by about
    // 1.7 s. The button and the saved flag change at its end, not at the tap.
    Wait(1.2f);
    // Still flying: the button stays closed and the flag unset.
    EXPECT_TRUE(unlock.IsFlying());
    EXPECT_FALSE(collection.Element().IsActiveSelf());
    EXPECT_FALSE(app->Save().Data().CollectionUnlocked);
    Wait(0.5f);
    EXPECT_FALSE(unlock.IsFlying());
    EXPECT_EQ(unlock.FlyingCopy(), nullptr);
    EXPECT_TRUE(collection.Element().IsActiveSelf());
    EXPECT_TRUE(app->Save().Data().CollectionUnlocked);
    EXPECT_TRUE(SavedFile()->CollectionUnlocked);
    EXPECT_FALSE(menu.IsInputBlocked());
    // The open button now leads to its screen.
    TapOn(collection.Element());
    EXPECT_EQ(menu.ActiveState(), menu.ScreenOf(UI::MenuButton::Collection));
}

TEST_F(MainMenuTest, ASeasonOverAtTheStartShowsItsEndFirstAndTheRestWaits) {
    // Has to come before OpenMenu, which makes the league and copies this into its `Finished`.
    seasonOverAtStart = true;
    OpenMenu(MenuSettings(true), [](SaveData& s) {
        s.CollectionUnlocked = true;
        s.Currencies[Currencies::Exp] = 100.0f;
    });
    EXPECT_EQ(events, std::vector<std::string>{"season end"});
    // Close clears `Finished` before it runs the callback, so the menu does not find the same
    // season over again. The level-up follows directly, with no after-match step between.
    league->Close();
    Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"season end", "LevelUpPopup"}));
}

TEST_F(MainMenuTest, ASeasonEndingInTheMenuShowsItsPopupWithinAFrameEveryTime) {
    // The league now calls back at once, which leaves the menu idle by the time a season ends.
    holdAfterMatch = false;
    OpenMenu(MenuSettings(true), [](SaveData& s) { s.CollectionUnlocked = true; });
    Wait(1.0f);
    ASSERT_EQ(events, std::vector<std::string>{"after match"});
    for (int season = 1; season <= 2; ++season) {
        league->Finished = true;
        Step(1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "season end"), season);
        // `Finished` stays true for these 61 steps, so a menu that acted on the bare flag would
        // open the popup again. The second round shows that closing makes it ready for the next
        // season.
        Wait(0.5f);
        EXPECT_EQ(std::count(events.begin(), events.end(), "season end"), season) << "shown once per end";
        league->Close();
        Step(2);
    }
}

TEST_F(MainMenuTest, LeavingTheMenuCancelsTheSequence) {
    // Level 2 waits behind the open league popup when the player leaves.
    OpenMenu(MenuSettings(true), [](SaveData& s) { s.Currencies[Currencies::Exp] = 100.0f; });
    ASSERT_EQ(events, std::vector<std::string>{"after match"});
    // Copied while the league still exists, so the menu's callback can be run late without
    // touching `league` after the menu has gone.
    std::function<void()> closeLater = league->Pending;
    app->Scenes().LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene);
    ASSERT_TRUE(RunUntil([&] { return InScene(SceneSystem::GAME_SCENE); }));
    // The battle scene's set-up drops the menu's canvases.
    ASSERT_TRUE(RunUntil([&] { return app->UI().GetCanvas<UI::MainMenuCanvas>() == nullptr; }, 1.0f));
    // The late callback must find its sequence cancelled: no level-up opens, and the rewarded
    // level stays 1 although 100 experience is enough for level 2.
    closeLater();
    Wait(1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"after match"});
    EXPECT_EQ(app->Save().Data().LastRewardedLevel, 1);
}

TEST_F(MainMenuTest, WithoutACollectionScreenNothingIsAnnouncedAndTheButtonStaysClosed) {
    // A match has been played, so the absent screen is the one thing that holds the announcement
    // back.
    OpenMenu(MenuSettings(false, false), [](SaveData& s) { s.AnalyticsData->GamesPlayedCount = 1; });
    Wait(2.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Menu().IsInputBlocked());
    EXPECT_FALSE(Menu().BarButton(UI::MenuButton::Collection).Element().IsActiveSelf());
    EXPECT_FALSE(app->Save().Data().CollectionUnlocked);
}

TEST_F(MainMenuTest, BeforeAnyMatchTheCollectionIsNotAnnouncedYet) {
    // A new player starts in this menu: nothing to collect before the first battle.
    OpenMenu(MenuSettings(false), [](SaveData& s) { s.AnalyticsData->GamesPlayedCount = 0; });
    // Waits a second past the announcement's delay, so an empty log means it was not merely still
    // to come.
    Wait(UI::MainMenuCanvas::FeaturePopupDelay + 1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Menu().IsInputBlocked());
    EXPECT_FALSE(app->Save().Data().CollectionUnlocked);
}

TEST_F(MainMenuTest, MenuStartResetsTimeAndStampsTheVisit) {
    Make(MenuSettings(false));
    // An old time of one tick, so the check below can pass only if the menu's start writes a new
    // one.
    app->Save().Data().LastOnlineTime = DateTime{1, DateTimeKind::Local};
    StartToMenu();
    Step(2);
    EXPECT_EQ(app->Save().Data().LastOnlineTime.Ticks, app->Now().Ticks);
}

TEST_F(MainMenuTest, ButtonsWithoutAScreenShowTheTipAndKeepTheScreen) {
    OpenMenu(MenuSettings(false), [](SaveData& s) { s.CollectionUnlocked = true; });
    UI::MainMenuCanvas& menu = Menu();
    ASSERT_EQ(menu.ActiveState(), menu.Battle);
    EXPECT_EQ(menu.Bar().Selected(), &menu.BarButton(UI::MenuButton::Battle));
    // Shop gets no screen from MenuSettings, which adds just Collection and Rating.
    for (UI::MenuButton b : {UI::MenuButton::Shop}) {
        TapOn(menu.BarButton(b).Element());
        EXPECT_TRUE(menu.Tip().IsShown());
        EXPECT_EQ(menu.Tip().Text(), "It will be opened later");
        EXPECT_EQ(menu.ActiveState(), menu.Battle);
        EXPECT_EQ(menu.Bar().Selected(), &menu.BarButton(UI::MenuButton::Battle));
    }
    // The tip goes by itself, on real time.
    Wait(3.0f);
    EXPECT_FALSE(menu.Tip().IsShown());

    TapOn(menu.BarButton(UI::MenuButton::Rating).Element());
    EXPECT_EQ(menu.ActiveState(), menu.ScreenOf(UI::MenuButton::Rating));
    EXPECT_EQ(menu.Bar().Selected(), &menu.BarButton(UI::MenuButton::Rating));
    Wait(0.5f);
    // The selected button grows over time, hence the wait before the sizes are compared.
    EXPECT_GT(menu.BarButton(UI::MenuButton::Rating).Size(), menu.BarButton(UI::MenuButton::Battle).Size());
    TapOn(menu.BarButton(UI::MenuButton::Battle).Element());
    EXPECT_EQ(menu.ActiveState(), menu.Battle);
}

TEST_F(MainMenuTest, TheClosedCollectionButtonSaysWhatOpensIt) {
    OpenMenu(MenuSettings(false, false));
    UI::MainMenuCanvas& menu = Menu();
    const auto& states = menu.Bar().ButtonStates();
    // States are keyed by the button's address. The closed look is an element of its own, and that
    // is what gets tapped, not the button.
    const auto it = states.find(&menu.BarButton(UI::MenuButton::Collection));
    ASSERT_NE(it, states.end());
    ASSERT_TRUE(it->second.ClosedButton->IsActiveSelf());
    TapOn(*it->second.ClosedButton);
    EXPECT_EQ(menu.Tip().Text(), "Finish a match to open your cards");
    EXPECT_EQ(menu.ActiveState(), menu.Battle);
}

TEST_F(MainMenuTest, PlayGoesThroughTheOpponentSearchWhenThereIsOne) {
    OpenMenu(MenuSettings(false, true, true), [](SaveData& s) { s.CollectionUnlocked = true; });
    TapOn(Menu().Battle->PlayButton());
    ASSERT_EQ(search->Shown, 1);
    // Nothing may load while the search is open; the battle starts when the test runs the callback
    // that Play handed to the search.
    Wait(1.0f);
    EXPECT_EQ(app->ActiveSceneName(), SceneSystem::MAIN_MENU_SCENE);
    search->OnFound();
    EXPECT_TRUE(RunUntil([&] { return InScene(SceneSystem::GAME_SCENE); }));
}

TEST_F(MainMenuTest, PlayWithoutASearchLoadsTheBattleAtOnce) {
    OpenMenu(MenuSettings(false), [](SaveData& s) { s.CollectionUnlocked = true; });
    TapOn(Menu().Battle->PlayButton());
    EXPECT_TRUE(RunUntil([&] { return InScene(SceneSystem::GAME_SCENE); }));
}

} // namespace

namespace {

using namespace MenuTests;

class LeagueTimerTest : public MenuFixture {};

TEST_F(LeagueTimerTest, TheLastHourOfASeasonCountsDownAfterTheMenuTutorial) {
    holdAfterMatch = false;
    Make(MenuSettings(true));
    app->Save().Data().CollectionUnlocked = true;
    app->Save().Data().MenuTutorialComplete = true;
    // Started by hand instead of through OpenMenu, because `Left` must be changed between the
    // making of the league and the start of the menu. Its default of 100000 s is far more than an
    // hour.
    app->Start();
    // The league is made with the menu; its season has 100 s left when the menu starts.
    ASSERT_TRUE(RunUntil([&] { return league != nullptr; }));
    league->Left = 100.0;
    ASSERT_TRUE(RunUntil([&] { return InScene(SceneSystem::MAIN_MENU_SCENE); }));
    Step(2);
    Engine::UIText& timer = Menu().LeagueTimer();
    ASSERT_TRUE(timer.IsActiveSelf());
    // "Season ends in mm:ss" as seconds.
    const auto left = [&timer] {
        // Reads the last five characters: "01:40" gives 1 * 60 + 40 = 100.
        const std::string& t = timer.Text();
        return std::stoi(t.substr(t.size() - 5, 2)) * 60 + std::stoi(t.substr(t.size() - 2));
    };
    const int first = left();
    EXPECT_GE(first, 99);
    EXPECT_LE(first, 100);
    // `Left` stays at 100 in the test league, so the fall in the text comes from the menu's own
    // counting. After 2.5 s the whole seconds shown have dropped by 2 or 3.
    Wait(2.5f);
    EXPECT_GE(first - left(), 2);
    EXPECT_LE(first - left(), 3);
    // With the wait before, 100.5 s have gone by, just past the end of the season, and the timer
    // is hidden.
    Wait(98.0f);
    EXPECT_FALSE(timer.IsActiveSelf());
}

TEST_F(LeagueTimerTest, NoCountdownBeforeTheMenuTutorialOrMoreThanAnHourAhead) {
    holdAfterMatch = false;
    for (const bool tutorialDone : {false, true}) {
        Make(MenuSettings(true));
        app->Save().Data().CollectionUnlocked = true;
        app->Save().Data().MenuTutorialComplete = tutorialDone;
        app->Start();
        ASSERT_TRUE(RunUntil([&] { return league != nullptr; }));
        // Each round breaks one condition: 100 s left but no tutorial, then the tutorial done but
        // a full hour left. Exactly 3600 s is still too early.
        league->Left = tutorialDone ? 3600.0 : 100.0;
        ASSERT_TRUE(RunUntil([&] { return InScene(SceneSystem::MAIN_MENU_SCENE); }));
        Step(2);
        EXPECT_FALSE(Menu().LeagueTimer().IsActiveSelf()) << tutorialDone;
        // Cleared so that the next round's RunUntil waits for the new league instead of accepting
        // a pointer into the app destroyed here.
        league = nullptr;
        app.reset();
    }
}

// The game's own menu, as the window builds it: Play shows the opponent search over the menu (its
// canvas drawn in the interface tree, not left beside it), then the battle loads.
TEST_F(MainMenuTest, TheGamesMenuShowsTheOpponentSearchOnScreenBeforeTheBattle) {
    AppSettings s = MenuSettings(false, false);
    s.ConfigureMenu = [](Core::App& a, UI::MainMenuSetup& menu) { Core::AddMenuScreens(a, menu); };
    OpenMenu(std::move(s));
    TapOn(Menu().Battle->PlayButton());
    Step(60);
    auto* window = app->UI().GetCanvas<UI::SearchOpponentWindow>();
    ASSERT_NE(window, nullptr);
    const Engine::UIElement* e = &window->CanvasElement();
    EXPECT_TRUE(e->IsActiveInHierarchy());
    // Climbs to the topmost parent. An element can be active under a root that is not drawn, so
    // being active is not enough.
    while (e->Parent())
        e = e->Parent();
    EXPECT_EQ(e, &app->Canvas) << "the search window is not in the drawn interface tree";
    // Nobody calls OnFound here: the real search has to finish by itself, so it gets a longer
    // limit.
    ASSERT_TRUE(RunUntil([&] { return InScene(SceneSystem::GAME_SCENE); }, 20.0f));
    EXPECT_NE(app->Save().Data().BotUser, nullptr);
}

} // namespace
