/*
 * Drives the battle log's view directly, without a session: a real battle on the shipped content
 * feeds a real log, and the view draws that log on an interface root owned by the fixture. Touches
 * are sent to the root at fixed layout points, so they pass through its hit-testing. Nothing
 * updates the view by itself: the tests call Update with the time they want to pass, while the
 * battle advances only when it is run.
 */
#include "app/BattleLogView.h"

#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "tests/support/ShippedContent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game;

// Layout points of the view (the panel, 870 x 1600, is centred at x 455 left of the button).
constexpr Engine::Vec2 ButtonAt{985.0f, 1290.0f};
constexpr Engine::Vec2 InsidePanel{455.0f, 960.0f};
// The panel spans x 20 to 890 (455 plus or minus 435), so this point is outside it by height
// alone.
constexpr Engine::Vec2 BelowPanel{540.0f, 60.0f};
constexpr Engine::Vec2 CloseCross{830.0f, 1704.0f};
constexpr Engine::Vec2 OlderAt{255.0f, 240.0f};
constexpr Engine::Vec2 NewerAt{655.0f, 240.0f};

// A battle on the shipped content with its log and the log's view on an interface root of its own.
class LogView : public ::testing::Test {
protected:
    // Each object is built on the one before it, and the log and view exist before Start, so
    // nothing the start brings about comes too early for them.
    void SetUp() override {
        Cash = std::make_unique<Core::CashManager>(Save, Config->CurrenciesSettings, Engine::NullLogger());
        BattleSetup setup = TestSupport::ShippedBattleSetup(*Config, Save, *Cash, Global, 5);
        setup.BotEnabled = false;
        BattlePtr = std::make_unique<Battle>(setup);
        Log = std::make_unique<UI::BattleLog>(*BattlePtr);
        View = std::make_unique<App::BattleLogView>(*Log, Root, [this] { return PlayScreen; });
        BattlePtr->Start();
    }

    // A long first wave: a sturdy tower with a weak blow.
    void PlayFirstWave() {
        Item item(BattlePtr->Context, *Config->GetTowerOfType(TowerTypes::Ladder), false);
        // High health and a weak attack stretch the fight over many exchanges, to fill more than
        // one page of the log.
        item.HealthOverride = 200;
        item.AttackOverride = 2;
        ASSERT_TRUE(BattlePtr->Board->GetActualTowers(false)[0]->TryToSetupItem(item, false));
        Battle& b = *BattlePtr;
        ASSERT_TRUE(TestSupport::PressFight(b));
        ASSERT_TRUE(b.RunUntil([&] { return b.Phase() == BattlePhase::Shop; }, 120L * 300));
        // Paging back needs at least one line more than a page holds.
        ASSERT_GT(Log->Lines().size(), static_cast<std::size_t>(App::BattleLogView::VisibleLines));
    }

    std::vector<std::string> LastLines(std::size_t count, std::size_t skipNewest = 0) const {
        const auto& lines = Log->Lines();
        std::vector<std::string> out;
        const std::size_t end = lines.size() - skipNewest;
        for (std::size_t i = end - count; i < end; ++i)
            out.push_back(lines[i].Text);
        return out;
    }

    const GameConfig* Config = &TestSupport::ShippedConfig();
    const BoardLayout* Layout = &TestSupport::ShippedLayout();
    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    std::unique_ptr<Battle> BattlePtr;
    std::unique_ptr<UI::BattleLog> Log;
    Engine::UIRoot Root;
    // The view asks for this through a callback, so a test that changes it sees the effect at the
    // next Update.
    bool PlayScreen = true;
    // Declared last so that it is destroyed first, while the log and the root it refers to still
    // exist.
    std::unique_ptr<App::BattleLogView> View;
};

struct TapCase {
    const char* Name;
    Engine::Vec2 At;
    bool StaysOpen;
};

