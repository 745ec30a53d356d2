// The battle HUD in the window's session: made with the battle, fed by the session's touches (the
// skill buttons over the board, the shop below them), and gone with the battle.
#include "SceneSessionFixture.h"
#include "game/battle/Battle.h"
#include "game/battle/skills/SkillsSystem.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HudSession : public AppTests::SceneSessionFixture<> {
protected:
    void SetUp() override { StartSession(3); }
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
