/*
 * Drives single enemies along a straight path and checks how they walk, meet towers, recoil, die
 * and use boss effects. Spawn initializes an enemy, puts it on the path and enters it in the list
 * that the physics handler moves, so RunSeconds is all a test needs to make it walk. What happens
 * is read from the battle's events and from the enemy's follower, collider and view. Bosses that
 * are only struck or only wait are built directly and never move. Several steps are delayed by the
 * scheduler, so many checks come in pairs, just before and just after a delay.
 */
#include "game/battle/Enemy.h"

#include "BattleTestSupport.h"
#include "engine/Path.h"
#include "game/battle/BossEnemy.h"
#include "game/battle/Item.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace Game {
namespace {

using Testing::TestBattle;
using Testing::TestCharacter;
using Testing::TestSlot;

// An enemy on a straight 30-unit path whose trigger space is stepped each physics pass.
class EnemyOnPath : public ::testing::Test {
protected:
    // Enemies move first and the trigger space is updated after them, so contacts are found at
    // this step's positions and not at those of the step before.
    EnemyOnPath() {
        _physics = battle.Frames.OnPhysics.Subscribe([this](float dt) {
            for (Enemy* e : moving)
                e->Move(dt);
            space.Update();
        });
        // One card level with 20 health and 3 attack, and one level step that needs 5 experience
        // and adds 1 to each.
        towerRecord = Testing::MakeTowerRecord(TowerTypes::Ladder, "ladder", {{20, 3}}, {{5, 1, 1}});
    }

    // The caller owns the enemy, but `moving` and the trigger space keep raw pointers to it. It
    // has to stay alive as long as the test runs frames.
    std::unique_ptr<Enemy> Spawn(int health, int attack, float at) {
        auto enemy = CreateEnemy(battle.Context, config);
        enemy->Init(EnemyData{&config, health, attack});
        enemy->SetMovePath(path, at);
        space.AddMover(&enemy->Collider());
        moving.push_back(enemy.get());
        return enemy;
    }

    std::unique_ptr<Tower> StandingTower() {
        auto tower = std::make_unique<Tower>(battle.Context, towerRecord->Config);
        tower->Initialize(Item(battle.Context, towerRecord->Config, false), false);
        return tower;
    }

    TestBattle battle;
    EnemySettingsSO config;
    // Starts at the origin and runs along X, so distance on the path equals the X coordinate and
    // can be compared with slot centres directly.
    Engine::Path path{{{0, 0, 0}, {30, 0, 0}}};
    Engine::TriggerSpace space;
    std::vector<Enemy*> moving;
    std::unique_ptr<Testing::TowerRecord> towerRecord;
    // Declared last and so destroyed first, before the lists its handler uses and the battle it is
    // subscribed to.
    Engine::Subscription _physics;
};

// Everything from the wave's data goes into the base layers, and the view shows the same numbers
// at once, without a frame being run.
TEST_F(EnemyOnPath, InitFillsOnlyTheBaseLayers) {
    auto enemy = Spawn(12, 5, 0);
    EXPECT_EQ(enemy->BaseHealthLayer(), 12);
    EXPECT_EQ(enemy->Health(), 12);
    EXPECT_EQ(enemy->Attack(), 5);
    EXPECT_EQ(enemy->TemporaryHealth() + enemy->PermanentHealth() + enemy->TemporaryAttack() +
                  enemy->PermanentAttack(),
              0);
    EXPECT_EQ(enemy->View().ShownHealth, 12);
    EXPECT_EQ(enemy->View().ShownAttack, 5);
}

TEST_F(EnemyOnPath, HitNoticeIsAcidWithPoisonAndDefaultWithout) {
    auto enemy = Spawn(20, 1, 3);
    // Lets the delayed start position take effect. No frames run after this, so the position in
    // the notices can be compared exactly with the enemy's position at the end.
    battle.RunSeconds(0.1f);
    std::vector<std::tuple<DamageTypes, float, int>> hits;
    auto sub = battle.Events.EnemyOnHit.Subscribe(
        [&](DamageTypes type, Engine::Vec3 at, int amount) { hits.emplace_back(type, at.X, amount); });
    TestCharacter attacker({.Base = 5, .Attack = 4});

    enemy->Fight(attacker);
    enemy->AddPoison(2);
    enemy->Fight(attacker);

    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], std::make_tuple(DamageTypes::Default, enemy->Position().X, 4));
    // The amount reported includes the poison: 4 + 2 = 6. The two blows together take 10 of the 20
    // health.
    EXPECT_EQ(hits[1], std::make_tuple(DamageTypes::Acid, enemy->Position().X, 6));
    EXPECT_EQ(enemy->BaseHealthLayer(), 20 - 4 - 6);
    EXPECT_EQ(enemy->View().ShownHealth, 10);
}

