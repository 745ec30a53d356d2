// Skill towers' open and lost events, the Dynamite's scaled attack, the Squire on Blessing and the
// Chameleon on the paid reroll.
#include "game/battle/towers/ChameleonTower.h"
#include "game/battle/towers/DynamiteTower.h"
#include "game/battle/towers/SkillTower.h"
#include "game/battle/towers/SquireTower.h"
#include "game/towers/RosterTestSupport.h"

#include <gtest/gtest.h>

namespace Game::Testing {
namespace {

// Checks towers that act through events: skill towers that report opening and losing a skill, and
// towers that grow when a skill is used or a reroll is paid. The tests either drive a tower
// through its turn and death to see which events it raises, or raise an event themselves and read
// the stats that change. The Dynamite is also checked for its scaled attack. A skill tower takes
// its skill from its record, so the skill is set before placing.
class SkillAndRerollTowersTest : public ::testing::Test {
protected:
    RosterBoard board;
    std::unique_ptr<TypedRecord<LadderTowerSettingsSO>> ladder =
        MakeRecord<LadderTowerSettingsSO>(TowerTypes::Ladder, "Ladder");
    std::unique_ptr<TypedRecord<MonkTowerSettingsSO>> monk =
        MakeRecord<MonkTowerSettingsSO>(TowerTypes::Monk, "Monk");
    std::unique_ptr<TypedRecord<HydraTowerSettingsSO>> hydra =
        MakeRecord<HydraTowerSettingsSO>(TowerTypes::Hydra, "Hydra");
    std::unique_ptr<TypedRecord<SnakeTowerSettingsSO>> snake =
        MakeRecord<SnakeTowerSettingsSO>(TowerTypes::Snake, "Snake");
    std::unique_ptr<TypedRecord<StargazerTowerSettingsSO>> stargazer =
        MakeRecord<StargazerTowerSettingsSO>(TowerTypes::Stargazer, "Stargazer");
    std::unique_ptr<TypedRecord<DynamiteTowerSettingsSO>> dynamite =
        MakeRecord<DynamiteTowerSettingsSO>(TowerTypes::Dynamite, "Dynamite");

