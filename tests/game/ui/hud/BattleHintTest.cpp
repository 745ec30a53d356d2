// The first round's hints, step by step, on a real battle with its screen models: the player's
// own hands here (no auto-player), so each step waits for what the player does.
#include "game/ui/hud/BattleHint.h"

#include "engine/Log.h"
#include "game/battle/Battle.h"
#include "game/battle/Item.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/match/Match.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ItemInfoPanel.h"
#include "game/ui/shop/ShopUI.h"
#include "tests/support/ShippedContent.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace Game;
using namespace Game::UI;

const MatchContent& Content() {
    static const auto loaded = LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
    return *loaded.Content;
}

class FirstRoundHints : public ::testing::Test {
protected:
    FirstRoundHints() { TheMatch.Start(); }
    // Steps the battle alone, so nothing but the test acts for the player.
    bool RunUntil(const std::function<bool()>& done, long frames = 120L * 120) {
        return B.RunUntil(done, frames);
    }
    void PlaceTower() {
        const TowerSettingsSO* config = Content().Config->GetTowerOfType(TowerTypes::Squire);
        ASSERT_NE(config, nullptr);
        Item item(B.Context, *config, false);
        for (LevelSlot* slot : B.Board->GetActualTowers(false))
            if (slot->IsOpen() && slot->TryToSetupItem(item, false))
                return;
        FAIL() << "no slot took the tower";
    }

    const ItemUI* FirstCard() const {
        for (int i = 0; i < B.Shop->ShopSlotCount(); ++i)
            if (const ItemUI* card = B.Shop->CardAt(i))
                return card;
        return nullptr;
    }

    Match TheMatch{Content(), MatchOptions{}, Engine::NullLogger()};
    Battle& B = TheMatch.GetBattle();
    BattleHint Hint{B};
};

TEST_F(FirstRoundHints, DragThenFightThenTakeAnUpgradeThenNothing) {
    ASSERT_TRUE(RunUntil([&] { return B.Shop->IsShown(); }));
    EXPECT_EQ(Hint.Kind(), HintKind::DragCard);
    EXPECT_EQ(Hint.Text(), "Drag a card onto a slot");

    PlaceTower();
    EXPECT_EQ(Hint.Kind(), HintKind::PressFight);
    EXPECT_EQ(Hint.Text(), "Tap FIGHT when ready");
    // A card's info panel covers the line: the hint waits until it closes.
    ASSERT_TRUE(RunUntil([&] { return FirstCard() != nullptr; }));
    B.Shop->InfoPanel().ShowForCard(*FirstCard());
    EXPECT_EQ(Hint.Kind(), HintKind::None);
    B.Shop->InfoPanel().Hide();
    EXPECT_EQ(Hint.Kind(), HintKind::PressFight);

    ASSERT_TRUE(TestSupport::PressFight(B));
    EXPECT_EQ(Hint.Kind(), HintKind::None) << "the start-wave effects run";
    ASSERT_TRUE(RunUntil([&] { return B.HeroUpgrades->IsPopupShown(); }));
    EXPECT_EQ(Hint.Text(), "Tap a card to take it");
    ASSERT_TRUE(B.HeroUpgrades->ClickCard(0));
    EXPECT_EQ(Hint.Kind(), HintKind::None);

    // The next shop needs no hint, though the board may stand empty again.
    ASSERT_TRUE(RunUntil([&] { return B.Phase() == BattlePhase::Fight; }));
    ASSERT_TRUE(RunUntil(
        [&] { return B.IsGameOver() || (B.Phase() == BattlePhase::Shop && B.Shop->IsShown()); }, 120L * 600));
    EXPECT_EQ(Hint.Kind(), HintKind::None);
    EXPECT_TRUE(Hint.Text().empty());
}

TEST_F(FirstRoundHints, OnlyATowerOnThePlayersOwnRowTurnsTheDragHintIntoTheFightHint) {
    ASSERT_TRUE(RunUntil([&] { return B.Shop->IsShown(); }));
    // The bot's towers are not the player's.
    const TowerSettingsSO* config = Content().Config->GetTowerOfType(TowerTypes::Squire);
    Item item(B.Context, *config, true);
    bool placed = false;
    for (LevelSlot* slot : B.Board->GetActualTowers(true))
        if (!placed && slot->IsOpen())
            placed = slot->TryToSetupItem(item, true);
    ASSERT_TRUE(placed);
    EXPECT_EQ(Hint.Kind(), HintKind::DragCard);
}

} // namespace
