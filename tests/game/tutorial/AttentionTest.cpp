// Attention marks on their own: the badge follows its target's answer, a temporary hide keeps the
// answer for later, and a start asks the target for its answer now.
#include "game/tutorial/Attention.h"

#include "engine/ui/UIRoot.h"

#include <gtest/gtest.h>

namespace {

using Game::Tutorials::AttentionMark;
using Game::Tutorials::AttentionSystemRunner;
using Game::Tutorials::AttentionTarget;

struct AttentionTest : ::testing::Test {
    Engine::UIRoot Root;
    Engine::UIElement& Button = Root.Add<Engine::UIElement>("Button");
    Engine::Event<bool> OnChange;
    bool Need = false;
    AttentionMark Mark{Button, AttentionTarget{&OnChange, [this] { return Need; }}};
};

TEST_F(AttentionTest, TheMarkFollowsItsTargetFromTheStart) {
    Need = true;
    EXPECT_FALSE(Mark.IsMarkShown()) << "nothing before the start";
    AttentionSystemRunner runner{{&Mark}};
    runner.Run();
    EXPECT_TRUE(Mark.IsMarkShown()) << "the target's answer at the start";
    EXPECT_EQ(Mark.Mark()->Parent(), &Button);
    Need = false;
    OnChange.Raise(true);
    EXPECT_FALSE(Mark.IsMarkShown()) << "a change asks the target again";
    Need = true;
    OnChange.Raise(true);
    EXPECT_TRUE(Mark.IsMarkShown());
}

TEST_F(AttentionTest, AMarkHiddenForAWhileShowsItsLatestAnswerWhenLet) {
    Mark.Init();
    Mark.HideTemporary();
    Need = true;
    OnChange.Raise(true);
    EXPECT_FALSE(Mark.IsMarkShown());
    EXPECT_TRUE(Mark.AttentionState());
    Mark.ShowTemporary();
    EXPECT_TRUE(Mark.IsMarkShown());
    Mark.HideTemporary();
    Need = false;
    OnChange.Raise(false);
    Mark.ShowTemporary();
    EXPECT_FALSE(Mark.IsMarkShown());
}

} // namespace
