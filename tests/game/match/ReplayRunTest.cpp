// What a replay is made of and how it plays headless: the battle tells every act done (a finger's drop
// on the board as the placement it is) and nothing that was not; a headless playback does the acts at
// their frames and tells of those it could not do.
#include "game/match/ReplayRun.h"

#include "game/battle/Battle.h"
#include "game/match/Match.h"
#include "game/ui/shop/ShopUI.h"
#include "tests/support/ShippedContent.h"

#include <gtest/gtest.h>
#include <vector>

namespace Game {
namespace {

const MatchContent& Content() {
    return TestSupport::ShippedMatchContent();
}

TEST(ReplayRecording, TheBattleTellsEveryActDoneAndNothingElse) {
    MatchOptions options;
    options.Seed = 5;
    Match m(Content(), options, Engine::NullLogger());
    m.Start();
    Battle& b = m.GetBattle();
    for (int i = 0; i < 240; ++i)
        b.StepFrame();
    std::vector<PlayerAction> told;
    const auto subscription = b.OnPlayerAction.Subscribe([&](const PlayerAction& a) { told.push_back(a); });
    UI::ShopUI& shop = *b.Shop;
    int card = -1, slot = -1;
    for (int i = 0; i < shop.ShopSlotCount() && card < 0; ++i)
        if (const UI::ItemUI* c = shop.CardAt(i); c && !c->IsSelling() && shop.CanBuy(i))
            for (int j = 0; j < shop.BoardSlotCount() && slot < 0; ++j)
                if (shop.BoardSlot(j)->IsOpen() && shop.BoardSlot(j)->IsReadyToSetup(*c->GetItem().Config)) {
                    card = i;
                    slot = j;
                }
    ASSERT_GE(card, 0);
    const PlayerActionTargets targets = PlayerActionTargets::Of(b);

    // A refused act and a card carried nowhere and let go are no acts.
    EXPECT_EQ(ExecuteAction(PlayerAction::PlaceCard(card, 99), targets), ActionRefusal::BoardSlotOutOfRange);
    shop.PointerDown(shop.CardAt(card)->Position());
    for (int i = 0; i < 20; ++i)
        b.StepFrame();
    shop.PointerUp(shop.PointerPosition());
    for (int i = 0; i < 30; ++i)
        b.StepFrame();
    EXPECT_TRUE(told.empty());

    // The same card carried to the slot's place is the placement, by shop and board slot.
    shop.PointerDown(shop.CardAt(card)->Position());
    for (int i = 0; i < 20; ++i)
        b.StepFrame();
    const auto at = shop.BoardSlotScreenPosition(slot);
    ASSERT_TRUE(at);
    shop.PointerMove(shop.PointerTargetForCard({at->X, at->Y}));
    for (int i = 0; i < 150; ++i)
        b.StepFrame();
    shop.PointerUp(shop.PointerPosition());
    for (int i = 0; i < 30; ++i)
        b.StepFrame();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Kind, PlayerActionKind::PlaceCard);
    EXPECT_EQ(told[0].ShopSlot, card);
    EXPECT_EQ(told[0].BoardSlot, slot);
    ASSERT_NE(b.Board->GetActualTowers(false)[static_cast<std::size_t>(slot)]->GetTower(), nullptr);

    ASSERT_EQ(ExecuteAction(PlayerAction::Fight(), targets), ActionRefusal::None);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].Kind, PlayerActionKind::Fight);
}

class ReplayRun : public ::testing::Test {
protected:
    Engine::Logger _log; // no sink: silent
};

Replay ShortReplay() {
    Replay r;
    r.Seed = 77;
    r.Save = std::make_shared<SaveData>();
    r.Frames = 300;
    return r;
}

TEST_F(ReplayRun, AnActThatCannotBeDoneIsToldAndSkipped) {
    Replay r = ShortReplay();
    // The shop is not open on the battle's first frame; an upgrade card is never offered in the shop.
    r.Actions = {{0, -1, PlayerAction::Fight()}, {200, -1, PlayerAction::TakeUpgrade(0)}};
    const ReplayRunResult run = RunReplay(Content(), r, _log);
    ASSERT_TRUE(run.Error.empty()) << run.Error;
    EXPECT_EQ(run.Frames, 300);
    ASSERT_EQ(run.Refused.size(), 2u);
    EXPECT_EQ(run.Refused[0].rfind("/actions/0: refused: ", 0), 0u) << run.Refused[0];
    EXPECT_EQ(run.Refused[1], "/actions/1: refused: the upgrade window is closed");
    EXPECT_EQ(run.Summary["result"], nullptr);
    EXPECT_EQ(ReplayResultLine(run.Summary),
              "replay: stopped at wave 1 of 5 (the recording ended before the match did)");
}

TEST_F(ReplayRun, TheSameReplayPlaysTheSameAndAnotherSeedDiffers) {
    Replay r = ShortReplay();
    r.Frames = 600;
    r.Actions = {{400, -1, PlayerAction::Reroll()}};
    const ReplayRunResult first = RunReplay(Content(), r, _log);
    ASSERT_TRUE(first.Error.empty()) << first.Error;
    EXPECT_TRUE(first.Refused.empty()) << first.Refused.front();
    r.End = first.Summary;
    std::string difference;
    EXPECT_TRUE(ReplayEndsTheSame(r, RunReplay(Content(), r, _log).Summary, difference)) << difference;
    r.Seed = 78;
    r.Actions.clear();
    EXPECT_FALSE(ReplayEndsTheSame(r, RunReplay(Content(), r, _log).Summary, difference));
    EXPECT_FALSE(difference.empty());
}

} // namespace
} // namespace Game
