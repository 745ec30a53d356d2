// The start-wave effects sequence: the Royal tower first, then pairs of player and bot slots from the
// Royal tower outward, a pause only after a pair with an effect, the end of the shorter row, and
// everything on game time.
#include "BoardTestSupport.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

using Testing::TestBoard;

constexpr double Frame = 1.0 / 120.0;

class StartWaveSequence : public ::testing::Test {
protected:
    // Player row of 4, bot row of 3; delays 0.5 before the first effect and 0.25 after one.
    StartWaveSequence() : board(Testing::MakeBoardLayout(4, 3, 0.5f, 0.25f)) {
        sub = board.holder->OnCompleteApplyStartWaveEfffects.Subscribe(
            [this] { completedAt.push_back(board.battle.Time.GameTime()); });
    }

    Testing::RecordingTower* Put(int index, bool bot, bool hasEffect) {
        auto* tower = board.Place(*record, index, bot);
        tower->Label = (bot ? "B" : "P") + std::to_string(index);
        tower->HasEffect = hasEffect;
        return tower;
    }
    void RunUntilComplete() {
        ASSERT_TRUE(board.battle.Frames.RunUntil([&] { return !completedAt.empty(); }, 2000));
    }

    std::unique_ptr<Testing::TowerRecord> record = TestBoard::Record(TowerTypes::Chest, "Chest");
    TestBoard board;
    std::vector<double> completedAt;
    Engine::Subscription sub;
};

TEST_F(StartWaveSequence, OrderAndPauses) {
    static_cast<Testing::RecordingTower*>(board.holder->RoyalTower())->Label = "R";
    Put(0, false, true);
    Put(0, true, false);
    Put(1, false, false);
    Put(2, true, true);
    Put(2, false, false);
    auto* beyondBotRow = Put(3, false, true);
    board.holder->OnOpenExtraTowerSlot();

    board.battle.Events.FightButtonOnFightClick.Raise();
    RunUntilComplete();

    // Pair 0 has an effect: pause. Pair 1 has none: pair 2 follows at once. Pair 2 has one: pause, then
    // the closing pause. Slot 3 of the player's row has no bot partner and is never reached.
    struct Expected {
        const char* Who;
        double At;
    };
    const std::vector<Expected> expected = {
        {"R", 0.5}, {"P0", 0.75}, {"B0", 0.75}, {"P1", 1.0}, {"P2", 1.0}, {"B2", 1.0},
    };
    ASSERT_EQ(board.effects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(board.effects[i].Who, expected[i].Who);
        EXPECT_NEAR(board.effects[i].At, expected[i].At, Frame + 1e-6);
    }
    EXPECT_EQ(beyondBotRow->StartWaveCalls, 0);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0], 1.5, Frame + 1e-6);
    EXPECT_FALSE(board.holder->IsApplyingStartWaveEffects());
}

TEST_F(StartWaveSequence, AnEmptyBoardStillWaitsTheOpeningAndClosingPauses) {
    board.battle.Events.FightButtonOnFightClick.Raise();
    RunUntilComplete();
    ASSERT_EQ(board.effects.size(), 1u); // the Royal tower
    EXPECT_NEAR(completedAt[0], 0.5 + 0.25 + 0.25, Frame + 1e-6);
}

TEST_F(StartWaveSequence, RunsOnGameTimeAndStopsWhileTimeIsFrozen) {
    Put(0, false, true);
    board.battle.Time.SetTimeScale(0.0f);
    board.battle.Events.FightButtonOnFightClick.Raise();
    board.Frames(600);
    EXPECT_TRUE(board.effects.empty());
    board.battle.Time.SetTimeScale(0.5f);
    RunUntilComplete();
    // 0.5 + 0.25 + 0.25 + 0.25 of game time at half speed: 2.5 s of real time after the freeze.
    EXPECT_NEAR(completedAt[0], 1.25, Frame + 1e-6);
    EXPECT_NEAR(board.battle.Time.RealTime(), 5.0 + 2.5, 2 * Frame);
}

TEST_F(StartWaveSequence, ASecondClickWhileRunningAppliesNothingTwice) {
    auto* tower = Put(1, true, true);
    board.battle.Events.FightButtonOnFightClick.Raise();
    board.Frames(30);
    board.battle.Events.FightButtonOnFightClick.Raise();
    RunUntilComplete();
    board.Frames(240);
    EXPECT_EQ(tower->StartWaveCalls, 1);
    EXPECT_EQ(completedAt.size(), 1u);
    // The next wave's click runs it again.
    board.battle.Events.FightButtonOnFightClick.Raise();
    board.Frames(240);
    EXPECT_EQ(tower->StartWaveCalls, 2);
    EXPECT_EQ(completedAt.size(), 2u);
}

TEST_F(StartWaveSequence, AnInactiveHolderIgnoresTheFightButton) {
    board.holder->SetActive(false);
    board.battle.Events.FightButtonOnFightClick.Raise();
    board.Frames(240);
    EXPECT_TRUE(board.effects.empty());
    EXPECT_TRUE(completedAt.empty());
    board.holder->SetActive(true);
    board.battle.Events.FightButtonOnFightClick.Raise();
    RunUntilComplete();
}

} // namespace
} // namespace Game
