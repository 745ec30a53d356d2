// Death gifts (Guardian, Glass), the Paladin's shield and the Cast Iron tower's bonus and sale.
#include "game/battle/towers/CastIronTower.h"
#include "game/battle/towers/GlassTower.h"
#include "game/battle/towers/GuardianTower.h"
#include "game/battle/towers/PaladinTower.h"
#include "game/towers/RosterTestSupport.h"

#include <gtest/gtest.h>

namespace Game::Testing {
namespace {

// Holds a fresh board and tower records for each test. The records belong to the test, so a test
// may alter a Config before placing a tower without affecting the others.
class DeathTowersTest : public ::testing::Test {
protected:
    RosterBoard board;
    std::unique_ptr<TypedRecord<ChestTowerSettingsSO>> chest =
        MakeRecord<ChestTowerSettingsSO>(TowerTypes::Chest, "Chest");
    std::unique_ptr<TypedRecord<LadderTowerSettingsSO>> ladder =
        MakeRecord<LadderTowerSettingsSO>(TowerTypes::Ladder, "Ladder");
    std::unique_ptr<TypedRecord<GlassTowerSettingsSO>> glass =
        MakeRecord<GlassTowerSettingsSO>(TowerTypes::Glass, "Glass");
    std::unique_ptr<TypedRecord<GuardianTowerSettingsSO>> guardian =
        MakeRecord<GuardianTowerSettingsSO>(TowerTypes::Guardian, "Guardian");
};

// One gift calculation. The base is 1 at level 0 and 2 at level 1, doubled for favoured towers,
// then multiplied by the coefficient and rounded. With 1.25 at level 1, an ordinary tower gets 2 x
// 1.25 = 2.5, which goes to the even 2, and a favoured one gets 4 x 1.25 = 5.
struct GuardianCase {
    float DeathCoefficient;
    int Level;
    int Other;    // gift to a tower that is neither a Chest nor the Royal tower
    int Favoured; // gift to a Chest and to the Royal tower
};

class GuardianTowerTest : public DeathTowersTest, public ::testing::WithParamInterface<GuardianCase> {};

TEST_P(GuardianTowerTest, GiftsEveryOtherTowerOfItsRowRoundedToEven) {
    const GuardianCase c = GetParam();
    // Set before the kill, because the gift is worked out at the moment of death.
    board.battle.PlayerUpgrades.SetDeathCoefficient(c.DeathCoefficient);
    Tower& other = board.Place(*glass, 0);
    Tower& g = board.Place(*guardian, 1, false, c.Level);
    Tower& favoured = board.Place(*chest, 2);
    Tower& dead = board.Place(*ladder, 3);
    Tower& botTower = board.Place(*ladder, 0, true);
    // This tower dies first, so it is already dead in its slot when the Guardian hands out its
    // gifts.
    board.Kill(dead);
    board.Kill(g);
    EXPECT_EQ(other.TemporaryAttack(), c.Other);
    EXPECT_EQ(other.BaseTemporaryHealth(), c.Other);
    EXPECT_EQ(dead.TemporaryAttack(), c.Other); // a dead tower still counts
    EXPECT_EQ(favoured.TemporaryAttack(), c.Favoured);
    EXPECT_EQ(favoured.BaseTemporaryHealth(), c.Favoured);
    EXPECT_EQ(board.Royal().TemporaryAttack(), c.Favoured);
    EXPECT_EQ(board.Royal().BaseTemporaryHealth(), c.Favoured);
    // The giver gets nothing itself, and the other side's row stays untouched.
    EXPECT_EQ(g.TemporaryAttack(), 0);
    EXPECT_EQ(botTower.TemporaryAttack(), 0);
    // The panel must already show the attack raised by the gift.
    EXPECT_EQ(other.Panel().Attack, other.Attack());
}

// Defaults: 1 x L1 each, x2 for Chests and the Royal tower, then k, nearest with halves to even.
INSTANTIATE_TEST_SUITE_P(Cases, GuardianTowerTest,
                         ::testing::Values(GuardianCase{1.0f, 0, 1, 2}, GuardianCase{1.5f, 0, 2, 3},
                                           GuardianCase{1.25f, 1, 2, 5}, GuardianCase{2.5f, 0, 2, 5},
                                           GuardianCase{1.75f, 1, 4, 7}));

TEST_F(DeathTowersTest, GuardianGiftsGoThroughTheReceiversTemporaryBonusAndUseItsOwnSidesK) {
    board.battle.BotUpgrades.SetDeathCoefficient(2.0f);
    // The bonus is set for the bot side only, so the two receivers differ: the bot's ladder gets 2
    // x 1.5 = 3, while the Royal tower gets 1 x 2 x 2 = 4 and would show 6 if the bot's bonus were
    // applied to it.
    board.battle.BotUpgrades.SetTemporaryBonus(1.5f);
    Tower& receiver = board.Place(*ladder, 1, true);
    Tower& g = board.Place(*guardian, 0, true);
    board.Kill(g);
    EXPECT_EQ(receiver.TemporaryAttack(), 3); // nearest(2 x 1) = 2, then x 1.5
    // The Royal tower is the player's: the player's bonus of 1 applies to it.
    EXPECT_EQ(board.Royal().TemporaryAttack(), 4);
}

TEST_F(DeathTowersTest, GuardianGiftsComeBeforeItsDeathIsAnnounced) {
    Tower& other = board.Place(*ladder, 0);
    Tower& g = board.Place(*guardian, 1);
    // Starts at -1 so that an event that never came can be told apart from one that came before
    // the gift, which would read 0.
    int attackAtDeath = -1;
    auto sub = board.battle.Events.TowerOnDeath.Subscribe([&](Tower& t, CombatCharacter*) {
        if (&t == &g)
            attackAtDeath = other.TemporaryAttack();
    });
    board.Kill(g);
    EXPECT_EQ(attackAtDeath, 1);
}

TEST_F(DeathTowersTest, GlassGrowsPermanentAttackEachWave) {
    // At level 1 each wave adds 2, so two waves make 4. The starting attack is read first because
    // the growth is permanent and shows in Attack().
    Tower& g = board.Place(*glass, 0, false, 1);
    const int base = g.Attack();
    g.OnStartWave();
    g.OnStartWave();
    EXPECT_EQ(g.PermanentAttack(), 4);
    EXPECT_EQ(g.Attack(), base + 4);
}

// One death of a Glass tower: its attack and poison, the bot's coefficient, the share in percent
// and what the Royal tower gains. Rounding comes after the coefficient, to the nearest whole
// number with halves to even: 14 x 20% x 1.25 = 3.5 gives 4, while 10 x 20% x 1.25 = 2.5 gives 2.
struct GlassCase {
    int Attack;
    int Poison;
    float DeathCoefficient;
    int Percent;
    int RoyalGain;
};

class GlassDeathTest : public DeathTowersTest, public ::testing::WithParamInterface<GlassCase> {};

TEST_P(GlassDeathTest, GivesTheRoyalTowerAShareOfItsAttackAtDeath) {
    const GlassCase c = GetParam();
    glass->Config.DeathTemporaryAttackToRoyalPercent = c.Percent;
    board.battle.BotUpgrades.SetDeathCoefficient(c.DeathCoefficient);
    // The tower stands on the bot's side, so the bot's coefficient is the one that counts, yet the
    // gift still goes to the player's Royal tower.
    Tower& g = board.Place(*glass, 2, true, 0, Stats{20, c.Attack});
    g.AddPoison(c.Poison);
    board.Kill(g);
    EXPECT_EQ(board.Royal().TemporaryAttack(), c.RoyalGain);
    EXPECT_EQ(g.PoisonPoints(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlassDeathTest,
                         ::testing::Values(GlassCase{12, 0, 1.0f, 20, 2},  // 2.4
                                           GlassCase{13, 0, 1.0f, 20, 3},  // 2.6
                                           GlassCase{12, 2, 1.0f, 20, 2},  // poison taken off: 10 -> 2.0
                                           GlassCase{10, 0, 1.25f, 20, 2}, // 2.5 -> 2
                                           GlassCase{14, 0, 1.25f, 20, 4}, // 3.5 -> 4
                                           GlassCase{40, 0, 2.0f, 50, 40}));

class PaladinTowerTest : public DeathTowersTest {
protected:
    PaladinTowerTest() {
        // Counts hits on the board, so a test can tell a blow that landed from one the shield
        // turned back.
        _hits = board.battle.Events.TowerOnHit.Subscribe([this](Engine::Vec3, int) { ++hits; });
    }

    std::unique_ptr<TypedRecord<PaladinTowerSettingsSO>> paladin =
        MakeRecord<PaladinTowerSettingsSO>(TowerTypes::Paladin, "Paladin");
    int hits = 0;

private:
    // Declared after the counter and therefore destroyed before it, so the subscription is gone
    // before the value its callback writes to.
    Engine::Subscription _hits;
};

TEST_F(PaladinTowerTest, ShieldTurnsTheFirstBlowsBackOntoTheAttacker) {
    auto& p = board.PlaceAs<PaladinTower>(*paladin, 0, false, 2, Stats{20, 3}); // 24 health, 5 attack
    // The wave start gives the shield and the temporary attack. The shield holds level + 1 blows,
    // which is 3 at level 2, and the attack goes from 5 to 8.
    p.OnStartWave();
    ASSERT_EQ(p.ShieldCounter(), 3);
    ASSERT_EQ(p.Attack(), 8); // + L1 3 temporary attack
    TestCharacter attacker({.Base = 100, .Attack = 5, .Poison = 1});
    for (int blow = 1; blow <= 3; ++blow) {
        // A call to Fight has the called character take the blow of the one passed in. While the
        // shield holds, the Paladin loses nothing and the attacker drops by 8 + 1 = 9 each time,
        // from 100 to 73 after three blows.
        p.Fight(attacker);
        EXPECT_EQ(p.Health(), 24) << blow;
        EXPECT_EQ(attacker.Health(), 100 - 9 * blow) << blow; // the Paladin's 8 + the attacker's poison
    }
    // Blows caught by the shield raise no hit event and leave no last attacker behind.
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(p.LastAttackedEnemy(), nullptr);
    // The shield is used up, so the fourth blow lands: 24 - 4 = 20, and the hit is now announced.
    p.Fight(attacker);
    EXPECT_EQ(p.Health(), 20); // the attacker's 5 - 1 poison
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(p.ShieldCounter(), 0);
}

TEST_F(PaladinTowerTest, AShieldedExchangeStrikesTheEnemyTwice) {
    auto& p = board.PlaceAs<PaladinTower>(*paladin, 0, false, 0, Stats{20, 3});
    p.OnStartWave(); // shield 1, attack 4
    TestCharacter enemy({.Base = 20, .Attack = 5});
    // A full exchange is two calls, one for each side's blow. In the first exchange the shield
    // sends back 4 and the Paladin's own blow takes 4 more, so the enemy falls from 20 to 12.
    p.Fight(enemy);
    enemy.Fight(p);
    EXPECT_EQ(enemy.Health(), 12);
    // Without a shield the exchange is ordinary: the Paladin takes 5 and ends on 15, and the enemy
    // takes 4 once and ends on 8.
    p.Fight(enemy);
    enemy.Fight(p);
    EXPECT_EQ(enemy.Health(), 8);
    EXPECT_EQ(p.Health(), 15);
}

TEST_F(PaladinTowerTest, ShieldIsSetEachWaveAndALeftoverOutlastsTheWave) {
    auto& p = board.PlaceAs<PaladinTower>(*paladin, 0, false, 1);
    p.OnStartWave();
    // A second wave start sets the counter to 2 again instead of adding to it, which would give 4.
    p.OnStartWave();
    EXPECT_EQ(p.ShieldCounter(), 2);
    TestCharacter enemy({.Base = 100, .Attack = 1});
    p.Fight(enemy);
    board.events.FinishWave.Raise(true);
    // Lets battle time pass after the wave ends, so that a delayed reset would show. One of the
    // two charges was spent, and the other must remain.
    board.battle.RunSeconds(0.2f);
    EXPECT_EQ(p.ShieldCounter(), 1);
}

class CastIronTowerTest : public DeathTowersTest {
protected:
    std::unique_ptr<TypedRecord<CastIronTowerSettingsSO>> castIron =
        MakeRecord<CastIronTowerSettingsSO>(TowerTypes::CastIron, "CastIron", {1, 1, 1, 1, 1});
    std::unique_ptr<TypedRecord<SellingTowerSettingsSO>> selling =
        MakeRecord<SellingTowerSettingsSO>(TowerTypes::Selling, "Sell");

    // A sale is made by trying to set up the Selling tower's item on the slot of the tower to be
    // sold. The flag picks both the row and the side that owns the item.
    void Sell(int slot, bool bot = false) {
        board.Slot(slot, bot).TryToSetupItem(Item(board.battle.Context, selling->Config, bot), bot);
    }
};

TEST_F(CastIronTowerTest, GainsItsBonusOnceOnReachingTheRequiredLevel) {
    Tower& t = board.Place(*castIron, 0);
    // The tower starts at level 0, so two upgrades stop at level 2, one short of the bonus. The
    // third brings the 75 health and the fourth must not bring it again.
    for (int i = 0; i < 2; ++i)
        t.Upgrade(1);
    EXPECT_EQ(t.BasePermanentHealth(), 0);
    t.Upgrade(1);
    EXPECT_EQ(t.Level(), 3);
    EXPECT_EQ(t.BasePermanentHealth(), 75);
    t.Upgrade(1);
    EXPECT_EQ(t.Level(), 4);
    EXPECT_EQ(t.BasePermanentHealth(), 75);
}

TEST_F(CastIronTowerTest, ALevelGivenBackAfterABossIsNoIncrease) {
    // Placing the tower straight at level 3 is no upgrade, so it starts without the bonus.
    Tower& t = board.Place(*castIron, 0, false, 3);
    t.DecreaseLevel();
    ASSERT_EQ(t.Level(), 2);
    // Finishing the wave gives the lost level back. The tower passes from 2 to 3 again, but this
    // is a return and must not pay the bonus.
    t.OnFinishWave(true);
    EXPECT_EQ(t.Level(), 3);
    EXPECT_EQ(t.BasePermanentHealth(), 0);
}

TEST_F(CastIronTowerTest, SaleSharesItsStatsAmongItsRowAndTheRoyalTower) {
    Tower& a = board.Place(*ladder, 0);
    // The stats are 10 health and 3 attack, shared by three receivers: two ladders and the Royal
    // tower. Attack comes to 3 / 3 = 1 each and health to 10 / 3, which is given as 3.
    board.Place(*castIron, 1, false, 0, Stats{10, 3});
    Tower& b = board.Place(*ladder, 2);
    Tower& botTower = board.Place(*ladder, 1, true);
    Sell(1);
    EXPECT_TRUE(board.Slot(1).IsFree());
    for (Tower* t : {&a, &b, &board.Royal()}) {
        EXPECT_EQ(t->PermanentAttack(), 1) << t->Config().Name;
        EXPECT_EQ(t->BasePermanentHealth(), 3) << t->Config().Name;
    }
    // The tower in the same slot on the bot's side is not part of the row and gets no share.
    EXPECT_EQ(botTower.PermanentAttack(), 0);
}

TEST_F(CastIronTowerTest, SaleGivesAtLeastOneOfEach) {
    for (int slot : {0, 2, 3})
        board.Place(*ladder, slot, true);
    // Three ladders and the Royal tower make four receivers, so the plain shares would be 2 / 4
    // health and 1 / 4 attack. Both are lifted to 1, and a sale on the bot's side still includes
    // the Royal tower.
    board.Place(*castIron, 1, true, 0, Stats{2, 1});
    Sell(1, true);
    for (Tower* t : {board.At(0, true), board.At(3, true), &board.Royal()}) {
        EXPECT_EQ(t->PermanentAttack(), 1);
        EXPECT_EQ(t->BasePermanentHealth(), 1);
    }
}

} // namespace
} // namespace Game::Testing
