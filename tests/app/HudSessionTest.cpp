// The battle HUD in the window's session: made with the battle, fed by the session's touches (the
// skill buttons over the board, the shop below them), and gone with the battle.
#include "app/SceneSession.h"
#include "game/battle/Battle.h"
#include "game/battle/skills/SkillsSystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HudSession : public ::testing::Test {
protected:
    HudSession() {
        _dir = fs::temp_directory_path() / ("crownline_hud_session_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        App::SceneSessionSetup setup;
        setup.Content = fs::path(CROWNLINE_SOURCE_DIR) / "content";
        setup.DataFolder = _dir;
        setup.Seed = 3;
        // The auto-player takes the match to a fight.
        setup.Autoplay = true;
        Session = std::make_unique<App::SceneSession>(Log, setup);
    }
    ~HudSession() override {
        Session.reset();
        fs::remove_all(_dir);
    }
    bool StepUntil(const std::string& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 120); ++i) {
            if (Session->Holds(condition))
                return true;
            Session->StepFrame();
        }
        return Session->Holds(condition);
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i)
            Session->StepFrame();
    }
    void Tap(Engine::Vec2 at) {
        Session->Touches().Press(0, at);
        Session->StepFrame();
        Session->Touches().Release(0, at);
        Session->StepFrame();
    }

    Engine::Logger Log{[](Engine::LogLevel, std::string_view) {}};
    std::unique_ptr<App::SceneSession> Session;
    fs::path _dir;
};

TEST_F(HudSession, AFingerOnASkillButtonFiresTheSkillAndTheHudGoesWithTheBattle) {
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    EXPECT_EQ(Session->Hud(), nullptr);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("phase:Fight", 120));
    const Game::UI::BattleHud* hud = Session->Hud();
    ASSERT_NE(hud, nullptr);
    Game::Battle& battle = *Session->CurrentBattle();
    battle.Skills->OpenSkill(Game::SkillTypes::GrowingHead);
    Steps(60);
    ASSERT_TRUE(Session->Holds("phase:Fight"));
    ASSERT_TRUE(battle.Skills->IsReady(Game::SkillTypes::GrowingHead));
    int uses = 0;
    auto sub = battle.Events.SkillsSystemOnUseSkill.Subscribe([&](Game::SkillTypes) { ++uses; });
    Tap(hud->Skills().SlotOf(Game::SkillTypes::GrowingHead)->Button().WorldRect().Center());
    EXPECT_EQ(uses, 1);
    EXPECT_GT(battle.Skills->CurrentReloadTimer(Game::SkillTypes::GrowingHead), 0.0f);

    // Leaving the battle from the pause menu takes the HUD with it.
    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5));
    Steps(60);
    Tap({540, 710});
    ASSERT_TRUE(StepUntil("scene:MainMenu", 20));
    Steps(10);
    EXPECT_EQ(Session->CurrentBattle(), nullptr);
    EXPECT_EQ(Session->Hud(), nullptr);
    EXPECT_EQ(Session->HudCanvas().ChildCount(), 0u);
}

} // namespace
