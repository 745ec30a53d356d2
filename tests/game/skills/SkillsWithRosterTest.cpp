// The skills system with the roster's tower classes on the board: skill towers open their skill in
// the start-wave sequence and close it at their death in a fight; the blast reads a Dynamite tower's
// scaled attack.
#include "SkillsTestSupport.h"
#include "game/battle/towers/DynamiteTower.h"
#include "game/config/TowerSettingsSO.h"

#include <gtest/gtest.h>

namespace Game::Testing {
namespace {

class SkillsWithRosterTest : public ::testing::Test {
protected:
    SkillsBench bench{false, true};
    SkillsSystem& skills = bench.Build();

    void ApplyStartWaveEffects() {
        bench.Board->OnFightButtonClick();
        ASSERT_TRUE(
            bench.Battle.Frames.RunUntil([&] { return !bench.Board->IsApplyingStartWaveEffects(); }, 2400));
    }
};

TEST_F(SkillsWithRosterTest, TheFirstProviderToDieInAFightClosesTheSkillUntilTheNextWaveStart) {
    auto& monk = bench.RosterRecord<MonkTowerSettingsSO>(TowerTypes::Monk, 10, 1);
    monk.Skill = SkillTypes::Prayer;
    Tower* nearRoyal = bench.PlaceRecord(monk, 1);
    Tower* first = bench.PlaceRecord(monk, 3); // the enemies meet the higher slots first
    ApplyStartWaveEffects();
    EXPECT_TRUE(skills.IsReady(SkillTypes::Prayer));
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 1);

    Tower* died = nullptr;
    bool otherAlive = false;
    auto watch = bench.Battle.Events.TowerOnDeath.Subscribe([&](Tower& tower, CombatCharacter*) {
        if (died != nullptr)
            return;
        died = &tower;
        otherAlive = nearRoyal->IsAlive();
    });
    bench.StartFight({{10000, 1000}});
    ASSERT_TRUE(bench.Battle.Frames.RunUntil([&] { return died != nullptr; }, 120 * 60));
    EXPECT_EQ(died, first);
    EXPECT_FALSE(skills.IsOpen(SkillTypes::Prayer));
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 0);
    EXPECT_TRUE(otherAlive);

    // The wave is lost; the towers come back and the next start-wave sequence opens the skill again.
    ASSERT_TRUE(bench.Battle.Frames.RunUntil([&] { return !bench.Fight->IsFightActive(); }, 120 * 60));
    bench.Seconds(0.5f);
    ASSERT_TRUE(first->IsActive());
    EXPECT_FALSE(skills.IsOpen(SkillTypes::Prayer));
    ApplyStartWaveEffects();
    EXPECT_TRUE(skills.IsReady(SkillTypes::Prayer));
    EXPECT_EQ(skills.Towers(SkillTypes::Prayer), 1);
}

TEST_F(SkillsWithRosterTest, TheBlastIsTheDynamitesScaledAttack) {
    bench.Battle.PlayerUpgrades.SetExplosionCoefficient(1.5f);
    auto& record = bench.RosterRecord<DynamiteTowerSettingsSO>(TowerTypes::Dynamite, 20, 5);
    record.Skill = SkillTypes::Explosion;
    auto* dynamite = dynamic_cast<DynamiteTower*>(bench.PlaceRecord(record, 0));
    ASSERT_NE(dynamite, nullptr);
    ASSERT_EQ(dynamite->Attack(), 7);
    bench.StartFight({{20, 1}});
    skills.UseSkill(bench.Explosion);
    EXPECT_EQ(bench.Fight->PlayerEnemies()[0]->Health(), 20 - 7);
    EXPECT_EQ(dynamite->ExplodeFxCount(), 1);
}

} // namespace
} // namespace Game::Testing
