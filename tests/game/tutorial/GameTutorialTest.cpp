// The first battle's script on a headless battle of the shipped content: the shop's buttons and
// slots follow the lessons, a drop only lands where the lesson points, the merge lesson waits for a
// won wave, and the life-lost lesson is shown once, also after the script.
#include "engine/ui/UIRoot.h"
#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/tutorial/BattleTutorial.h"
#include "game/ui/shop/ShopUI.h"
#include "tests/support/ShippedContent.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Game;
using Game::Tutorials::BattleTutorial;

struct FirstBattle : ::testing::Test {
    void Build() {
        const auto& content = TestSupport::ShippedMatchContent();
        Cash = std::make_unique<Core::CashManager>(Save, content.Config->CurrenciesSettings,
                                                   Engine::NullLogger());
        B = std::make_unique<Battle>(
            TestSupport::ShippedBattleSetup(*content.Config, Save, *Cash, Global, 3));
        ASSERT_TRUE(BattleTutorial::HasLessonsFor(*content.Tutorials, Save));
        T = std::make_unique<BattleTutorial>(*B, *content.Tutorials, Screen);
        B->Start();
        T->Start();
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 120.0f); ++i)
            B->StepFrame();
    }
    std::string Running() const {
        const auto* r = T->Manager().RunningTutorial();
        return r ? r->Id() : std::string();
    }
    // The lesson on screen ends as if its hint had been followed.
    void EndLesson(const std::string& id) {
        ASSERT_EQ(Running(), id);
        T->Manager().RunningTutorial()->ForceStop();
        Seconds(0.1f);
    }
    UI::ShopUI& Shop() { return *B->Shop; }

    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    Engine::UIRoot Screen;
    std::unique_ptr<Battle> B;
    std::unique_ptr<BattleTutorial> T;
};

TEST_F(FirstBattle, TheShopFollowsTheLessonsAndTheMergeLessonWaitsForAWonWave) {
    Build();
    EXPECT_FALSE(Shop().GetFightButton().TakesInput());
    EXPECT_FALSE(Shop().GetRerollButton().TakesInput());
    Seconds(1.1f);
    EndLesson("battle_build_towers");
    EndLesson("battle_tap_card");
    // No card was tapped, so no info panel is open: the lesson about it has no target and is passed
    // over instead of blocking the screen.
    ASSERT_EQ(Running(), "battle_drag_towers");
    // Only the taught shop slot and board slot take the card.
    EXPECT_EQ(Shop().CheckPlace(1, 0, false), ActionRefusal::CardLocked) << "another shop slot";
    EXPECT_NE(Shop().CheckPlace(0, 1, false), ActionRefusal::None) << "another board slot";
    ASSERT_EQ(Shop().Place(0, 0, false), ActionRefusal::None);
    EXPECT_NE(Shop().CheckPlace(1, 0, false), ActionRefusal::None) << "the second lesson's slot is the last";
    ASSERT_EQ(Shop().Place(1, 4, false), ActionRefusal::None);
    EXPECT_FALSE(Shop().GetFightButton().TakesInput()) << "fight waits for its lesson";
    Seconds(1.1f);
    EndLesson("battle_boost_towers");
    EXPECT_TRUE(Shop().GetFightButton().TakesInput());
    EXPECT_TRUE(Shop().GetFightButton().LastStatus()) << "switched on, it shows the towers placed meanwhile";
    EXPECT_FALSE(Shop().GetRerollButton().TakesInput()) << "reroll waits for the script's end";
    for (int i = 0; i < Shop().ShopSlotCount(); ++i)
        EXPECT_TRUE(Shop().GetShopSlotByIndex(i)->IsInteractable());
    EndLesson("battle_tap_fight");

    // A first wave lost: the wave index stays 0 and no merge lesson follows.
    Save.WaveIndex = 0;
    B->LevelOnFinishWave.Raise(false);
    Seconds(1.5f);
    EXPECT_EQ(Running(), "");
    Save.WaveIndex = 1;
    B->LevelOnFinishWave.Raise(true);
    Seconds(1.1f);
    EXPECT_EQ(Running(), "battle_drag_level_up");
    EXPECT_FALSE(Shop().GetFightButton().TakesInput());
    EXPECT_FALSE(Save.TutorialCompleted);
}

// Switched on by a lesson before any tower stands, the fight button still waits for one.
TEST_F(FirstBattle, AFightButtonSwitchedOnOnAnEmptyBoardTakesNoPress) {
    Build();
    Shop().SetBattleBtnState(true);
    EXPECT_FALSE(Shop().GetFightButton().TakesInput());
    EXPECT_FALSE(Shop().GetFightButton().LastStatus());
}

TEST_F(FirstBattle, TheLifeLostLessonIsShownOnceAlsoAfterTheScript) {
    Save.TutorialCompleted = true;
    Build();
    B->Level->OnUpdateLifes.Raise(std::vector<bool>{true, true, true});
    Seconds(1.0f);
    EXPECT_EQ(Running(), "") << "no life lost";
    B->Level->OnUpdateLifes.Raise(std::vector<bool>{true, false, true});
    Seconds(0.5f);
    EXPECT_EQ(Running(), "");
    Seconds(0.2f);
    EndLesson("battle_life_lost");
    B->Level->OnUpdateLifes.Raise(std::vector<bool>{false, false, true});
    Seconds(1.0f);
    EXPECT_EQ(Running(), "");
    EXPECT_FALSE(BattleTutorial::HasLessonsFor(*TestSupport::ShippedMatchContent().Tutorials, Save));
}

} // namespace
