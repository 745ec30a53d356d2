// The battle's one camera: the headless shop screen hit-tests drops through it, and the window draws
// through the very same camera, so a card let go where a slot is drawn lands on that slot.
#include "SceneSessionFixture.h"
#include "app/WorldView.h"
#include "engine/camera/CameraFollower.h"
#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/match/Match.h"
#include "game/match/MatchContent.h"
#include "game/shop/CashManager.h"
#include "game/shop/Inventory.h"
#include "game/ui/shop/ItemUI.h"
#include "game/ui/shop/ShopUI.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Engine::Vec2;
using Engine::Vec3;

const Game::MatchContent& Content() {
    static const auto loaded =
        Game::LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
    return *loaded.Content;
}

// Every point the board is drawn around: the slots of both rows and the Royal tower.
std::vector<Vec3> BoardPoints(const Game::Battle& battle) {
    std::vector<Vec3> points;
    for (const bool bot : {false, true})
        for (const Game::LevelSlot* slot : battle.Board->GetActualTowers(bot))
            points.push_back(slot->Position());
    points.push_back(battle.Board->GetRoyalTowerSlot().Position());
    return points;
}

class HeadlessShop : public ::testing::Test {
protected:
    HeadlessShop() : TheMatch(Content(), Options(), Engine::NullLogger()), B(TheMatch.GetBattle()) {
        TheMatch.Start();
    }
    static Game::MatchOptions Options() {
        Game::MatchOptions o;
        o.Seed = 4;
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            B.StepFrame();
    }
    // A tower card in the row, with one put there when none is.
    int TowerCard() {
        Game::UI::ShopUI& shop = *B.Shop;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < shop.ShopSlotCount(); ++i)
                if (const auto* card = shop.CardAt(i); card && !card->IsSelling())
                    return i;
            B.ShopStock->AddWeapon(B.Config.GetTowerOfType(Game::TowerTypes::Chest));
            Frames(30);
        }
        return -1;
    }
    // Lifts the card, holds it so it settles on `at` and lets go.
    void DropCard(int card, Vec2 at) {
        Game::UI::ShopUI& shop = *B.Shop;
        Frames(30);
        shop.PointerDown(shop.CardAt(card)->Position());
        Frames(20);
        shop.PointerMove(shop.PointerTargetForCard(at));
        Frames(150);
        shop.PointerUp(shop.PointerPosition());
        Frames(40);
    }

    Game::Match TheMatch;
    Game::Battle& B;
};

TEST_F(HeadlessShop, ADropWhereTheWindowDrawsASlotLandsOnThatSlotForEverySlotOfTheRow) {
    ASSERT_TRUE(B.RunUntil([&] { return B.Shop->IsShown() && B.Shop->CardAt(0); }, 120L * 5));
    ASSERT_NE(B.Camera(), nullptr);
    TheMatch.Cash().AddInGame(1000.0f, Game::Core::Currencies::Tokens);
    const auto& row = B.Board->GetActualTowers(false);
    // The extra slot starts closed; opened, it is a slot of the row like the others.
    for (Game::LevelSlot* slot : row)
        if (!slot->IsOpen())
            slot->Open();
    for (std::size_t k = 0; k < row.size(); ++k) {
        SCOPED_TRACE(k);
        const auto drawn = App::ProjectToLayout(*B.Camera(), row[k]->Position());
        ASSERT_TRUE(drawn);
        const int card = TowerCard();
        ASSERT_GE(card, 0);
        DropCard(card, {drawn->X, drawn->Y});
        for (std::size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(row[i]->IsFree(), i > k) << "slot " << i;
    }
}

TEST_F(HeadlessShop, DropsFollowTheCameraWhenItsPointOfViewChanges) {
    ASSERT_TRUE(B.RunUntil([&] { return B.Shop->IsShown() && B.Shop->CardAt(0); }, 120L * 5));
    TheMatch.Cash().AddInGame(1000.0f, Game::Core::Currencies::Tokens);
    Engine::CameraFollower& rig = *B.CameraRig();
    ASSERT_GE(rig.Povs().size(), 2u);
    const auto before = B.Shop->BoardSlotScreenPosition(1);
    rig.ChangePov(1);
    Frames(1);
    const auto after = B.Shop->BoardSlotScreenPosition(1);
    const auto drawn = App::ProjectToLayout(*B.Camera(), B.Board->GetActualTowers(false)[1]->Position());
    ASSERT_TRUE(before && after && drawn);
    ASSERT_GT(std::abs(after->Y - before->Y), 50.0f) << "the other point of view shows the slot elsewhere";
    EXPECT_NEAR(after->X, drawn->X, 1e-3f);
    EXPECT_NEAR(after->Y, drawn->Y, 1e-3f);

    // Where the slot was drawn before, nothing lands; where it is drawn now, the card does.
    DropCard(TowerCard(), {before->X, before->Y});
    EXPECT_TRUE(B.Board->GetActualTowers(false)[1]->IsFree());
    DropCard(TowerCard(), {drawn->X, drawn->Y});
    EXPECT_FALSE(B.Board->GetActualTowers(false)[1]->IsFree());
}

class WindowCamera : public AppTests::SceneSessionFixture<> {
protected:
    void SetUp() override { StartSession(6, false); }
};

TEST_F(WindowCamera, TheWindowDrawsThroughTheCameraTheHeadlessBattleHitTestsWith) {
    ASSERT_TRUE(Session->IsReady());
    EXPECT_EQ(Session->Camera(), nullptr) << "no battle, no camera";
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("phase:Shop", 20));
    Steps(120);
    Game::Battle& battle = *Session->CurrentBattle();
    // The battle's own camera, not a copy the window keeps in step.
    ASSERT_EQ(Session->Camera(), battle.Camera());
    ASSERT_NE(battle.Camera(), nullptr);
    EXPECT_EQ(battle.Camera()->ScreenSize, Engine::LogicalLayoutSize) << "the view is the logical layout";

    Game::Match headless(Content(), {}, Engine::NullLogger());
    headless.Start();
    Game::Battle& other = headless.GetBattle();
    for (int i = 0; i < 120; ++i)
        other.StepFrame();
    for (const Vec3& p : BoardPoints(battle)) {
        const auto window = App::ProjectToLayout(*Session->Camera(), p);
        const Vec3 alone = other.Camera()->WorldToScreenPoint(p);
        ASSERT_TRUE(window);
        EXPECT_NEAR(window->X, alone.X, 1e-3f);
        EXPECT_NEAR(window->Y, alone.Y, 1e-3f);
        EXPECT_NEAR(window->Z, alone.Z, 1e-3f);
    }
    const auto slot = battle.Shop->BoardSlotScreenPosition(2);
    const auto drawn =
        App::ProjectToLayout(*Session->Camera(), battle.Board->GetActualTowers(false)[2]->Position());
    ASSERT_TRUE(slot && drawn);
    EXPECT_NEAR(slot->X, drawn->X, 1e-3f);
    EXPECT_NEAR(slot->Y, drawn->Y, 1e-3f);

    // The battle went with its scene: so did its camera, and the window draws none.
    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5));
    Steps(60);
    Tap({540, 710});
    ASSERT_TRUE(StepUntil("scene:MainMenu", 20));
    EXPECT_EQ(Session->Camera(), nullptr);
    EXPECT_EQ(Session->Context().Canvas.WorldCamera(), nullptr);
    EXPECT_EQ(Session->HudCanvas().WorldCamera(), nullptr);
}

} // namespace