    // Places a tower of the type whose record provides the skill.
    Tower& PlaceSkillTower(TowerTypes type, SkillTypes skill, int slot, bool bot) {
        // Types without a case of their own end up on the Dynamite record, so a further skill
        // tower needs its case here. The records are shared, so a second call for the same type
        // overwrites the skill set by the first.
        switch (type) {
        case TowerTypes::Monk:
            monk->Config.Skill = skill;
            return board.Place(*monk, slot, bot);
        case TowerTypes::Hydra:
            hydra->Config.Skill = skill;
            return board.Place(*hydra, slot, bot);
        case TowerTypes::Snake:
            snake->Config.Skill = skill;
            return board.Place(*snake, slot, bot);
        case TowerTypes::Stargazer:
            stargazer->Config.Skill = skill;
            return board.Place(*stargazer, slot, bot);
        default:
            dynamite->Config.Skill = skill;
            return board.Place(*dynamite, slot, bot);
        }
    }
};

struct SkillTowerCase {
    TowerTypes Type;
    SkillTypes Skill;
    bool Bot;
};

class SkillTowerTest : public SkillAndRerollTowersTest,
                       public ::testing::WithParamInterface<SkillTowerCase> {};

TEST_P(SkillTowerTest, OpensItsSkillEachWaveAndLosesItAfterItsDeathThroughItsOwnEvents) {
    const SkillTowerCase c = GetParam();
    TowerRosterEvents& e = board.rosterEvents;
    struct Pair {
        TowerTypes Type;
        Engine::Event<SkillTypes>* Open;
        Engine::Event<SkillTypes>* Lost;
    };
    // Listening to the events of all five towers, not just the one under test, makes a report
    // through another tower's event show up as an extra line.
    const std::vector<Pair> pairs = {
        {TowerTypes::Dynamite, &e.DynamiteTowerOnOpenSkill, &e.DynamiteTowerOnLostSkill},
        {TowerTypes::Hydra, &e.HydraTowerOnOpenSkill, &e.HydraTowerOnLostSkill},
        {TowerTypes::Monk, &e.MonkTowerOnOpenSkill, &e.MonkTowerOnLostSkill},
        {TowerTypes::Snake, &e.SnakeTowerOnOpenSkill, &e.SnakeTowerOnLostSkill},
        {TowerTypes::Stargazer, &e.StargazerTowerOnOpenSkill, &e.StargazerTowerOnLostSkill}};
    // One list takes open, death and lost in the order they happen. Declared before subs, it is
    // destroyed after the set that holds the subscriptions writing to it.
    std::vector<std::string> seen;
    Engine::SubscriptionSet subs;
    for (const Pair& p : pairs) {
        const std::string name(TowerTypesTable.Name(p.Type));
        // The name is captured by value because it is local to one loop pass, while the handler
        // runs later.
        subs.Add(p.Open->Subscribe([&seen, name](SkillTypes s) {
            seen.push_back(name + " open " + std::string(SkillTypesTable.Name(s)));
        }));
        subs.Add(p.Lost->Subscribe([&seen, name](SkillTypes s) {
            seen.push_back(name + " lost " + std::string(SkillTypesTable.Name(s)));
        }));
    }
    subs.Add(board.battle.Events.TowerOnDeath.Subscribe(
        [&seen](Tower&, CombatCharacter*) { seen.push_back("death"); }));

    Tower& tower = PlaceSkillTower(c.Type, c.Skill, 1, c.Bot);
    ASSERT_TRUE(tower.HasStartWaveEffect());
    EXPECT_EQ(dynamic_cast<SkillTower&>(tower).Skill(), c.Skill);
    tower.OnStartWave();
    board.Kill(tower);
    const std::string name(TowerTypesTable.Name(c.Type));
    const std::string skill(SkillTypesTable.Name(c.Skill));
    // Comparing the whole list checks order and silence at once: the loss comes after the death,
    // and nothing is reported twice or by another tower.
    EXPECT_EQ(seen, (std::vector<std::string>{name + " open " + skill, "death", name + " lost " + skill}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SkillTowerTest,
                         ::testing::Values(SkillTowerCase{TowerTypes::Monk, SkillTypes::Blessing, false},
                                           SkillTowerCase{TowerTypes::Hydra, SkillTypes::GrowingHead, false},
                                           SkillTowerCase{TowerTypes::Snake, SkillTypes::PoisonCloud, true},
                                           SkillTowerCase{TowerTypes::Stargazer, SkillTypes::Prayer, false},
                                           SkillTowerCase{TowerTypes::Dynamite, SkillTypes::Explosion,
                                                          true}));

TEST_F(SkillAndRerollTowersTest, DynamiteAttackIsScaledWhereverItIsRead) {
    // Each side has its own coefficient: the same base attack of 3 becomes 4 for the player, as
    // 4.5 is cut and not rounded, and 6 for the bot at 2.0.
    board.battle.PlayerUpgrades.SetExplosionCoefficient(1.5f);
    board.battle.BotUpgrades.SetExplosionCoefficient(2.0f);
    Tower& d = PlaceSkillTower(TowerTypes::Dynamite, SkillTypes::Explosion, 1, false);
    Tower& botD = PlaceSkillTower(TowerTypes::Dynamite, SkillTypes::Explosion, 0, true);
    ASSERT_EQ(d.BaseAttack(), 3);
    EXPECT_EQ(d.Attack(), 4); // (int)(1.5 x 3)
    EXPECT_EQ(botD.Attack(), 6);
    EXPECT_EQ(d.Panel().Attack, 4);

    // Its counter-blow.
    TestCharacter enemy({.Base = 50});
    enemy.Fight(d);
    EXPECT_EQ(enemy.Health(), 46);

    // Poison comes off before the scaling: (3 + 2 - 1) x 1.5 = 6.
    d.AddPermanentAttack(2);
    d.AddPoison(1);
    EXPECT_EQ(d.Attack(), 6);

    // Another tower's effect reads the scaled value: a Slug takes 6 attack, not 4.
    auto slug = MakeRecord<SlugTowerSettingsSO>(TowerTypes::Slug, "Slug");
    // A Slug takes its right neighbour, so it goes on slot 0 for the Dynamite on slot 1, and 0.15
    // s covers its 0.1 s delay.
    Tower& s = board.Place(*slug, 0);
    s.OnStartWave();
    board.battle.RunSeconds(0.15f);
    EXPECT_EQ(s.PermanentAttack(), 6);
    EXPECT_TRUE(board.Slot(1).IsFree());
}

TEST_F(SkillAndRerollTowersTest, EverySquireGrowsOnBlessingOnly) {
    auto squire = MakeRecord<SquireTowerSettingsSO>(TowerTypes::Squire, "Squire");
    // Whatever the field's name suggests, Blessing is the skill that applies this amount; Prayer
    // is among those that must do nothing. The health gained is this value times L1: 3 x 2 = 6 at
    // level 1, 3 x 1 = 3 at level 0.
    squire->Config.OnPrayerSkillPermanentHPPerLevel = 3;
    Tower& mine = board.Place(*squire, 0, false, 1);
    Tower& bots = board.Place(*squire, 2, true);
    Tower& dead = board.Place(*squire, 3);
    board.Kill(dead);
    for (SkillTypes other :
         {SkillTypes::GrowingHead, SkillTypes::Prayer, SkillTypes::PoisonCloud, SkillTypes::Explosion})
        board.battle.Events.SkillsSystemOnUseSkill.Raise(other);
    EXPECT_EQ(mine.PermanentAttack(), 0);
    // The event carries the skill but no side, so Squires of both rows grow from the same use.
    board.battle.Events.SkillsSystemOnUseSkill.Raise(SkillTypes::Blessing);
    EXPECT_EQ(mine.PermanentAttack(), 2);
    EXPECT_EQ(mine.BasePermanentHealth(), 6);
    EXPECT_EQ(bots.PermanentAttack(), 1);
    EXPECT_EQ(bots.BasePermanentHealth(), 3);
    EXPECT_EQ(dead.PermanentAttack(), 0); // a dead tower listens to nothing
}

// Health and Attack are the gain from one reroll, equal to L1 in whichever stat is drawn. An
// HPChance of 100 or 0 removes the randomness: 100 at level 2 adds 3 health each time, 0 at level
// 1 adds 2 attack.
struct ChameleonCase {
    int HPChance;
    int Level;
    int Health;
    int Attack;
};

class ChameleonTowerTest : public SkillAndRerollTowersTest,
                           public ::testing::WithParamInterface<ChameleonCase> {};

TEST_P(ChameleonTowerTest, EveryChameleonGrowsOnEachPaidReroll) {
    const ChameleonCase c = GetParam();
    auto chameleon = MakeRecord<ChameleonTowerSettingsSO>(TowerTypes::Chameleon, "Chameleon");
    chameleon->Config.HPChance = c.HPChance;
    Tower& mine = board.Place(*chameleon, 0, false, c.Level);
    Tower& bots = board.Place(*chameleon, 1, true, c.Level);
    board.rosterEvents.RerollButtonOnRerollClick.Raise();
    board.rosterEvents.RerollButtonOnRerollClick.Raise();
    for (Tower* t : {&mine, &bots}) {
        EXPECT_EQ(t->BasePermanentHealth(), 2 * c.Health);
        EXPECT_EQ(t->PermanentAttack(), 2 * c.Attack);
        EXPECT_EQ(t->Panel().Health, t->Health());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChameleonTowerTest,
                         ::testing::Values(ChameleonCase{100, 0, 1, 0}, ChameleonCase{0, 0, 0, 1},
                                           ChameleonCase{100, 2, 3, 0}, ChameleonCase{0, 1, 0, 2}));

TEST_F(SkillAndRerollTowersTest, ChameleonDrawsItsChoiceAndListensOnlyWhileActive) {
    auto chameleon = MakeRecord<ChameleonTowerSettingsSO>(TowerTypes::Chameleon, "Chameleon");
    Tower& c = board.Place(*chameleon, 0);
    // At level 0 each reroll adds one point to one of the two stats, so 200 rerolls sum to exactly
    // 200 however the draws fall.
    for (int i = 0; i < 200; ++i)
        board.rosterEvents.RerollButtonOnRerollClick.Raise();
    EXPECT_EQ(c.BasePermanentHealth() + c.PermanentAttack(), 200);
    // HPChance keeps its default here, so the split is not fixed. Requiring more than 60 on each
    // side shows that both outcomes occur, with room for chance: 85 and 115 would pass.
    EXPECT_GT(c.BasePermanentHealth(), 60);
    EXPECT_GT(c.PermanentAttack(), 60);
    board.Kill(c);
    // A dead Chameleon must miss this reroll, or the sum would reach 201.
    board.rosterEvents.RerollButtonOnRerollClick.Raise();
    EXPECT_EQ(c.BasePermanentHealth() + c.PermanentAttack(), 200);
}

} // namespace
} // namespace Game::Testing