TEST_F(EnemyOnPath, StartPositionIsAppliedAFewFramesAfterAttaching) {
    auto enemy = Spawn(5, 1, 14.5f);
    // Right after attaching, the enemy already follows the path at normal speed but still stands
    // at 0; the requested position comes a few frames later. Tests that depend on where an enemy
    // is must run some frames first.
    EXPECT_EQ(enemy->Follower().Distance(), 0.0f);
    EXPECT_TRUE(enemy->Follower().IsFollowing());
    EXPECT_FLOAT_EQ(enemy->Follower().Speed(), battle.FightSettings.DefaultEnemySpeed);
    battle.RunSeconds(0.1f);
    // The tolerance leaves room for the short way walked since the position was applied.
    EXPECT_NEAR(enemy->Follower().Distance(), 14.5f, 0.05f);
    EXPECT_NEAR(enemy->Collider().Center(), enemy->Follower().Distance(), 1e-6f);
}

// No frames run, so only IncreaseSpeed changes the speed. The counts fit a step of about 0.1: 40
// steps bring -4 to zero, the next passes it, and 80 cover the whole way to 4. The allowance of
// one call absorbs float rounding.
TEST_F(EnemyOnPath, SpeedRampFromFullRecoilReachesTheMaximumExactly) {
    auto enemy = Spawn(5, 1, 10);
    enemy->StepBackForNextAttack();
    ASSERT_FLOAT_EQ(enemy->Follower().Speed(), -4.0f);
    int callsToPassZero = 0, callsToMax = 0;
    for (int i = 1; i <= 200; ++i) {
        enemy->IncreaseSpeed();
        if (callsToPassZero == 0 && enemy->Follower().Speed() > 0.0f)
            callsToPassZero = i;
        // An exact comparison works only because the speed is held at the maximum; a sum of
        // rounded steps could end slightly beside 4.
        if (callsToMax == 0 && enemy->Follower().Speed() == 4.0f)
            callsToMax = i;
    }
    EXPECT_NEAR(callsToPassZero, 41, 1);
    EXPECT_NEAR(callsToMax, 80, 1);
    EXPECT_EQ(enemy->Follower().Speed(), 4.0f); // held there by all further calls
}

// The first call raises the speed to 1, and within 0.6 s it has settled at 0.5. The second call
// changes nothing, because the step was already used up.
TEST_F(EnemyOnPath, StepForwardHappensOncePerLife) {
    auto enemy = Spawn(5, 1, 2);
    enemy->TryToStepForward();
    EXPECT_FLOAT_EQ(enemy->Follower().Speed(), 1.0f);
    battle.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(enemy->Follower().Speed(), 0.5f);
    enemy->TryToStepForward();
    EXPECT_FLOAT_EQ(enemy->Follower().Speed(), 0.5f);
}

// Open and Occupied matter only when IsSlot is true; otherwise a volume with a different kind of
// owner takes the slot's place.
struct MeetingCase {
    const char* Name;
    bool IsSlot, Open, Occupied;
    bool Fights;
};

