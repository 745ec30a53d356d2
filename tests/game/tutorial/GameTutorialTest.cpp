// The first battle's script on a headless battle of the shipped content: the shop's buttons and
// slots follow the lessons, a drop only lands where the lesson points, the merge lesson waits for a
// won wave, the finger's way goes round the towers already standing, and the life-lost lesson is
// shown once, also after the script.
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

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Game;
using Game::Tutorials::BattleTutorial;
using Game::Tutorials::FingerUI;
using Game::Tutorials::GameTutorial;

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
    // Through the first drag lesson (towers on board slots 0 and 4) and the fight's lessons.
    void PlaceTheFirstTowers() {
        Seconds(1.1f);
        EndLesson("battle_build_towers");
        EndLesson("battle_tap_card");
        ASSERT_EQ(Running(), "battle_drag_towers");
        ASSERT_EQ(Shop().Place(0, 0, false), ActionRefusal::None);
        ASSERT_EQ(Shop().Place(1, 4, false), ActionRefusal::None);
        Seconds(1.1f);
        EndLesson("battle_boost_towers");
        EndLesson("battle_tap_fight");
    }
    Engine::Vec2 OnScreen(Engine::Vec3 world) const {
        const auto at = T->Manager().Canvas().WorldToLayout(world);
        EXPECT_TRUE(at.has_value());
        return at ? Engine::Vec2{at->X, at->Y} : Engine::Vec2{};
    }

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

// The merge lessons carry the finger from the shop to board slot 0 past the tower on slot 4. A finger
// over that tower reads as pointing at it, so the way goes round it: where the way passes the tower's
// height, it keeps the slot's pad and a finger's width off to the side.
TEST_F(FirstBattle, TheMergeLessonsFingerGoesRoundTheTowerStandingOnItsWay) {
    Build();
    PlaceTheFirstTowers();
    Save.WaveIndex = 1;
    B->LevelOnFinishWave.Raise(true);
    Seconds(1.1f);
    ASSERT_EQ(Running(), "battle_drag_level_up");
    const LevelSlot& target = *B->Board->GetSlotByIndex(0);
    const LevelSlot& standing = *B->Board->GetSlotByIndex(4);
    ASSERT_NE(standing.GetTower(), nullptr);
    const Engine::Vec2 tower = OnScreen(standing.Position());
    const float pad = std::abs(OnScreen(standing.Position() + Engine::Vec3{0.9f, 0, 0}).X - tower.X);
    constexpr float FingerHalfWidth = 60.0f;

    for (const int shopSlot : {0, 1}) {
        SCOPED_TRACE("from shop slot " + std::to_string(shopSlot));
        const auto& way = T->Script().FingerWay();
        ASSERT_TRUE(way.has_value());
        const Engine::Vec2 start = Shop().GetShopSlotByIndex(shopSlot)->Position();
        const Engine::Vec2 end = OnScreen(target.Position());
        EXPECT_NEAR(way->At(0.0f).X, start.X, 0.5f);
        EXPECT_NEAR(way->At(0.0f).Y, start.Y, 0.5f);
        EXPECT_NEAR(way->At(1.0f).X, end.X, 0.5f);
        EXPECT_NEAR(way->At(1.0f).Y, end.Y, 0.5f);
        float nearestY = 1e9f, xThere = 0.0f;
        for (int i = 0; i <= 200; ++i) {
            const Engine::Vec2 p = way->At(static_cast<float>(i) / 200.0f);
            EXPECT_GE(p.X, FingerHalfWidth);
            EXPECT_LE(p.X, Engine::LogicalLayoutSize.X - FingerHalfWidth);
            if (std::abs(p.Y - tower.Y) < nearestY) {
                nearestY = std::abs(p.Y - tower.Y);
                xThere = p.X;
            }
        }
        EXPECT_GE(std::abs(xThere - tower.X), pad + FingerHalfWidth);
        // The card goes to the slot, and the second lesson begins.
        if (shopSlot == 0) {
            ASSERT_EQ(Shop().Place(0, 0, false), ActionRefusal::None);
        }
    }
}

// One round of the finger: it appears on the card, presses it without moving, carries it, rests on
// the slot while it lets go, and fades there; then the round starts again from the card.
TEST_F(FirstBattle, TheFingerPressesOnTheCardAndLetsGoOnTheSlot) {
    Build();
    const auto& settings = TestSupport::ShippedMatchContent().Tutorials->Settings;
    ASSERT_GT(settings.FingerHoldDuration, 0.05f);
    GameTutorial& script = T->Script();
    T->Manager().GetFingerUI();
    const Engine::Vec2 card{200, 300}, slot{300, 1300};
    script.StartCustomFingerAnimation(card, slot);
    const FingerUI& finger = *T->Manager().FingerIfMade();
    const Engine::UIElement& carrier = script.FingerCarrier();
    ASSERT_FALSE(finger.Trail.empty());
    EXPECT_NEAR(finger.Trail.back().Y, slot.Y, 0.5f);

    struct Moment {
        const char* What;
        float At;
        Engine::Vec2 Where;
        float Press;
    };
    const float fade = settings.FingerFadeDuration, hold = settings.FingerHoldDuration,
                move = settings.FingerMoveDuration;
    const Moment moments[] = {
        {"pressing the card", fade + hold * 0.5f, card, 0.5f},
        {"down on the card", fade + hold - 0.02f, card, 1.0f},
        {"letting go on the slot", fade + hold + move + hold * 0.5f, slot, 0.5f},
        {"up over the slot", fade + 2 * hold + move + 0.02f, slot, 0.0f},
        {"back on the card", 2 * (fade + hold) + move + fade + hold * 0.5f, card, 0.5f},
    };
    float now = 0.0f;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.What);
        Seconds(m.At - now);
        now = m.At;
        EXPECT_NEAR(carrier.WorldPosition().X, m.Where.X, 2.0f);
        EXPECT_NEAR(carrier.WorldPosition().Y, m.Where.Y, 2.0f);
        ASSERT_TRUE(finger.Press.has_value());
        EXPECT_NEAR(*finger.Press, m.Press, 0.1f);
        EXPECT_GT(carrier.Group->Alpha, 0.8f);
    }
    script.StopCustomFingerAnimation();
    EXPECT_FALSE(finger.Press.has_value()) << "the finger pulses by its clip again";
    EXPECT_TRUE(finger.Trail.empty());
    EXPECT_EQ(carrier.Group->Alpha, 0.0f);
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
    // The lives row the lesson points at is the HUD's, which the window's session names.
    T->Manager().AddSceneBox([] { return std::optional(Engine::Rect{{20, 1840}, {200, 1900}}); }, "Lives");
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
