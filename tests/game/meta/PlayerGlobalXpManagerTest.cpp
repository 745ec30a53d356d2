// The second level counter over the player's record: the level written back to the record (read as
// 0 from a save), gains with and without counting as earned, the old level, and the maximum level.
#include "game/meta/PlayerGlobalXpManager.h"

#include "game/meta/SaveData.h"

#include <gtest/gtest.h>
#include <vector>

namespace Game {
namespace {

// Builds the level counter over a local config and player record, feeds it experience and reads
// the outcome both from its getters and from the record it writes to. The two-entry table starts
// level 2 at 100 total experience and level 3, the last, at 300. The counter keeps working on the
// record it was given, so each test declares the record first and lets it outlive the counter.
PlayerXpConfigSO Table() {
    PlayerXpConfigSO config;
    config.XpAmountPerLevel = {100, 200};
    return config;
}

TEST(PlayerGlobalXpManagerTest, StartingWritesTheLevelOfTheStoredExperience) {
    const PlayerXpConfigSO config = Table();
    PlayerData player;
    player.Level = 0; // as read from a save
    player.LevelXp = 150;
    PlayerGlobalXpManager xp(config, player);
    EXPECT_EQ(player.Level, 2);
    // 150 total is 50 past the start of level 2 at 100, and level 2 spans 200, so the bar stands
    // at 50 / 200 = 0.25.
    EXPECT_EQ(xp.LevelScopeExp(), 50);
    EXPECT_EQ(xp.LevelUpDeltaRequiredXp(), 200);
    EXPECT_FLOAT_EQ(xp.LevelProgress(), 0.25f) << "within the level, not the whole amount over the span";
}

TEST(PlayerGlobalXpManagerTest, GainsRaiseTheLevelAndCountAsEarnedUnlessTold) {
    const PlayerXpConfigSO config = Table();
    PlayerData player;
    PlayerGlobalXpManager xp(config, player);
    std::vector<int> levelUps;
    std::vector<std::pair<int, int>> bars;
    auto up = xp.OnLevelUp.Subscribe([&](int level) { levelUps.push_back(level); });
    auto bar = xp.OnLevelProgress.Subscribe(
        [&](int progress, int span, bool) { bars.emplace_back(progress, span); });

    xp.AddExp(120);
    xp.AddExp(30, false);
    EXPECT_EQ(player.LevelXp, 150);
    EXPECT_EQ(player.Level, 2);
    EXPECT_EQ(levelUps, std::vector<int>{2});
    // 120 crosses 100 and leaves 20 of the next 200; the unearned 30 moves the bar to 50 without a
    // second level event.
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{20, 200}, {50, 200}}));
    EXPECT_EQ(xp.EarnedExp(), 120);
    EXPECT_EQ(xp.ExpWithoutEarned(), 30);
    // Without the earned 120 only 30 remains, which is level 1. After the reset the whole 150
    // counts as old, which is level 2.
    EXPECT_EQ(xp.GetOldLevel(), 1);
    xp.ResetEarnedExp();
    EXPECT_EQ(xp.GetOldLevel(), 2);
}

TEST(PlayerGlobalXpManagerTest, AtTheMaximumLevelAGainIsTakenBackFromBothCounters) {
    const PlayerXpConfigSO config = Table();
    PlayerData player;
    player.LevelXp = 300;
    PlayerGlobalXpManager xp(config, player);
    ASSERT_EQ(player.Level, 3);
    // One counter serves both subscriptions, so zero shows that neither event was raised.
    int events = 0;
    auto up = xp.OnLevelUp.Subscribe([&](int) { ++events; });
    auto bar = xp.OnLevelProgress.Subscribe([&](int, int, bool) { ++events; });
    xp.AddExp(40);
    EXPECT_EQ(player.LevelXp, 300);
    EXPECT_EQ(xp.EarnedExp(), 0);
    EXPECT_EQ(xp.GetOldLevel(), 3);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(xp.LevelProgress(), 1.0f);
    xp.AddExp(-10);
    EXPECT_EQ(player.LevelXp, 300) << "a negative gain is refused";
}

} // namespace
} // namespace Game
