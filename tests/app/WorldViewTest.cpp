// Which towers the world view draws fallen: those beaten in a fight, until they stand again, and
// none once the match is won; and which slots look shut.
#include "app/WorldView.h"

#include "game/battle/Battle.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "tests/support/ShippedContent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Game;

class WorldViewFalls : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto content = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
        auto loaded = LoadGameConfig(content);
        ASSERT_TRUE(loaded.Config) << loaded.Errors.front();
        Config = std::move(loaded.Config);
        auto layout = LoadBoardLayout(content);
        ASSERT_TRUE(layout.Layout) << layout.Errors.front();
        Layout = std::make_unique<BoardLayout>(*layout.Layout);
    }
    static void TearDownTestSuite() {
        Config.reset();
        Layout.reset();
    }
    void SetUp() override {
        // Past the tutorial, so an empty board fights when the shop's time runs out.
        Save.TutorialCompleted = true;
        Cash = std::make_unique<Core::CashManager>(Save, Config->CurrenciesSettings, Engine::NullLogger());
        TheBattle =
            std::make_unique<Battle>(TestSupport::ShippedBattleSetup(*Config, Save, *Cash, Global, 3));
        View = std::make_unique<App::WorldView>(*TheBattle);
        TheBattle->Start();
    }
    void TearDown() override {
        View.reset();
        TheBattle.reset();
    }

    Tower* Place(int slot, TowerTypes type, int health, int attack, bool bot = false) {
        Item item(TheBattle->Context, *Config->GetTowerOfType(type), bot);
        item.HealthOverride = health;
        item.AttackOverride = attack;
        LevelSlot* s = TheBattle->Board->GetActualTowers(bot)[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(s->TryToSetupItem(item, bot));
        return s->GetTower();
    }
    // Fights one wave; false when it stalls.
    bool FightWave() {
        Battle& b = *TheBattle;
        return TestSupport::StartFight(b) &&
               b.RunUntil([&] { return b.IsGameOver() || b.Phase() == BattlePhase::Shop; }, 120L * 600);
    }

    static std::unique_ptr<const GameConfig> Config;
    static std::unique_ptr<BoardLayout> Layout;
    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    std::unique_ptr<Battle> TheBattle;
    std::unique_ptr<App::WorldView> View;
};

std::unique_ptr<const GameConfig> WorldViewFalls::Config;
std::unique_ptr<BoardLayout> WorldViewFalls::Layout;

using WorldViewSlots = WorldViewFalls;

// A lesson keeps every slot but one closed, also those with a tower: the tower must not look
// switched off, so only an empty slot looks shut, and only the extra slot an upgrade opens is locked.
TEST_F(WorldViewSlots, OnlyAnEmptyClosedSlotLooksShutAndOnlyTheExtraSlotLooksLocked) {
    ASSERT_NE(Place(0, TowerTypes::Squire, 10, 3), nullptr);
    ASSERT_NE(Place(3, TowerTypes::Squire, 10, 3), nullptr);
    LevelTowersHolder& board = *TheBattle->Board;
    const auto& row = board.GetActualTowers(false);
    ASSERT_EQ(row.size(), 6u);
    ASSERT_FALSE(row.back()->IsOpenFromStart());
    board.EnableLevelSlotAtIndex(1, false);
    struct Case {
        std::size_t Slot;
        bool Open;
        App::SlotLook Look;
        const char* What;
    };
    for (const Case& c : {Case{0, false, App::SlotLook::Open, "closed, a tower on it"},
                          Case{1, true, App::SlotLook::Open, "the one open slot"},
                          Case{2, false, App::SlotLook::Dimmed, "closed and empty"},
                          Case{3, false, App::SlotLook::Open, "closed, a tower on it"},
                          Case{4, false, App::SlotLook::Dimmed, "closed and empty"},
                          Case{5, false, App::SlotLook::Locked, "the extra slot"}}) {
        ASSERT_EQ(row[c.Slot]->IsOpen(), c.Open) << "slot " << c.Slot;
        EXPECT_EQ(App::LookOf(*row[c.Slot]), c.Look) << "slot " << c.Slot << ": " << c.What;
    }
    board.EnableLevelSlots(false);
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        EXPECT_EQ(App::LookOf(*row[i]), App::SlotLook::Open) << "slot " << i << " opened again";
    EXPECT_EQ(App::LookOf(*row.back()), App::SlotLook::Locked) << "the lesson's end leaves the extra slot";
}