// The fixture is a plain test class, so the parameter interface is added beside it instead of
// through TestWithParam.
class EnemyMeeting : public EnemyOnPath, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(EnemyMeeting, OnlyAnOpenOccupiedSlotStartsAFight) {
    const MeetingCase& c = GetParam();
    auto tower = StandingTower();
    TestSlot slot(6.0f);
    Engine::TriggerOwner stranger;
    Engine::TriggerVolume strangerVolume;
    // Same centre and half length as the slot, so the kind of owner is the only difference the
    // enemy can meet.
    strangerVolume.SetCenter(6.0f);
    strangerVolume.SetHalfLength(0.5f);
    strangerVolume.Owner = &stranger;
    slot.Open = c.Open;
    slot.StandingTower = c.Occupied ? tower.get() : nullptr;
    // Just one of the two volumes enters the space, so any fight can come only from the one under
    // test.
    space.AddStatic(c.IsSlot ? &slot.Volume : &strangerVolume);
    std::vector<std::pair<Enemy*, Tower*>> fights;
    auto sub = battle.Events.EnemyOnFight.Subscribe([&](Enemy& e, Tower& t) { fights.emplace_back(&e, &t); });

    auto enemy = Spawn(5, 1, 4.0f);
    enemy->TryToStepForward(); // any speed does; this one gets there sooner
    battle.RunSeconds(5.0f);

    if (c.Fights) {
        ASSERT_EQ(fights.size(), 1u);
        EXPECT_EQ(fights[0].first, enemy.get());
        EXPECT_EQ(fights[0].second, tower.get());
        EXPECT_EQ(enemy->LastCollidedTower(), tower.get());
        // In a fight the enemy stands still with its collider off, so the same contact can't start
        // a second fight.
        EXPECT_FALSE(enemy->Follower().IsFollowing());
        EXPECT_FALSE(enemy->Collider().Enabled());
        // It halts where the edges touch: the slot's near edge is 6.0 - 0.5 = 5.5, and the centre
        // stays half a collider short of that.
        EXPECT_NEAR(enemy->Follower().Distance(), 6.0f - 0.5f - Enemy::ColliderHalfLength, 0.05f);
    } else {
        EXPECT_TRUE(fights.empty());
        EXPECT_EQ(enemy->LastCollidedTower(), nullptr);
        // The far edge is 6.0 + 0.5 = 6.5. Five seconds at 0.5 cover about 2.5 from the start at
        // 4.0, so the early step forward provides the margin beyond it.
        EXPECT_GT(enemy->Follower().Distance(), 6.5f); // walked on past it
    }
}

