// The match history screen: rows newest first with result, level, waves, opponent, rewards and date,
// pages of six, Watch naming the row's replay (and absent without one), and the empty list's text.
#include "game/ui/results/MatchHistoryScreen.h"

#include "../../core/AppFixture.h"
#include "game/core/SceneSetupper.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace CoreTests;
using namespace Game;
using Core::Currencies;

class MatchHistoryScreenTest : public AppFixture {
protected:
    // Builds the app, fills a history with generated matches and shows the screen over it. The
    // history must be complete before the scene loads, because the canvas is built from it.
    void Open(int matches, bool replays = true) {
        Make();
        history = std::make_unique<MatchHistory>(dir / "history", log);
        for (int i = 0; i < matches; ++i) {
            MatchHistoryEntry e;
            e.Level = i;
            e.BiomeName = "Biome " + std::to_string(i);
            // Odd indices win and even ones lose, so neighbouring rows differ.
            e.Won = i % 2 == 1;
            e.WavesWon = 2;
            e.WavesCount = 5;
            // The first match has no opponent, for the row that must leave out the "vs" part.
            e.Opponent = i == 0 ? "" : "Rook";
            // The zero trophies must not appear among the rewards, while the cards below add up to
            // 3 + 4 = 7 parts.
            e.Rewards = {{Currencies::SoftCurrency, 40}, {Currencies::Trophy, 0}, {Currencies::Exp, 16}};
            e.Cards = {{"guardian", 3, true}, {"paladin", 4, false}};
            // 23:59:58 on 30 November 2024: rounding to the minute would show the next day. All
            // matches share this date, so it cannot decide the order of the rows.
            e.Date = DateTime{638'686'079'980'000'000, DateTimeKind::Local};
            // An empty text stands for a match without a replay.
            history->Add(e, replays ? "{}" : "");
        }
        app->World.RegisterScene("History", [this](Engine::Scene& scene) {
            Engine::GameObject& setup = scene.CreateObject("SceneSetupper");
            setup.AddComponent<Core::SceneSetupper>();
            Engine::GameObject& container = setup.CreateChild("SceneUIContainer");
            auto& ui = container.AddComponent<Core::SceneUIContainer>();
            screen = &UI::BuildMatchHistoryCanvas(container, *history);
            // Copied while the scene is built, so a test has to set canWatch before it calls Open.
            screen->CanWatch = canWatch;
            ui.CanvasToActivate = screen;
        });
        app->World.LoadSceneNow("History");
        Step(60);
    }
    void Tap(Engine::UIElement& e) {
        // The tap goes to a position and not to the element, so a hidden element would let it
        // reach whatever else lies there.
        ASSERT_TRUE(e.IsActiveInHierarchy()) << e.Name;
        app->Canvas.Tap(e.WorldRect().Center());
    }
    std::unique_ptr<MatchHistory> history;
    // Set by the scene builder and valid only while that app lives; the next Open replaces it.
    UI::MatchHistoryCanvas* screen = nullptr;
    bool canWatch = true;
};

TEST_F(MatchHistoryScreenTest, RowsTellEachMatchAndWatchNamesItsReplay) {
    Open(8);
    ASSERT_TRUE(screen->IsActive());
    EXPECT_FALSE(screen->EmptyText().IsActiveInHierarchy());
    // The same row widgets are refilled for each page, so this also reads the second page after
    // Next.
    const auto& rows = screen->Rows();
    // Newest first: the last match added (level index 7) on top.
    EXPECT_EQ(rows[0].Result->Text(), "Victory");
    EXPECT_EQ(rows[0].Level->Text(), "Level 8 · Biome 7");
    EXPECT_EQ(rows[0].Details->Text(), "Waves won 2 / 5 · vs Rook");
    EXPECT_EQ(rows[0].Rewards->Text(), "+40 Coins  +16 Experience  +7 card parts");
    EXPECT_EQ(rows[0].Date->Text(), "2024-11-30 23:59");
    // Level index 6, an even one, so a defeat.
    EXPECT_EQ(rows[1].Result->Text(), "Defeat");
    EXPECT_EQ(screen->PageText().Text(), "Page 1 / 2");
    EXPECT_FALSE(screen->PreviousButton().IsInteractable());

    std::vector<std::filesystem::path> watched;
    auto sub = screen->OnWatch.Subscribe([&](const std::filesystem::path& p) { watched.push_back(p); });
    Tap(*rows[2].Watch);
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(watched[0], history->ReplayPath(history->Entries()[2]));
    EXPECT_TRUE(std::filesystem::exists(watched[0]));

    Tap(screen->NextButton());
    EXPECT_EQ(screen->Page(), 1);
    EXPECT_TRUE(rows[2].Root->IsActiveInHierarchy());
    EXPECT_FALSE(rows[3].Root->IsActiveInHierarchy()) << "eight matches: three on the second page";
    EXPECT_EQ(rows[2].Details->Text(), "Waves won 2 / 5") << "no opponent was chosen";
    Tap(*rows[2].Watch);
    ASSERT_EQ(watched.size(), 2u);
    // A page holds five rows, so row 2 of the second page is entry 5 + 2 = 7, the oldest match.
    EXPECT_EQ(watched[1], history->ReplayPath(history->Entries()[7]));
    EXPECT_FALSE(screen->NextButton().IsInteractable());

    int back = 0;
    auto backSub = screen->OnBack.Subscribe([&] { ++back; });
    Tap(screen->BackButton());
    EXPECT_EQ(back, 1);
}

TEST_F(MatchHistoryScreenTest, WithoutMatchesOrReplaysItSaysSoAndOffersNoWatch) {
    Open(0);
    EXPECT_TRUE(screen->EmptyText().IsActiveInHierarchy());
    for (const auto& row : screen->Rows())
        EXPECT_FALSE(row.Root->IsActiveInHierarchy());
    EXPECT_FALSE(screen->NextButton().IsActiveInHierarchy());
    // Each further Open makes a new app, so the old one is dropped first.
    app.reset();

    Open(2, false);
    EXPECT_TRUE(screen->Rows()[0].Root->IsActiveInHierarchy());
    EXPECT_FALSE(screen->Rows()[0].Watch->IsActiveInHierarchy());
    app.reset();

    // Kept replays but nobody to play them: no Watch button that does nothing.
    canWatch = false;
    Open(2);
    EXPECT_TRUE(screen->Rows()[0].Root->IsActiveInHierarchy());
    EXPECT_FALSE(screen->Rows()[0].Watch->IsActiveInHierarchy());
}

} // namespace
