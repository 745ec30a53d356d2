// The battle log in the window's session: built with the battle, its button reached by a touch.
#include "SceneSessionFixture.h"
#include "game/battle/Battle.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr Engine::Vec2 PlayTap{540.0f, 320.0f};
constexpr Engine::Vec2 LogButtonTap{985.0f, 1290.0f};
constexpr Engine::Vec2 OutsidePanelTap{540.0f, 60.0f};
constexpr Engine::Vec2 ResumeTap{540.0f, 1110.0f};

class BattleLogScene : public AppTests::SceneSessionFixture<> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use Session
    // without checking it again.
    void SetUp() override {
        StartSession(4);
        ASSERT_TRUE(Session->IsReady());
    }
};

TEST_F(BattleLogScene, AfterAWaveTheButtonOpensTheWavesLinesAndATapOutsideClosesThem) {
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    EXPECT_EQ(Session->LogView(), nullptr);
    // A condition that is never true turns StepUntil into a plain wait, so its result is ignored.
    // The menu takes taps only once its opening is over.
    StepUntil([] { return false; }, 3.0f);
    Tap(PlayTap);
    ASSERT_TRUE(StepUntil("state:MainState", 20.0f));
    ASSERT_NE(Session->LogView(), nullptr);
    EXPECT_TRUE(Session->LogView()->Button().IsActiveInHierarchy());
    // Not over the hero upgrade window.
    const auto upgrades = [&] { return Session->CurrentBattle()->HeroUpgrades->IsOpened(); };
    ASSERT_TRUE(StepUntil(upgrades, 60.0f));
    // One more frame lets the view react to the window. The window is then checked again, since
    // the next check means nothing if it has closed meanwhile.
    Session->StepFrame();
    ASSERT_TRUE(upgrades());
    EXPECT_FALSE(Session->LogView()->Button().IsActiveInHierarchy());
    // The fight has to be awaited first: the match is also in the shop phase before its first
    // wave, so waiting for the shop alone could return before any wave was fought.
    ASSERT_TRUE(StepUntil("phase:Fight", 60.0f));
    EXPECT_TRUE(Session->LogView()->Button().IsActiveInHierarchy());
    ASSERT_TRUE(StepUntil("phase:Shop", 120.0f));
    App::BattleLogView& view = *Session->LogView();
    EXPECT_TRUE(view.IsSummaryShown());
    EXPECT_EQ(Session->Log()->Summary().Wave, 1);
    EXPECT_TRUE(Session->Log()->Summary().Finished);

    Tap(LogButtonTap);
    ASSERT_TRUE(view.IsOpen());
    const auto shown = view.ShownLines();
    ASSERT_FALSE(shown.empty());
    // The newest line is last. Searching backwards from position 0 can match only at the start,
    // and the space after the 1 keeps "Wave 10" from matching.
    EXPECT_EQ(shown.back().rfind("Wave 1 ", 0), 0u) << shown.back();
    // While open, the panel takes the touches: the board below does not.
    EXPECT_TRUE(Session->Context().Canvas.IsOverUI({540.0f, 960.0f}));

    Tap(OutsidePanelTap);
    EXPECT_FALSE(view.IsOpen());
}

TEST_F(BattleLogScene, AfterAPauseThePlayScreenItsButtonAndTheNextSummaryAreBack) {
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    StepUntil([] { return false; }, 3.0f);
    Tap(PlayTap);
    ASSERT_TRUE(StepUntil("state:MainState", 20.0f));
    // The pause comes in the shop before the first wave, so the fight awaited after resuming is a
    // complete one.
    ASSERT_TRUE(StepUntil("phase:Shop", 20.0f));
    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5.0f));
    StepUntil([] { return false; }, 1.0f);
    EXPECT_FALSE(Session->LogView()->Button().IsActiveInHierarchy());
    Tap(ResumeTap);
    ASSERT_TRUE(StepUntil("state:MainState", 2.0f));
    // The state changes first; this frame gives the view a chance to show its button again.
    Session->StepFrame();
    EXPECT_TRUE(Session->LogView()->Button().IsActiveInHierarchy());
    ASSERT_TRUE(StepUntil("phase:Fight", 60.0f));
    ASSERT_TRUE(StepUntil("phase:Shop", 120.0f));
    EXPECT_TRUE(Session->LogView()->IsSummaryShown()) << "the wave after the pause has its summary";
    EXPECT_TRUE(Session->LogView()->Button().IsActiveInHierarchy());
}

TEST_F(BattleLogScene, GoesWithTheBattle) {
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    StepUntil([] { return false; }, 3.0f);
    Tap(PlayTap);
    ASSERT_TRUE(StepUntil("state:MainState", 20.0f));
    // Found by name, to tell two things apart: during a pause the element still exists but is
    // inactive, and after the return to the menu it is gone.
    ASSERT_NE(Session->Context().Canvas.Find("LogButton"), nullptr);
    // Pause, then back to the menu.
    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5.0f));
    StepUntil([] { return false; }, 1.0f);
    EXPECT_FALSE(Session->Context().Canvas.Find("LogButton")->IsActiveInHierarchy());
    Tap({540.0f, 710.0f});
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    // One extra frame after the menu appears, so that whatever the battle left on the canvas can
    // be cleared.
    Session->StepFrame();
    EXPECT_EQ(Session->LogView(), nullptr);
    EXPECT_EQ(Session->Context().Canvas.Find("LogButton"), nullptr);
}

} // namespace