// The first row meets all three conditions, and each of the others drops exactly one of them.
INSTANTIATE_TEST_SUITE_P(Slots, EnemyMeeting,
                         ::testing::Values(MeetingCase{"OpenOccupied", true, true, true, true},
                                           MeetingCase{"Free", true, true, false, false},
                                           MeetingCase{"ClosedOccupied", true, false, true, false},
                                           MeetingCase{"NotASlot", false, true, true, false}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(EnemyOnPath, RecoilComesBackOnGameTimeAndChargesIntoTheSameTower) {
    auto tower = StandingTower();
    TestSlot slot(6.0f);
    slot.StandingTower = tower.get();
    space.AddStatic(&slot.Volume);
    int fights = 0;
    auto sub = battle.Events.EnemyOnFight.Subscribe([&](Enemy&, Tower&) { ++fights; });
    auto enemy = Spawn(5, 1, 5.0f);
    // The slot's near edge is at 5.5, so an enemy starting at 5.0 touches it well within a second.
    battle.RunSeconds(1.0f);
    ASSERT_EQ(fights, 1);

    // Stepping back makes the enemy follow the path again, in reverse, with its collider still
    // off. Otherwise it would touch the slot it is leaving and start the next fight at once.
    enemy->StepBackForNextAttack();
    EXPECT_TRUE(enemy->Follower().IsFollowing());
    EXPECT_FLOAT_EQ(enemy->Follower().Speed(), -4.0f);
    battle.Time.SetTimeScale(0.0f); // frozen game time holds the volume off
    battle.RunSeconds(1.0f);
    EXPECT_FALSE(enemy->Collider().Enabled());
    battle.Time.SetTimeScale(1.0f);
    // After the frozen second, 0.3 s of running time is still too short and 0.45 s is enough, so
    // the delay lies between the two and counts game time only.
    battle.RunSeconds(0.3f);
    EXPECT_FALSE(enemy->Collider().Enabled());
    battle.RunSeconds(0.15f);
    EXPECT_TRUE(enemy->Collider().Enabled());

    // The test raises the speed on every update. Starting from -4, it passes zero after about 41
    // calls, and the enemy turns round and charges the slot again.
    auto charge = battle.Frames.OnUpdate.Subscribe([&] { enemy->IncreaseSpeed(); });
    battle.RunSeconds(3.0f);
    EXPECT_EQ(fights, 2);
}

TEST_F(EnemyOnPath, DeathReportsTheLastTowerThenHidesAfterTheDelay) {
    auto tower = StandingTower();
    TestSlot slot(6.0f);
    slot.StandingTower = tower.get();
    space.AddStatic(&slot.Volume);
    std::vector<std::pair<Enemy*, Tower*>> deaths;
    auto sub = battle.Events.EnemyOnDeath.Subscribe([&](Enemy& e, Tower* t) { deaths.emplace_back(&e, t); });
    auto enemy = Spawn(3, 1, 5.0f);
    // Walking into the slot is what records the tower that the death notice reports later.
    battle.RunSeconds(1.0f);
    ASSERT_EQ(enemy->LastCollidedTower(), tower.get());

    // The poison adds to the tower's blow, and its disappearance afterwards shows that death
    // clears it.
    enemy->AddPoison(2);
    enemy->Fight(*tower);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].second, tower.get());
    EXPECT_EQ(enemy->PoisonPoints(), 0);
    // The notice still carried the tower, yet the enemy has forgotten it afterwards, so a later
    // death can't be credited to it by mistake.
    EXPECT_EQ(enemy->LastCollidedTower(), nullptr);
    EXPECT_TRUE(enemy->View().IsDeathAnimation);
    // The enemy stays active while its death animation plays. The two checks below bracket the
    // hiding delay by 0.05 s on either side.
    EXPECT_TRUE(enemy->IsActive());
    battle.RunSeconds(battle.FightSettings.DelayToHideEnemy - 0.05f);
    EXPECT_TRUE(enemy->IsActive());
    battle.RunSeconds(0.1f);
    EXPECT_FALSE(enemy->IsActive());

    // Struck again, it dies again and says so again.
    enemy->Fight(*tower);
    // Each lethal blow raises its own notice, so a listener that counts kills has to expect more
    // than one from the same enemy.
    EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(EnemyOnPath, AnEnemyKilledOnTheWayMeetsNoTowerAfterwards) {
    auto tower = StandingTower();
    TestSlot slot(3.0f);
    slot.StandingTower = tower.get();
    space.AddStatic(&slot.Volume);
    std::vector<Tower*> deathTowers;
    int fights = 0;
    auto d = battle.Events.EnemyOnDeath.Subscribe([&](Enemy&, Tower* t) { deathTowers.push_back(t); });
    auto f = battle.Events.EnemyOnFight.Subscribe([&](Enemy&, Tower&) { ++fights; });
    // Starts 0.5 short of the slot's near edge at 2.5, so it is still on its way when the blow
    // falls.
    auto enemy = Spawn(2, 1, 2.0f);
    battle.RunSeconds(0.1f);

    // The blow comes from a character that is no tower, and the enemy has touched none yet, so the
    // death notice carries null.
    TestCharacter skill({.Base = 1, .Attack = 9});
    enemy->Fight(skill);
    // At 0.5 a second a living enemy would have walked 1.0 and touched the slot in this time.
    battle.RunSeconds(2.0f);

    ASSERT_EQ(deathTowers.size(), 1u);
    EXPECT_EQ(deathTowers[0], nullptr);
    EXPECT_EQ(fights, 0);
}

TEST_F(EnemyOnPath, AnEnemyTakenOutOfViewDuringItsRecoilMeetsNothing) {
    auto tower = StandingTower();
    TestSlot slot(6.0f);
    slot.StandingTower = tower.get();
    space.AddStatic(&slot.Volume);
    int fights = 0;
    auto sub = battle.Events.EnemyOnFight.Subscribe([&](Enemy&, Tower&) { ++fights; });
    auto enemy = Spawn(5, 1, 5.0f);
    battle.RunSeconds(1.0f);
    ASSERT_EQ(fights, 1);
    enemy->StepBackForNextAttack();
    // Clear comes while the collider is waiting to be switched back on. The second that follows is
    // longer than that delay, so the pending step must not bring the collider back on an enemy out
    // of view.
    enemy->Clear();
    battle.RunSeconds(1.0f);
    EXPECT_FALSE(enemy->Collider().Enabled());
    EXPECT_EQ(fights, 1);
}

// Health before the blow, the blow, and the health left once the bonus has been added or withheld.
struct HpBonusCase {
    int Health, Blow, Expect;
    bool Dies;
};

class BossHealsAfterBlows : public EnemyOnPath, public ::testing::WithParamInterface<HpBonusCase> {};

// The bonus of 5 is given only if the boss outlives the blow: 6 - 4 leaves 2 and becomes 7, while
// 6 - 6 is death and stays 0. Even a blow of 0 heals, from 6 to 11.
TEST_P(BossHealsAfterBlows, OnlyWhileItSurvives) {
    const HpBonusCase& c = GetParam();
    BossEnemy boss(battle.Context, config, BossEffectTypes::HPBonusAfterTakeDamage, 5);
    boss.Init(EnemyData{&config, c.Health, 3});
    int deaths = 0;
    // No real health is -1, so a notice that never came can't pass for a blow that left 0.
    int healthSeenByHit = -1;
    auto d = battle.Events.EnemyOnDeath.Subscribe([&](Enemy&, Tower*) { ++deaths; });
    auto h = battle.Events.EnemyOnHit.Subscribe(
        [&](DamageTypes, Engine::Vec3, int) { healthSeenByHit = boss.Health(); });
    TestCharacter attacker({.Base = 1, .Attack = c.Blow});

    boss.Fight(attacker);

    EXPECT_EQ(healthSeenByHit,
              c.Health - c.Blow < 0 ? 0 : c.Health - c.Blow); // the bonus comes after the notice
    EXPECT_EQ(boss.Health(), c.Expect);
    EXPECT_EQ(deaths, c.Dies ? 1 : 0);
    // Tells which effect the boss has, not whether a bonus was paid: it holds in the cases where
    // the boss dies too.
    EXPECT_TRUE(boss.IsExtraHealth());
}

INSTANTIATE_TEST_SUITE_P(Boss, BossHealsAfterBlows,
                         ::testing::Values(HpBonusCase{6, 4, 7, false}, HpBonusCase{6, 6, 0, true},
                                           HpBonusCase{6, 9, 0, true}, HpBonusCase{6, 0, 11, false}));

TEST_F(EnemyOnPath, BossWhoseAttackIsItsHealth) {
    BossEnemy boss(battle.Context, config, BossEffectTypes::AttackEqualsHP);
    boss.Init(EnemyData{&config, 30, 10});
    EXPECT_EQ(boss.Attack(), 10); // the wave's attack until the first blow
    TestCharacter attacker({.Base = 1, .Attack = 12});
    boss.Fight(attacker);
    // 30 - 12 leaves 18 health, which is now the attack as well. Only the base attack follows the
    // health; poison is still taken off when the attack is read.
    EXPECT_EQ(boss.Attack(), 18);
    EXPECT_FALSE(boss.IsExtraHealth());
    boss.AddPoison(4);
    boss.Fight(attacker); // 12 + 4
    EXPECT_EQ(boss.BaseHealthLayer(), 2);
    EXPECT_EQ(boss.Attack(), 0); // attack 2 minus poison 4
}

TEST_F(EnemyOnPath, LevelTakingBossAnnouncesOnceShortlyAfterInit) {
    int raised = 0;
    auto sub = battle.Events.BossEnemyOnBossDecreasesTowersLevel.Subscribe([&] { ++raised; });
    // A boss with a different effect, started at the same moment. It must add nothing to the
    // count, so the single notice belongs to the other one.
    BossEnemy other(battle.Context, config, BossEffectTypes::AttackEqualsHP);
    other.Init(EnemyData{&config, 5, 5});
    BossEnemy boss(battle.Context, config, BossEffectTypes::DecreaseAllTowersLevels);
    boss.Init(EnemyData{&config, 5, 5});
    // Nothing after 0.08 s and one notice by 0.12 s, so the delay lies between them. The two
    // further seconds show that it doesn't repeat.
    battle.RunSeconds(0.08f);
    EXPECT_EQ(raised, 0);
    battle.RunSeconds(0.04f);
    EXPECT_EQ(raised, 1);
    battle.RunSeconds(2.0f);
    EXPECT_EQ(raised, 1);
}

TEST_F(EnemyOnPath, AnEnemyDestroyedBeforeItsDelayedStepsCancelsThem) {
    int raised = 0;
    auto sub = battle.Events.BossEnemyOnBossDecreasesTowersLevel.Subscribe([&] { ++raised; });
    {
        BossEnemy boss(battle.Context, config, BossEffectTypes::DecreaseAllTowersLevels);
        boss.Init(EnemyData{&config, 5, 5});
    }
    // Far longer than the delay in the test above. A step still pending in the scheduler would now
    // act on a destroyed boss.
    battle.RunSeconds(0.5f);
    EXPECT_EQ(raised, 0);
}

TEST(CreateEnemy, BuildsABossForABossPrefab) {
    // Declared first so that it outlives the enemies, which are built on its context.
    TestBattle battle;
    EnemySettingsSO plain;
    EnemySettingsSO bossKind;
    bossKind.Type = EnemyTypes::Boss;
    // The boss's behaviour comes from the prefab: this flag, the effect and the size of the bonus
    // are all set there, and the created enemy is then checked for them.
    bossKind.Prefab.IsBossEnemy = true;
    bossKind.Prefab.EffectTypes = BossEffectTypes::HPBonusAfterTakeDamage;
    bossKind.Prefab.ExtraHealthOnTakeDamage = 2;

    auto regular = CreateEnemy(battle.Context, plain);
    auto boss = CreateEnemy(battle.Context, bossKind);
    // Default settings must give an ordinary enemy, so the cast has to fail here; without this
    // check, a factory that always built bosses would pass.
    EXPECT_EQ(dynamic_cast<BossEnemy*>(regular.get()), nullptr);
    auto* asBoss = dynamic_cast<BossEnemy*>(boss.get());
    ASSERT_NE(asBoss, nullptr);
    EXPECT_EQ(asBoss->EffectTypes(), BossEffectTypes::HPBonusAfterTakeDamage);
    boss->Init(EnemyData{&bossKind, 10, 1});
    TestCharacter attacker({.Base = 1, .Attack = 3});
    boss->Fight(attacker);
    EXPECT_EQ(boss->Health(), 9); // 10 - 3 + 2
}

} // namespace
} // namespace Game