TEST_F(WorldViewFalls, ATowerBeatenInAWaveLiesUntilTheWaveIsOverAndStandsAtAWonMatchsEnd) {
    // A weak tower meets every enemy first (the path runs from the last slot to the Royal tower) and
    // falls each wave; the strong one behind it wins them.
    Tower* weak = Place(4, TowerTypes::Squire, 1, 1);
    Tower* strong = Place(3, TowerTypes::Squire, 100000, 100000);
    ASSERT_NE(Place(0, TowerTypes::Squire, 100000, 100000, true), nullptr);
    ASSERT_NE(weak, nullptr);
    ASSERT_NE(strong, nullptr);
    Battle& b = *TheBattle;
    ASSERT_TRUE(TestSupport::PressFight(b));
    ASSERT_TRUE(b.RunUntil([&] { return !weak->IsAlive(); }, 120L * 600));
    EXPECT_TRUE(View->IsShownFallen(*weak)) << "beaten in the fight";
    EXPECT_FALSE(View->IsShownFallen(*strong));
    ASSERT_TRUE(b.RunUntil([&] { return b.IsGameOver() || b.Phase() == BattlePhase::Shop; }, 120L * 600));
    ASSERT_FALSE(b.IsGameOver());
    // The shop opens as the wave ends; the towers come back during the wave's return.
    ASSERT_TRUE(b.RunUntil([&] { return weak->IsAlive(); }, 120L * 10));
    EXPECT_FALSE(View->IsShownFallen(*weak)) << "the won wave brought it back";

    for (int round = 0; round < 20 && !b.IsGameOver(); ++round)
        ASSERT_TRUE(FightWave());
    ASSERT_TRUE(b.IsGameOver());
    ASSERT_EQ(b.Result(), GameOverType::Win);
    ASSERT_FALSE(weak->IsAlive()) << "it fell in the last wave too";
    EXPECT_FALSE(View->IsShownFallen(*weak));
    EXPECT_FALSE(View->IsShownFallen(*strong));
    ASSERT_NE(b.Board->RoyalTower(), nullptr);
    EXPECT_FALSE(View->IsShownFallen(*b.Board->RoyalTower()));
}

TEST_F(WorldViewFalls, ATowerBroughtBackAtTheWavesEndRisesForAMomentAndOneThatNeverFellDoesNot) {
    Tower* weak = Place(4, TowerTypes::Squire, 1, 1);
    Tower* strong = Place(3, TowerTypes::Squire, 100000, 100000);
    ASSERT_NE(Place(0, TowerTypes::Squire, 100000, 100000, true), nullptr);
    ASSERT_NE(weak, nullptr);
    ASSERT_NE(strong, nullptr);
    Battle& b = *TheBattle;
    ASSERT_TRUE(TestSupport::PressFight(b));
    ASSERT_TRUE(b.RunUntil([&] { return !weak->IsAlive(); }, 120L * 600));
    EXPECT_FALSE(View->IsRising(*weak)) << "lying in the fight";
    ASSERT_TRUE(b.RunUntil([&] { return weak->IsAlive() && weak->IsActive(); }, 120L * 600));
    ASSERT_FALSE(b.IsGameOver());
    EXPECT_TRUE(View->IsRising(*weak)) << "just brought back";
    EXPECT_FALSE(View->IsRising(*strong));
    const int frames = static_cast<int>((App::WorldView::RiseSeconds + 0.1f) * 120.0f);
    for (int i = 0; i < frames; ++i)
        b.StepFrame();
    EXPECT_FALSE(View->IsRising(*weak)) << "risen";
}

TEST_F(WorldViewFalls, TheRoyalTowerLiesFallenAfterALostMatch) {
    Battle& b = *TheBattle;
    // Nothing on the board: every wave breaks the Royal tower until the lives run out.
    for (int round = 0; round < 20 && !b.IsGameOver(); ++round)
        ASSERT_TRUE(FightWave());
    ASSERT_TRUE(b.IsGameOver());
    ASSERT_EQ(b.Result(), GameOverType::Lose);
    ASSERT_NE(b.Board->RoyalTower(), nullptr);
    EXPECT_TRUE(View->IsShownFallen(*b.Board->RoyalTower()));
}

TEST_F(WorldViewFalls, ATowerOutOfPlayButNeverBeatenIsNotRubble) {
    Tower* tower = Place(0, TowerTypes::Squire, 50, 5);
    ASSERT_NE(tower, nullptr);
    tower->SetActive(false);
    EXPECT_FALSE(View->IsShownFallen(*tower));
}

} // namespace
