/*
 * Drives the application's canvases with taps and hand-counted time steps and checks what ends up
 * on screen, on the clocks and in the save. The first fixture loads a small scene built in its own
 * set-up, so that switching, states, popups and sliding can be checked on known canvases. The
 * other two start the real menu and battle scenes and follow a match from pause to results and
 * back to the menu. In each test Make() has to come first, because everything is reached through
 * the app it creates. Canvas and battle pointers are fetched after a scene has loaded and hold
 * only as long as that scene does.
 */
#include "../../core/AppFixture.h"
#include "game/battle/Battle.h"
#include "game/config/SkillSettingsSO.h"
#include "game/core/CanvasTransitions.h"
#include "game/core/SceneSetupper.h"
#include "game/core/UIPopup.h"
#include "game/match/PlayerAction.h"
#include "game/meta/SaveData.h"
#include "game/meta/SaveSystem.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/canvases/MainMenuCanvas.h"

#include <utility>
#include <vector>

namespace {

using namespace CoreTests;
using namespace Game;
using namespace Game::Core;

// Each test canvas is a type of its own, so that GetCanvas<CanvasB>() can find one by type alone;
// the string is the name handed to the base class.
struct CanvasA : UICanvasController {
    CanvasA() : UICanvasController("A") {}
};
struct CanvasB : UICanvasController {
    CanvasB() : UICanvasController("B") {}
};
struct CanvasC : UICanvasController {
    CanvasC() : UICanvasController("C") {}
};

// Canvases handed to the manager the way a scene's set-up does it.
class CanvasManagerTest : public AppFixture {
protected:
    // The scene's builder only runs inside LoadSceneNow, so the canvas pointers are null until
    // that call returns. Registering must come before loading, and both need the app from Make().
    void SetUp() override {
        Make();
        manager = &app->UI();
        app->World.RegisterScene("Canvases", [this](Engine::Scene& scene) {
            Engine::GameObject& setup = scene.CreateObject("SceneSetupper");
            setup.AddComponent<SceneSetupper>();
            Engine::GameObject& container = setup.CreateChild("SceneUIContainer");
            auto& ui = container.AddComponent<SceneUIContainer>();
            // The first two canvases get an alpha transition and the third gets none, so the tests
            // can cover both a switch that has to wait for a fade and one that does not.
            a = &Add<CanvasA>(container, true);
            b = &Add<CanvasB>(container, true);
            c = &Add<CanvasC>(container, false);
            Engine::GameObject& popupObject = container.CreateChild("Popup");
            popup = &popupObject.AddComponent<UIPopup>();
            // The buttons sit 400 units apart, so that a tap on the centre of one is not taken by
            // the other. No button is added for Closed, which the popup test relies on.
            popup->AddButton(PopupResults::Accepted, "Yes").AnchoredPosition = {-200.0f, 0.0f};
            popup->AddButton(PopupResults::Denied, "No").AnchoredPosition = {200.0f, 0.0f};
            // The two states hang under the first canvas, not under the container. That is what
            // makes them sub canvases, which the manager registers but refuses to switch to.
            state1 = &a->Object().CreateChild("State1").AddComponent<UICanvasController>("State1");
            state2 = &a->Object().CreateChild("State2").AddComponent<UICanvasController>("State2");
            ui.CanvasToActivate = a;
            // A handle is kept instead of a pointer because the container is expected to be
            // destroyed after the hand-over, and a handle can still be asked about that.
            containerHandle = container.GetHandle();
        });
        app->World.LoadSceneNow("Canvases");
    }
    // The object's name is whatever the compiler gives for the type, so no test should look for
    // it; lookups go by canvas type or by the name given to the constructor.
    template <class T> T& Add(Engine::GameObject& parent, bool fades) {
        Engine::GameObject& o = parent.CreateChild(typeid(T).name());
        auto& canvas = o.AddComponent<T>();
        if (fades)
            o.AddComponent<CanvasGroupAlphaTransition>();
        return canvas;
    }
    // A canvas without an alpha transition counts as fully opaque: the cast gives null and the
    // result is 1.
    float Alpha(UICanvasController& canvas) {
        auto* t = dynamic_cast<CanvasGroupAlphaTransition*>(canvas.Transition());
        return t ? t->Alpha() : 1.0f;
    }
    // Turns seconds into steps at 120 a second, rounded to the nearest whole step: 0.16 gives
    // 19.2, plus 0.5 is 19.7, cut to 19. Without the 0.5, a product just under a whole number
    // would lose a step.
    void StepSeconds(float s) { Step(static_cast<int>(s * 120.0f + 0.5f)); }

