// The battle log in the window's session: built with the battle, its button reached by a touch.
#include "app/SceneSession.h"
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

class BattleLogScene : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("crownline_log_scene_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        App::SceneSessionSetup setup;
        setup.Content = fs::path(CROWNLINE_SOURCE_DIR) / "content";
        setup.DataFolder = _dir;
        setup.Seed = 4;
        setup.Autoplay = true;
        Session = std::make_unique<App::SceneSession>(Log, setup);
        ASSERT_TRUE(Session->IsReady());
    }
    void TearDown() override {
        Session.reset();
        fs::remove_all(_dir);
    }

    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 120.0f); ++i) {
            if (done())
                return true;
            Session->StepFrame();
        }
        return done();
    }
    bool StepUntil(const std::string& condition, float seconds) {
        return StepUntil([&] { return Session->Holds(condition); }, seconds);
    }
    void Tap(Engine::Vec2 at) {
        Session->Touches().Press(0, at);
        Session->StepFrame();
        Session->Touches().Release(0, at);
        Session->StepFrame();
    }

    Engine::Logger Log;
    std::unique_ptr<App::SceneSession> Session;
    fs::path _dir;
};

TEST_F(BattleLogScene, AfterAWaveTheButtonOpensTheWavesLinesAndATapOutsideClosesThem) {
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    EXPECT_EQ(Session->LogView(), nullptr);
    StepUntil([] { return false; }, 3.0f);
    Tap(PlayTap);
    ASSERT_TRUE(StepUntil("state:MainState", 20.0f));
    ASSERT_NE(Session->LogView(), nullptr);
    EXPECT_TRUE(Session->LogView()->Button().IsActiveInHierarchy());
    // Not over the hero upgrade window.
    const auto upgrades = [&] { return Session->CurrentBattle()->HeroUpgrades->IsOpened(); };
    ASSERT_TRUE(StepUntil(upgrades, 60.0f));
    Session->StepFrame();
    ASSERT_TRUE(upgrades());
    EXPECT_FALSE(Session->LogView()->Button().IsActiveInHierarchy());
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
    EXPECT_EQ(shown.back().rfind("Wave 1 ", 0), 0u) << shown.back();
    // While open, the panel takes the touches: the board below does not.
    EXPECT_TRUE(Session->Context().Canvas.IsOverUI({540.0f, 960.0f}));

    Tap(OutsidePanelTap);
    EXPECT_FALSE(view.IsOpen());
}

TEST_F(BattleLogScene, GoesWithTheBattle) {
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    StepUntil([] { return false; }, 3.0f);
    Tap(PlayTap);
    ASSERT_TRUE(StepUntil("state:MainState", 20.0f));
    ASSERT_NE(Session->Context().Canvas.Find("LogButton"), nullptr);
    // Pause, then back to the menu.
    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5.0f));
    StepUntil([] { return false; }, 1.0f);
    EXPECT_FALSE(Session->Context().Canvas.Find("LogButton")->IsActiveInHierarchy());
    Tap({540.0f, 710.0f});
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20.0f));
    Session->StepFrame();
    EXPECT_EQ(Session->LogView(), nullptr);
    EXPECT_EQ(Session->Context().Canvas.Find("LogButton"), nullptr);
}

} // namespace