class LogViewTaps : public LogView, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LogViewTaps, AnOpenPanelClosesOnlyOnTheButtonTheCrossOrOutside) {
    View->Update(0.01f);
    Root.Tap(ButtonAt);
    ASSERT_TRUE(View->IsOpen());
    Root.Tap(GetParam().At);
    View->Update(0.01f);
    EXPECT_EQ(View->IsOpen(), GetParam().StaysOpen);
}

// The last argument names each case after its Name, which must therefore be unique and free of
// spaces, as GoogleTest requires of test names.
INSTANTIATE_TEST_SUITE_P(BattleLogView, LogViewTaps,
                         ::testing::Values(TapCase{"InsideThePanel", InsidePanel, true},
                                           TapCase{"OnTheOlderButton", OlderAt, true},
                                           TapCase{"BelowThePanel", BelowPanel, false},
                                           TapCase{"OnTheLogButtonAgain", ButtonAt, false},
                                           TapCase{"OnTheCross", CloseCross, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(LogView, ThePanelShowsTheNewestLinesAndPagesBack) {
    PlayFirstWave();
    Root.Tap(ButtonAt);
    ASSERT_TRUE(View->IsOpen());
    const auto n = static_cast<std::size_t>(App::BattleLogView::VisibleLines);
    EXPECT_EQ(View->ShownLines(), LastLines(n));
    EXPECT_FALSE(View->NewerButton().Interactable);

    Root.Tap(OlderAt);
    // Scroll counts the lines skipped at the newest end, so it can be passed straight to LastLines
    // as the expected offset.
    ASSERT_GT(View->Scroll(), 0);
    EXPECT_EQ(View->ShownLines(), LastLines(n, static_cast<std::size_t>(View->Scroll())));
    EXPECT_TRUE(View->NewerButton().Interactable);

    Root.Tap(NewerAt);
    // One page forward undoes one page back exactly, even if the step back was cut short by the
    // start of the log.
    EXPECT_EQ(View->Scroll(), 0);
    EXPECT_EQ(View->ShownLines(), LastLines(n));
}

TEST_F(LogView, TheSummaryShowsForAFewSecondsWhenAWaveEnds) {
    View->Update(0.01f);
    EXPECT_FALSE(View->IsSummaryShown());
    PlayFirstWave();
    // Running the battle does not use up the popup's time; only Update does. This call stops half
    // a second short of the limit and the later one second goes half a second past it.
    View->Update(App::BattleLogView::SummarySeconds - 0.5f);
    EXPECT_TRUE(View->IsSummaryShown());
    Engine::UIElement* popup = Root.Find("LogSummary");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsActiveInHierarchy());
    // It takes no touches: the board below stays reachable.
    EXPECT_EQ(Root.HitTest({540.0f, 1160.0f}), nullptr);

    View->Update(1.0f);
    EXPECT_FALSE(View->IsSummaryShown());
    EXPECT_FALSE(popup->IsActiveInHierarchy());
}

TEST_F(LogView, OffThePlayScreenTheButtonGoesAndThePanelCloses) {
    View->Update(0.01f);
    Root.Tap(ButtonAt);
    ASSERT_TRUE(View->IsOpen());
    PlayScreen = false;
    View->Update(0.01f);
    EXPECT_FALSE(View->IsOpen());
    EXPECT_FALSE(View->Button().IsActiveInHierarchy());
    // The button is hidden by now, so a tap at its place must not reopen the panel.
    Root.Tap(ButtonAt);
    EXPECT_FALSE(View->IsOpen());
}

TEST_F(LogView, ItTakesItsElementsAwayWhenItGoes) {
    ASSERT_NE(Root.Find("BattleLog"), nullptr);
    View.reset();
    // The check waits for the collection, so the elements need not vanish within the view's
    // destructor itself.
    Root.CollectGarbage();
    EXPECT_EQ(Root.Find("BattleLog"), nullptr);
}

} // namespace