    UIManager* manager = nullptr;
    CanvasA* a = nullptr;
    CanvasB* b = nullptr;
    CanvasC* c = nullptr;
    UIPopup* popup = nullptr;
    Engine::GameObject::Handle containerHandle;
    UICanvasController* state1 = nullptr;
    UICanvasController* state2 = nullptr;
};

TEST_F(CanvasManagerTest, SceneHandOverRegistersEveryCanvasAndShowsTheFirst) {
    // Six are the three top-level canvases, the popup and the two states, so nested canvases are
    // registered as well.
    EXPECT_EQ(manager->Canvases().size(), 6u);
    EXPECT_EQ(manager->ActiveCanvas(), a);
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(a->Object().ActiveInHierarchy());
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(a->Object().Parent(), &manager->Object()) << "top-level canvases move under the manager";
    EXPECT_EQ(state1->Object().Parent(), &a->Object());
    EXPECT_TRUE(state1->IsChildCanvas());
    EXPECT_EQ(manager->GetCanvas<CanvasB>(), b);
    EXPECT_EQ(manager->GetCanvas<UICanvasController>("State2"), state2);
    // The name matches a registered canvas but the type does not, so the lookup has to give null
    // and not a wrongly cast pointer.
    EXPECT_EQ(manager->GetCanvas<UIPopup>("State2"), nullptr);
    // The container is checked one step after loading, which gives its destruction time to happen.
    Step();
    EXPECT_FALSE(containerHandle) << "the emptied container goes";
}

TEST_F(CanvasManagerTest, SwitchFadesTheOldOutBeforeTheNewFadesIn) {
    // The first number is the fade-out of the old canvas, 0.3 s or 36 steps; the second is the
    // fade-in of the new one, 0.2 s or 24 steps.
    manager->SwitchCanvasTo(b, 0.3f, 0.2f);
    EXPECT_EQ(manager->ActiveCanvas(), b) << "active at once";
    EXPECT_TRUE(a->Object().ActiveSelf()) << "still fading out";
    EXPECT_FALSE(b->Object().ActiveSelf());
    // 18 of the 36 steps bring the old canvas to half. One step changes alpha by about 0.028, so
    // the tolerance of 0.05 allows for being one step off.
    StepSeconds(0.15f);
    EXPECT_NEAR(Alpha(*a), 0.5f, 0.05f);
    // 19 more steps make 37, one past the end of the fade-out, so the old canvas must be off and
    // the new one on.
    StepSeconds(0.16f);
    EXPECT_FALSE(a->Object().ActiveSelf());
    EXPECT_TRUE(b->Object().ActiveSelf());
    // 12 of 24 steps, again half way. A step is worth about 0.042 here, which is why the tolerance
    // is a little wider than for the fade-out.
    StepSeconds(0.1f);
    EXPECT_NEAR(Alpha(*b), 0.5f, 0.06f);
    StepSeconds(0.11f);
    EXPECT_EQ(Alpha(*b), 1.0f);
    EXPECT_FALSE(b->Transition()->IsRunning());
}

// The second call comes while the first canvas is still fading out. The canvas named last must be
// the one that shows, and the one named first must not turn up later.
TEST_F(CanvasManagerTest, LaterSwitchWithinTheDelayReplacesTheCanvasThatShows) {
    manager->SwitchCanvasTo(b, 0.3f, 0.2f);
    StepSeconds(0.1f);
    manager->SwitchCanvasTo(c, 0.3f, 0.0f);
    // 12 and 30 steps make 0.35 s since the first call. A wait started afresh by the second call
    // would end only at 0.4 s, so this also checks that the third canvas does not have to wait
    // that long.
    StepSeconds(0.25f);
    EXPECT_EQ(manager->ActiveCanvas(), c);
    EXPECT_TRUE(c->IsActive());
    EXPECT_TRUE(c->Object().ActiveSelf());
    // Runs well past both delays, so a leftover switch from the first call would have shown its
    // canvas by now.
    StepSeconds(0.5f);
    EXPECT_FALSE(a->Object().ActiveSelf());
    EXPECT_FALSE(b->Object().ActiveSelf());
}

TEST_F(CanvasManagerTest, SwitchFromACanvasWithoutTransitionShowsAtOnceAndShortFadesEndInTheCall) {
    manager->SwitchCanvasTo(c, 0.0f, 0.0f);
    // The canvas being left has no transition, so the 0.3 s is not waited for. The 0.04 s fade-in
    // is short enough to be finished inside the call, which is why no step is made before the
    // checks.
    manager->SwitchCanvasTo(b, 0.3f, 0.04f);
    EXPECT_FALSE(c->Object().ActiveSelf());
    EXPECT_TRUE(b->Object().ActiveSelf());
    EXPECT_EQ(Alpha(*b), 1.0f);
    EXPECT_FALSE(b->Transition()->IsRunning());
}

// A refused switch must leave the active canvas as it was and log the reason; the text is
// compared, so a change of wording has to be made here too.
TEST_F(CanvasManagerTest, SubCanvasCannotBeSwitchedTo) {
    manager->SwitchCanvasTo(state1, 0.0f, 0.0f);
    EXPECT_EQ(manager->ActiveCanvas(), a);
    EXPECT_TRUE(Logged(
        "Not allowed to switch canvas to sub canvas!\nIt should be switched by it's holder/parent canvas."));
}

TEST_F(CanvasManagerTest, StatesShowOneAtATime) {
    a->SetState(state1, 0.0f);
    EXPECT_TRUE(state1->IsActive());
    a->SetState(state2, 0.0f);
    EXPECT_FALSE(state1->IsActive());
    EXPECT_FALSE(state1->Object().ActiveSelf());
    EXPECT_TRUE(state2->Object().ActiveSelf());
    // Setting the state that already shows must keep it shown, not toggle it off.
    a->SetState(state2, 0.0f);
    EXPECT_TRUE(state2->IsActive());
    // Null is a valid state: it hides the current one and leaves the canvas with none.
    a->SetState(nullptr, 0.0f);
    EXPECT_FALSE(state2->IsActive());
    EXPECT_EQ(a->ActiveState(), nullptr);
}

TEST_F(CanvasManagerTest, PopupResultsReachTheCallbackAndHideUnlessTold) {
    int opened = 0, closed = 0;
    Engine::SubscriptionSet subs;
    // The comparison is done before the addition, so the count rises by 1 only when the event
    // carries this popup.
    subs.Add(app->UIEvents.OnOpen.Subscribe([&](UIPopup& p) { opened += &p == popup; }));
    subs.Add(app->UIEvents.OnClose.Subscribe([&](UIPopup& p) { closed += &p == popup; }));
    std::vector<PopupResults> results;
    popup->SetResultCallback([&](PopupResults r) { results.push_back(r); });
    // With both fades at zero the popup opens and closes within the call, so the checks can follow
    // the tap without any steps.
    popup->PopupAppearFadeDuration = 0.0f;
    popup->PopupDisappearFadeDuration = 0.0f;
    popup->Show();
    EXPECT_EQ(opened, 1);
    ASSERT_NE(popup->GetButton(PopupResults::Denied), nullptr);
    EXPECT_EQ(popup->GetButton(PopupResults::Closed), nullptr);
    app->Canvas.Tap(popup->GetButton(PopupResults::Accepted)->WorldRect().Center());
    EXPECT_EQ(results, (std::vector<PopupResults>{PopupResults::Accepted}));
    EXPECT_EQ(popup->Result(), PopupResults::Accepted);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(closed, 1);

    // From here a result is still recorded, but the popup has to stay open after it.
    popup->HidePopupOnResult = false;
    popup->Show();
    app->Canvas.Tap(popup->GetButton(PopupResults::Denied)->WorldRect().Center());
    EXPECT_TRUE(popup->IsActive()) << "stays shown";
    EXPECT_EQ(popup->Result(), PopupResults::Denied);
}

// Runs the same bar twice, once with an inset and once without. With one, the hidden place is
// worked out from the bar's position; without one, the stored value is left alone.
TEST_F(CanvasManagerTest, SlidingElementsKeepClearOfTheSafeAreaOnlyWhenTheDeviceHasOne) {
    struct Case {
        Engine::SafeAreaInsets Insets;
        // The Y the hidden position must have after InitReferences: 680 with the inset, made of
        // the bar's own 300, the move of 300 and the inset of 80, or the stored -1 without it.
        float HiddenY;
    };
    for (const Case& k : {Case{{0, 0, 80, 0}, 300.0f + 300.0f + 80.0f}, Case{{}, -1.0f}}) {
        app->Canvas.SetSafeAreaInsets(k.Insets);
        Engine::GameObject& o = app->World.ActiveScene().CreateObject("Sliding");
        // Switched off first, so that EnableCanvas below starts from a hidden canvas and really
        // plays the slide.
        o.SetActive(false);
        auto& canvas = o.AddComponent<UICanvasController>("Sliding");
        auto& area = canvas.Content().Add<Engine::UIElement>("SafeArea");
        area.Stretch();
        area.SafeArea = Engine::SafeAreaFit{};
        auto& bar = area.Add<Engine::UIElement>("TopBar");
        bar.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        bar.AnchoredPosition = {0.0f, 300.0f};
        auto& slide = o.AddComponent<CanvasMovableTransition>();
        slide.MovableElements.push_back({});
        slide.MovableElements[0].ElementsContainer = &bar;
        slide.MovableElements[0].HideMoveDelta = {0.0f, 300.0f};
        slide.MovableElements[0].HidenAchoredPositionWithSafeArea = {0.0f, -1.0f}; // the stored value
        // Has to come after the movable element is filled in and the insets are set, since the
        // snapped edge and the hidden position are checked straight after it.
        canvas.InitReferences();
        EXPECT_EQ(slide.MovableElements[0].SnappedTo, RectSnapTypes::CenterOfTopEdge);
        EXPECT_EQ(slide.MovableElements[0].HidenAchoredPositionWithSafeArea.Y, k.HiddenY);

        canvas.EnableCanvas(true, 0.2f);
        Step();
        // The product is positive when the bar is on the same side of 300 as its hidden place.
        // That suits both cases: the bar comes down from 680 in the first (380 away) and up from
        // -1 in the second (-301 away).
        EXPECT_GT((bar.AnchoredPosition.Y - 300.0f) * (k.HiddenY - 300.0f), 0.0f)
            << "slides in from the hidden place";
        // Nearer to its resting place than the hidden one is, so the first step has already moved
        // the bar.
        EXPECT_LT(std::abs(bar.AnchoredPosition.Y - 300.0f), std::abs(k.HiddenY - 300.0f));
        StepSeconds(0.25f);
        EXPECT_EQ(bar.AnchoredPosition.Y, 300.0f);
        EXPECT_EQ(slide.Alpha(), 1.0f);
        canvas.EnableCanvas(false, 0.2f);
        StepSeconds(0.25f);
        EXPECT_EQ(bar.AnchoredPosition.Y, k.HiddenY);
        EXPECT_FALSE(o.ActiveSelf());
        o.Destroy();
    }
}

// The battle scene's canvas and the menu's battle page, in the running application.
class GameCanvasTest : public AppFixture {
protected:
    // Loads the battle scene directly, without the play button. The switch only starts the load,
    // so the helper runs the app until the scene is in and only then looks up the canvas. ASSERT
    // macros need a function that returns void, so the result is handed over in the field.
    void ToBattle() {
        StartToMenu();
        app->Scenes().LoadSceneSwitch(SceneSystem::GAME_SCENE, SceneTypes::LevelScene,
                                      LoadScreens::FadeInOut);
        ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
        canvas = app->UI().GetCanvas<UI::GameCanvas>();
        ASSERT_NE(canvas, nullptr);
    }
    // The tap is sent to a point, not to the element, so the helper first makes sure that the
    // element can be seen; otherwise the tap could land on whatever else is there.
    void Tap(Engine::UIElement& e) {
        ASSERT_TRUE(e.IsActiveInHierarchy()) << e.Name;
        app->Canvas.Tap(e.WorldRect().Center());
    }
    // Set by ToBattle() and part of the battle scene, so it must not be used once the menu has
    // loaded.
    UI::GameCanvas* canvas = nullptr;
};

TEST_F(GameCanvasTest, PauseFreezesAndResumeRestoresThePreviousScale) {
    Make();
    ToBattle();
    EXPECT_EQ(app->UI().ActiveCanvas(), canvas);
    EXPECT_TRUE(canvas->MainState->IsActive());
    // A scale other than 1 tells apart a resume that restores the old scale from one that just
    // resets it.
    app->Timing().SetTimeScale(2.0f);
    Tap(canvas->MainState->PauseButton());
    EXPECT_TRUE(canvas->IsPaused());
    EXPECT_EQ(app->Time.TimeScale(), 0.0f);
    // Also the starting point for the check after the resume. That works because the battle's real
    // clock stands still during the pause.
    const double battleTime = app->CurrentBattle()->Time.RealTime();
    Step(60);
    EXPECT_EQ(app->CurrentBattle()->Time.RealTime(), battleTime) << "the paused battle does not step";
    Step(60);
    Tap(canvas->_pauseState->ResumeButton());
    EXPECT_FALSE(canvas->IsPaused());
    EXPECT_EQ(app->Time.TimeScale(), 2.0f);
    int steps = 0;
    auto counted = app->OnBeforeBattleStep.Subscribe([&](Battle&) { ++steps; });
    const double gameTime = app->CurrentBattle()->Time.GameTime();
    // 60 steps are 0.5 s of real time. At scale 2 that is 1.0 s of game time, which the battle
    // covers in 120 steps of its own.
    Step(60);
    // The battle's real clock keeps real seconds (its phase timers run on it); its game clock doubles.
    EXPECT_NEAR(app->CurrentBattle()->Time.GameTime() - gameTime, 1.0, 0.02) << "twice the speed";
    EXPECT_NEAR(app->CurrentBattle()->Time.RealTime() - battleTime, 0.5, 0.02);
    EXPECT_EQ(steps, 120) << "in the battle's own fixed frames";
}

TEST_F(GameCanvasTest, ResumeBringsBackThePlayScreenEveryTime) {
    Make();
    ToBattle();
    ASSERT_EQ(canvas->ActiveState(), canvas->MainState);
    // The second round catches a resume that works once but leaves the canvas in a state from
    // which the next one fails.
    for (int round = 0; round < 2; ++round) {
        Tap(canvas->MainState->PauseButton());
        ASSERT_TRUE(canvas->IsPaused());
        EXPECT_TRUE(canvas->MainState->IsActive()) << "the play screen stays under the pause panel";
        Step(30);
        Tap(canvas->_pauseState->ResumeButton());
        EXPECT_FALSE(canvas->IsPaused());
        EXPECT_EQ(canvas->ActiveState(), canvas->MainState) << "round " << round;
        EXPECT_GT(app->Time.TimeScale(), 0.0f);
        Step(30);
    }
    // Pausing twice still comes back to the play screen and its speed; resuming twice changes nothing.
    canvas->PauseGame(true, 0.0f);
    // The scale is already 0 at the second pause. If that were remembered as the scale to go back
    // to, the resume would leave the game frozen; it has to return to 1.
    canvas->PauseGame(true, 0.0f);
    canvas->PauseGame(false, 0.0f);
    EXPECT_EQ(app->Time.TimeScale(), 1.0f);
    EXPECT_EQ(canvas->ActiveState(), canvas->MainState);
    canvas->PauseGame(false, 0.0f);
    EXPECT_EQ(canvas->ActiveState(), canvas->MainState);
}

TEST_F(GameCanvasTest, PauseResumeAndSpeedActsRefuseWithTheirReasonAndAPauseHoldsTheSkills) {
    Make();
    ToBattle();
    Battle& b = *app->CurrentBattle();
    const PlayerActionTargets targets = PlayerActionTargets::Of(b, canvas);
    EXPECT_EQ(ExecuteAction(PlayerAction::Resume(), targets), ActionRefusal::NotPaused);
    // These speeds are refused, and the check after the loop shows that the refusals left the
    // speed at 1.
    for (const int speed : {0, 3, 8})
        EXPECT_EQ(ExecuteAction(PlayerAction::SetSpeed(speed), targets), ActionRefusal::SpeedNotOffered)
            << speed;
    EXPECT_EQ(canvas->Speed(), 1);
    ASSERT_EQ(ExecuteAction(PlayerAction::SetSpeed(4), targets), ActionRefusal::None);
    EXPECT_EQ(app->Timing().BattleSpeed(), 4);

    ASSERT_EQ(ExecuteAction(PlayerAction::Pause(), targets), ActionRefusal::None);
    EXPECT_TRUE(canvas->IsPaused());
    // Each action is paired with the refusal expected during a pause. A speed of 2 is refused
    // because of the pause, not as a speed that is not offered. The skill entry needs the battle
    // to have at least one skill.
    const std::vector<std::pair<PlayerAction, ActionRefusal>> paused = {
        {PlayerAction::Pause(), ActionRefusal::AlreadyPaused},
        {PlayerAction::SetSpeed(2), ActionRefusal::Paused},
        {PlayerAction::FireSkill(b.Skills->Skills().front().Config->Type), ActionRefusal::Paused},
    };
    // CheckAction is asked here in place of ExecuteAction, as only the reason is of interest.
    for (const auto& [action, expected] : paused)
        EXPECT_EQ(CheckAction(action, targets), expected) << PlayerActionName(action.Kind);
    ASSERT_EQ(ExecuteAction(PlayerAction::Resume(), targets), ActionRefusal::None);
    EXPECT_FALSE(canvas->IsPaused());
    EXPECT_EQ(app->Timing().BattleSpeed(), 4) << "the speed chosen before the pause comes back";
    // Battle speed and time scale are separate: the battle is at speed 4 while the app's scale is
    // back at 1.
    EXPECT_EQ(app->Time.TimeScale(), 1.0f);
}

TEST_F(GameCanvasTest, PauseMenuDropsTheMatchAndGoesBackToTheMenu) {
    Make();
    ToBattle();
    int left = 0;
    auto sub = app->UIEvents.PauseStateOnMenuLeave.Subscribe([&] { ++left; });
    // A value other than 0, so that the reset on leaving can be seen.
    app->Save().Data().WaveIndex = 3;
    canvas->TogglePause(0.0f);
    EXPECT_EQ(canvas->_pauseState->VersionText().Text(), "v1.2.0");
    // The toggle is compared with its earlier value, so the test does not depend on the default.
    const bool haptic = app->Save().Data().HapticEnabled;
    Tap(canvas->_pauseState->VibroToggle());
    EXPECT_NE(app->Save().Data().HapticEnabled, haptic);
    Tap(canvas->_pauseState->MenuButton());
    EXPECT_EQ(left, 1);
    EXPECT_EQ(app->Save().Data().WaveIndex, 0);
    // The menu is left from a pause, where the scale was 0, so leaving has to set it back or the
    // menu would start frozen.
    EXPECT_EQ(app->Time.TimeScale(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu"); }));
    EXPECT_EQ(app->CurrentBattle(), nullptr);
}

TEST_F(GameCanvasTest, GameOverShowsWhatTheMatchPaysAndContinuePaysItOnceIntoTheFile) {
    // A -1 in WaveIndex or WavesWon stands for the level's own number of waves, known only once
    // the battle exists. Lives follow from the three at the start: one lost leaves 2, three lost
    // leave 0.
    struct Case {
        GameOverType Type;
        int WaveIndex, LivesLost;
        const char* Title;
        int WavesWon;
        const char* Lives;
    };
    // The level's waves are counted below; a win has done them all (the index reaches the count).
    for (const Case& c : {Case{GameOverType::Win, -1, 1, "Victory!", -1, "Lives left 2 / 3"},
                          Case{GameOverType::Lose, 2, 3, "Defeat", 2, "Lives left 0 / 3"}}) {
        const GameOverType type = c.Type;
        SCOPED_TRACE(c.Title);
        Make();
        ToBattle();
        // A game over of type Leave must not bring up a results screen, so the play screen is
        // still the active state.
        app->Events.GameOver(GameOverEvent{{}, GameOverType::Leave});
        EXPECT_EQ(canvas->ActiveState(), canvas->MainState);
        LevelManager& level = *app->CurrentBattle()->Level;
        const int waves = level.WavesCount();
        ASSERT_GT(waves, 2);
        app->Save().Data().WaveIndex = c.WaveIndex < 0 ? waves : c.WaveIndex;
        for (int i = 0; i < c.LivesLost; ++i)
            level.DecreaseLifes(true);
        app->Cash().AddInGame(30, Currencies::SoftCurrency);
        // Both amounts are read before the game over, as the base for the sums below. Reading them
        // afresh in each pass keeps the checks free of what an earlier pass earned.
        const float soft = app->Cash().GetAmount(Currencies::SoftCurrency);
        const float purse = app->Cash().GetAmountInGame(Currencies::SoftCurrency);
        app->Events.GameOver(GameOverEvent{{}, type});
        // Both arms of the conditional need a common type, so the win state is cast to the base
        // class that the lose state also converts to.
        UI::GameOverCanvas* shown = type == GameOverType::Win
                                        ? static_cast<UI::GameOverCanvas*>(canvas->WinState)
                                        : canvas->LoseState;
        EXPECT_EQ(canvas->ActiveState(), shown);
        EXPECT_EQ(shown->Title().Text(), c.Title);
        const int won = c.WavesWon < 0 ? waves : c.WavesWon;
        EXPECT_EQ(shown->WavesText().Text(),
                  "Waves won " + std::to_string(won) + " / " + std::to_string(waves));
        EXPECT_EQ(shown->LivesText().Text(), c.Lives);
        EXPECT_EQ(shown->BiomeName().Text(), level.CurrentLevel()->BiomeData.Name);
        EXPECT_FALSE(canvas->MainState->IsActive());
        if (type == GameOverType::Win) {
            EXPECT_EQ(canvas->WinState->WinFxPlays(), 1);
        }

        const MatchReward* reward = shown->Reward();
        ASSERT_NE(reward, nullptr);
        ASSERT_FALSE(reward->Currencies.empty());
        const RewardLine& first = reward->Currencies.front();
        ASSERT_EQ(first.Type, Currencies::SoftCurrency);
        // The line shows the level's reward scaled by progress plus the in-game purse, cut to a
        // whole number. With a progress of 0.5, a reward of 100 and a purse of 30 it would read
        // 80.
        EXPECT_EQ(
            first.Shown,
            static_cast<int>(reward->Progress * level.CurrentLevel()->BiomeData.Reward[0].Value + purse));
        // The counters run up on real time to what the match pays; the parts land on their cards.
        const UI::RewardLootPanel& softPanel = shown->RewardPanels().front();
        EXPECT_EQ(softPanel.Counter->Text(), "x 0");
        Step(120 * 4);
        EXPECT_EQ(softPanel.Counter->Text(), "x " + std::to_string(first.Shown));
        EXPECT_EQ(softPanel.Label->Text(), "Coins");
        const auto& panels = shown->RewardPanels();
        // Experience takes one panel after the currencies, so with two currencies there are three
        // lines and experience is at index 2.
        const std::size_t shownLines = reward->Currencies.size() + 1;
        EXPECT_EQ(panels[shownLines - 1].Label->Text(), "Experience");
        EXPECT_EQ(panels[shownLines - 1].Counter->Text(), "x " + std::to_string(reward->Experience));
        ASSERT_FALSE(reward->Cards.empty());
        const UI::CardLootPanel& card = shown->Cards().front();
        EXPECT_TRUE(card.Root().IsActiveInHierarchy());
        EXPECT_EQ(card.Amount().Text(), "+" + std::to_string(reward->Cards[0].Amount) + " parts");
        EXPECT_EQ(card.Name().Text(), reward->Cards[0].Card->Tower->Name);
        EXPECT_EQ(card.Icon().Sprite, reward->Cards[0].Card->Tower->Icon);
        EXPECT_EQ(card.NewBadge().IsActiveSelf(), reward->Cards[0].IsNew);
        EXPECT_EQ(card.PartsText().Text(),
                  std::to_string(card.Shown().After) + " / " + std::to_string(card.Shown().Required));
        EXPECT_FLOAT_EQ(card.BarFill().FillAmount(), card.FillAfter());
        // The last card panel is on only when the match gives three or more cards.
        EXPECT_EQ(shown->Cards().back().Root().IsActiveSelf(), reward->Cards.size() >= 3);

        // Shown again: the same reward, nothing drawn again and nothing paid before Continue.
        shown->EnableCanvas(true, 0.0f);
        EXPECT_EQ(shown->Reward(), reward);
        EXPECT_FALSE(shown->IsPaid());
        EXPECT_EQ(app->Cash().GetAmount(Currencies::SoftCurrency), soft);

        int paid = 0;
        auto sub = app->UIEvents.OnMatchRewardPaid.Subscribe([&](const MatchReward&) { ++paid; });
        Tap(shown->ContinueButton());
        // A second tap on Continue must not pay again; the count and the balance below would both
        // show it.
        Tap(shown->ContinueButton());
        EXPECT_EQ(paid, 1);
        // On a win the in-game purse is added to the balance on top of the paid amount; on a loss
        // only the paid amount arrives. The purse is empty afterwards in both cases.
        const float expected =
            soft + static_cast<float>(first.Paid) + (type == GameOverType::Win ? purse : 0.0f);
        EXPECT_EQ(app->Cash().GetAmount(Currencies::SoftCurrency), expected);
        EXPECT_EQ(app->Cash().GetAmountInGame(Currencies::SoftCurrency), 0.0f);
        const std::vector<CardDrop> drops = reward->Cards; // the results screen goes with its scene
        // After this load only copies such as expected and drops may be used. The references to
        // the level, the results screen and its reward lead into a battle and scene that are gone.
        ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu"); }));
        EXPECT_EQ(app->Cash().GetAmount(Currencies::SoftCurrency), expected);

        // The file holds it already, as a new run reads it.
        SaveSystemSettings again;
        again.PathToFiles = dir;
        // A fixed time, so that reading the file does not depend on the machine's clock.
        again.Now = [] { return DateTime{638'686'079'980'000'000, DateTimeKind::Local}; };
        SaveSystem reread(Engine::NullLogger(), again);
        EXPECT_EQ(reread.Data().Currencies.at(Currencies::SoftCurrency), expected);
        EXPECT_EQ(reread.Data().Currencies.at(Currencies::Exp),
                  app->Save().Data().Currencies.at(Currencies::Exp));
        for (const CardDrop& drop : drops)
            EXPECT_TRUE(reread.Data().TowersCards.contains(drop.Card->CardKey())) << drop.Card->CardKey();
        // The next pass makes its own app, so this one is let go first.
        app.reset();
    }
}

TEST_F(GameCanvasTest, BattlePageCountsWonLevelsAndLocksWhatIsNotReached) {
    Make();
    // Set before the menu starts, so the page is built from it. With levels 0 to 2 won, 0 to 3 are
    // open and everything from 4 on is locked.
    app->Save().Data().CompletedLevels = {0, 1, 2};
    StartToMenu();
    auto* menu = app->UI().GetCanvas<UI::MainMenuCanvas>();
    ASSERT_NE(menu, nullptr);
    UI::BattleState& page = *menu->Battle;
    const int configured = static_cast<int>(Content().Config->LevelsSettings.Levels.size());
    // The page has three more entries than there are configured levels.
    EXPECT_EQ(page.LevelsCount(), configured + 3);
    EXPECT_EQ(page.Pans().size(), static_cast<std::size_t>(configured + 3));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.Pans()[static_cast<std::size_t>(i)].Lock->Tint.A, 0.0f) << i;
    for (std::size_t i = 4; i < page.Pans().size(); ++i)
        EXPECT_GT(page.Pans()[i].Lock->Tint.A, 0.0f) << i;
    const auto& level3 = Content().Config->LevelsSettings.Levels[3];
    EXPECT_EQ(page.SelectedBiomeIndex(), 3) << "the level after the last won one";
    // The shown number is the index plus 1, so index 3 reads as level 4.
    EXPECT_EQ(page.BiomeName().Text(), "4. " + level3.BiomeData.Name);
    EXPECT_EQ(page.WavesCount().Text(), "Waves: " + std::to_string(level3.Waves.size()));
    EXPECT_TRUE(page.IsPlayButtonEnabled());

    page.Carousel().ScrollTo(5);
    EXPECT_FALSE(page.IsPlayButtonEnabled()) << "level 4 is not won yet";
    EXPECT_EQ(page.SelectedBiomeIndex(), 3) << "the selection stays for the play button";
    page.Carousel().ScrollTo(4);
    EXPECT_FALSE(page.IsPlayButtonEnabled());
    const auto& level4 = Content().Config->LevelsSettings.Levels[4];
    // Index 4 opens once index 3 is won, and that one is shown to the player as level 4.
    EXPECT_EQ(page.WavesCount().Text(),
              "Waves: " + std::to_string(level4.Waves.size()) + " · win level 4 to open it")
        << "the dimmed play button is explained";
    page.Carousel().ScrollTo(1);
    EXPECT_TRUE(page.IsPlayButtonEnabled());
    EXPECT_EQ(page.SelectedBiomeIndex(), 1);
    EXPECT_EQ(page.WavesCount().Text(),
              "Waves: " + std::to_string(Content().Config->LevelsSettings.Levels[1].Waves.size()));
}

TEST_F(GameCanvasTest, PlayButtonStartsTheSelectedLevelsBattle) {
    Make();
    StartToMenu();
    auto* menu = app->UI().GetCanvas<UI::MainMenuCanvas>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Battle->SelectedBiomeIndex(), 0);
    int created = 0;
    // Subscribed before the tap, so that the battle's creation cannot be missed and a second one
    // would be counted.
    auto sub = app->OnBattleCreated.Subscribe([&](Battle&) { ++created; });
    Tap(menu->Battle->PlayButton());
    ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
    EXPECT_EQ(created, 1);
    ASSERT_NE(app->CurrentBattle(), nullptr);
    EXPECT_EQ(app->Save().Data().LastPlayedLevelIndex, 0);
    EXPECT_EQ(app->CurrentBattle()->Phase(), BattlePhase::Shop);
}

TEST_F(GameCanvasTest, NewBiomeAnimationBlocksThePageUntilItEnds) {
    Make();
    app->Save().Data().CompletedLevels = {0};
    app->Save().Data().ShowNewBiomeAnimation = true;
    StartToMenu();
    auto* page = app->UI().GetCanvas<UI::MainMenuCanvas>()->Battle;
    // The flag is cleared as soon as the menu is up, so the animation is not played again next
    // time.
    EXPECT_FALSE(app->Save().Data().ShowNewBiomeAnimation);
    // The animation may already be over when StartToMenu() returns, so the button is checked as
    // disabled only while the page is still blocked.
    if (page->IsBlocked()) {
        EXPECT_FALSE(page->IsPlayButtonEnabled());
    }
    ASSERT_TRUE(RunUntil([&] { return !page->IsBlocked(); }, 3.0f));
    EXPECT_TRUE(page->IsPlayButtonEnabled());
    EXPECT_EQ(page->Pans()[1].Lock->Tint.A, 0.0f);
}

} // namespace

namespace {

using namespace CoreTests;
using namespace Game;
using namespace Game::Core;

// Plays one match from the play button to the results without setting up the outcome, so it needs
// none of the battle helpers above.
class WholeRunTest : public AppFixture {};

TEST_F(WholeRunTest, AMatchEndsOnTheResultStateAndContinueGoesBackToTheMenu) {
    Make();
    StartToMenu();
    auto* menu = app->UI().GetCanvas<UI::MainMenuCanvas>();
    ASSERT_NE(menu, nullptr);
    // Past the tutorial, so the shop is timed.
    app->Save().Data().TutorialCompleted = true;
    app->Canvas.Tap(menu->Battle->PlayButton().WorldRect().Center());
    ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
    auto* canvas = app->UI().GetCanvas<UI::GameCanvas>();
    ASSERT_NE(canvas, nullptr);
    // Nobody buys anything: the shop's time runs out, the first upgrade card is taken, and every wave
    // is fought with an empty row until the lives run out.
    app->Timing().SetTimeScale(8.0f);
    Battle* battle = app->CurrentBattle();
    int wavesWon = 0;
    // Counts won waves independently of the results screen, whose text is compared with this
    // number at the end.
    auto won = battle->Level->OnFinishWave.Subscribe([&](bool success) { wavesWon += success ? 1 : 0; });
    const bool over = RunUntil(
        [&] {
            // Tried on each poll, with the answer ignored: a refusal just means that there is no
            // upgrade to take at that moment.
            ExecuteAction(PlayerAction::TakeUpgrade(0), PlayerActionTargets::Of(*battle, canvas));
            return battle->IsGameOver();
        },
        600.0f);
    // If the match does not end within the limit, the message tells in which phase and wave it got
    // stuck.
    ASSERT_TRUE(over) << "phase " << static_cast<int>(battle->Phase()) << ", wave "
                      << battle->Level->CurrentWave();
    EXPECT_EQ(battle->Result(), GameOverType::Lose);
    EXPECT_EQ(canvas->ActiveState(), canvas->LoseState);
    EXPECT_TRUE(canvas->LoseState->IsActive());
    EXPECT_EQ(canvas->LoseState->WavesText().Text(),
              "Waves won " + std::to_string(wavesWon) + " / " + std::to_string(battle->Level->WavesCount()));
    EXPECT_EQ(canvas->LoseState->LivesText().Text(), "Lives left 0 / 3");
    // Back from eight times the speed before the results screen gets its half second of steps and
    // the tap on Continue.
    app->Timing().ResetTimeToDefault();
    Step(60);
    app->Canvas.Tap(canvas->LoseState->ContinueButton().WorldRect().Center());
    ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu"); }));
    EXPECT_EQ(app->CurrentBattle(), nullptr);
}

} // namespace
