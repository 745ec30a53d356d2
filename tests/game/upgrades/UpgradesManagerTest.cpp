/*
 * Exercises the player's upgrades manager through the events that drive it in a battle. A test
 * adds cards to the world's pool and takes them, which raises the upgrade event with the entry
 * after the card's current level; the manager applies it and counts the pick. Results are then
 * read from its getters and events, from tower stats on the test board, or from the currency
 * updates that a wave start causes. Picks accumulate, so the order of takes and wave starts within
 * a test matters.
 */
#include "engine/Numbers.h"
#include "game/upgrades/UpgradesTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace Game;
using Game::Testing::TestBoard;
using Game::Testing::UpgradesWorld;

namespace {

// One upgrade kind that moves a coefficient, with the value of a single pick and the result
// expected after two.
struct CoefficientCase {
    UpgradeKind Kind;
    float Value;
    // Holds a pointer to a member getter; std::function calls it on the state passed in.
    std::function<float(const IUpgradeState&)> Read;
    // Picks add up and do not compound: 1 + 0.2 + 0.2 = 1.4 for AcceleratedTraining. Fatigue
    // subtracts, 1 - 0.1 - 0.1 = 0.8, where compounding would give 0.81.
    float AfterTwoPicks;
    friend void PrintTo(const CoefficientCase& c, std::ostream* os) { *os << UpgradeKindTable.Name(c.Kind); }
};

class CoefficientTest : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(CoefficientTest, TwoPicksMoveTheCoefficientTwiceAndOnlyThatOne) {
    const CoefficientCase& c = GetParam();
    UpgradesWorld world;
    // The leading 0 is the base entry, which a take skips, so two picks need three entries.
    const UpgradeCardSO& card = world.AddCard("card", c.Kind, {0.0f, c.Value, c.Value});
    EXPECT_FLOAT_EQ(c.Read(world.upgrades), 1.0f);
    world.Take(card);
    world.Take(card);
    EXPECT_FLOAT_EQ(c.Read(world.upgrades), c.AfterTwoPicks);
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("card"), 2);

    // Every other coefficient keeps its initial value.
    const std::function<float(const IUpgradeState&)> all[] = {
        &IUpgradeState::TemporaryBonus,    &IUpgradeState::DecreaseEnemyStatsCoefficient,
        &IUpgradeState::PoisonCoefficient, &IUpgradeState::ExplosionCoefficient,
        &IUpgradeState::DeathCoefficient,  &IUpgradeState::ExpCoefficient};
    int moved = 0;
    // The exact comparison with 1 is deliberate: an untouched coefficient has had no arithmetic
    // done on it. The count of 1 is the coefficient under test itself.
    for (const auto& read : all)
        moved += read(world.upgrades) != 1.0f ? 1 : 0;
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(world.upgrades.ExtraMaxLevel(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CoefficientTest,
    ::testing::Values(
        CoefficientCase{UpgradeKind::AcceleratedTraining, 0.2f, &IUpgradeState::ExpCoefficient, 1.4f},
        CoefficientCase{UpgradeKind::InteractionEnhancement, 0.25f, &IUpgradeState::TemporaryBonus, 1.5f},
        CoefficientCase{UpgradeKind::Fatigue, 0.1f, &IUpgradeState::DecreaseEnemyStatsCoefficient, 0.8f},
        CoefficientCase{UpgradeKind::IncreasedConcentration, 0.5f, &IUpgradeState::PoisonCoefficient, 2.0f},
        CoefficientCase{UpgradeKind::MoreGunpowder, 0.3f, &IUpgradeState::ExplosionCoefficient, 1.6f},
        CoefficientCase{UpgradeKind::DeathRattle, 0.5f, &IUpgradeState::DeathCoefficient, 2.0f}));

TEST(UpgradesManagerTest, FatigueTakenTwiceWeakensAnEnemyOf57HealthTo45) {
    UpgradesWorld world;
    const UpgradeCardSO& card = world.AddCard("fatigue", UpgradeKind::Fatigue, {0.0f, 0.1f, 0.1f});
    world.Take(card);
    world.Take(card);
    // 0.8 * 57 = 45.6, and the fraction is dropped, not rounded up to 46.
    EXPECT_EQ(Engine::MulTrunc(world.upgrades.DecreaseEnemyStatsCoefficient(), 57), 45);
}

TEST(UpgradesManagerTest, TowerStatUpgradesReachThePlayersBoardTruncatedAndNeverTheBots) {
    UpgradesWorld world;
    auto record = TestBoard::Record(TowerTypes::Chest, "chest");
    // The towers are placed before the picks, so the test covers upgrades reaching towers already
    // on the board. The third argument puts a tower on the bot's row.
    Tower* first = world.board.Place(*record, 0);
    Tower* second = world.board.Place(*record, 2);
    Tower* bots = world.board.Place(*record, 0, true);
    Tower* royal = world.board.holder->RoyalTower();
    ASSERT_TRUE(first && second && bots && royal);
    const auto stats = [](const Tower* t) { return std::pair{t->Health(), t->Attack()}; };
    // Snapshot order is first, second, bot's, royal; the checks below index into it.
    const auto before = std::vector{stats(first), stats(second), stats(bots), stats(royal)};

    // 2.9 gives 2 health and 1.5 gives 1 attack, because fractions are dropped. RoyalBlood adds
    // its 3 to both stats of the royal tower alone.
    world.Take(world.AddCard("hp", UpgradeKind::Strengthening, {0.0f, 2.9f}));
    world.Take(world.AddCard("atk", UpgradeKind::WeaponSharpening, {0.0f, 1.5f}));
    world.Take(world.AddCard("royal", UpgradeKind::RoyalBlood, {0.0f, 3.0f}));

    for (int i = 0; i < 2; ++i) {
        const Tower* t = i == 0 ? first : second;
        EXPECT_EQ(stats(t), (std::pair{before[i].first + 2, before[i].second + 1})) << i;
    }
    EXPECT_EQ(stats(bots), before[2]);
    // The royal tower counts as one of the player's towers, so it gets the general bonuses on top
    // of its own.
    EXPECT_EQ(stats(royal), (std::pair{before[3].first + 2 + 3, before[3].second + 1 + 3}));
    EXPECT_EQ(royal->PermanentHealth(), 5);
}

TEST(UpgradesManagerTest, TreasuryPaysItsTruncatedTokensAtEveryWaveStartAfterThePick) {
    UpgradesWorld world;
    std::vector<std::pair<float, float>> raised; // (amount, delta) of Tokens
    auto watch =
        world.cash.OnInGameCurrencyUpdated.Subscribe([&](float cash, float delta, Core::Currencies c) {
            // The event serves several currencies; only the token updates are recorded.
            if (c == Core::Currencies::Tokens)
                raised.emplace_back(cash, delta);
        });
    world.startWave.Raise(); // nothing owned yet: 0 tokens, still paid
    const UpgradeCardSO& card =
        world.AddCard("treasury", UpgradeKind::ReplenishmentOfTheTreasury, {0.0f, 2.9f, 2.9f});
    world.Take(card);
    world.startWave.Raise();
    world.startWave.Raise();
    world.Take(card);
    world.startWave.Raise();
    // Each pick is truncated before it is added: 2.9 pays 2 per wave, and two picks pay 2 + 2 = 4,
    // not the 5 that truncating 5.8 would give. The balance therefore runs 0, 2, 4, 8.
    EXPECT_EQ(raised, (std::vector<std::pair<float, float>>{{0, 0}, {2, 2}, {4, 2}, {8, 4}}));
    EXPECT_EQ(world.upgrades.ExtraTokensOnStartWave(), 4);

    // An inactive manager pays nothing at a wave start, so no fifth update is recorded.
    world.upgrades.SetActive(false);
    world.startWave.Raise();
    world.Take(card);
    EXPECT_EQ(raised.size(), 4u);
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("treasury"), 2);
}

TEST(UpgradesManagerTest, ShopAndBoardEffectsRaiseTheirEventsAndSetTheirFlags) {
    UpgradesWorld world;
    int epic = 0, extraSlot = 0, extraLevel = 0, freeUsed = 0;
    auto s1 = world.upgrades.OnNextAddTowersNeedToAddEpic.Subscribe([&] { ++epic; });
    auto s2 = world.upgrades.OnAddExtraLevelSlot.Subscribe([&] { ++extraSlot; });
    auto s3 = world.upgrades.OnAddExtraTowerLevel().Subscribe([&] { ++extraLevel; });
    auto s4 = world.upgrades.OnUseFreeCard.Subscribe([&] { ++freeUsed; });

    world.Take(world.AddCard("epic", UpgradeKind::EpicLuck, {0, 1}));
    world.Take(world.AddCard("rare", UpgradeKind::RareLuck, {0, 1}));
    world.Take(world.AddCard("discount", UpgradeKind::Discount, {0, 1}));
    world.Take(world.AddCard("expansion", UpgradeKind::Expansion, {0, 1}));
    EXPECT_EQ(epic, 1);
    EXPECT_EQ(extraSlot, 1);
    EXPECT_TRUE(world.upgrades.HasRareTower());
    EXPECT_TRUE(world.upgrades.HasFreeCard());
    // Using the free card clears the flag and raises the event once.
    world.upgrades.UseFreeCard();
    EXPECT_FALSE(world.upgrades.HasFreeCard());
    EXPECT_EQ(freeUsed, 1);

    const UpgradeCardSO& foundation = world.AddCard("foundation", UpgradeKind::SolidFoundation, {0, 1, 1});
    world.Take(foundation);
    world.Take(foundation);
    // The value starts at 1 and is 0 after two picks, not -1, yet the event is raised for both.
    EXPECT_EQ(world.upgrades.ExtraMaxLevel(), 0);
    EXPECT_EQ(extraLevel, 2);
}

TEST(UpgradesManagerTest, ExpansionOpensTheLastSlotOfThePlayersRowThroughTheBoardsSource) {
    UpgradesWorld world;
    // The board of a battle takes the manager's event as its extra-slot source.
    auto relay =
        world.upgrades.OnAddExtraLevelSlot.Subscribe([&] { world.board.events.AddExtraLevelSlot.Raise(); });
    // Slot 5 is the last of the row and starts closed, which the assertion confirms so that the
    // later check means something.
    LevelSlot& extra = world.board.Slot(5);
    ASSERT_FALSE(extra.IsOpen());
    world.Take(world.AddCard("expansion", UpgradeKind::Expansion, {0, 1}));
    EXPECT_TRUE(extra.IsOpen());
    EXPECT_FALSE(world.board.Slot(5, true).IsOpen());
}

TEST(UpgradesManagerTest, MissingAndUnknownUpgradesChangeNothingAndAreNotCounted) {
    UpgradesWorld world;
    // Raised directly because a take can only send an entry that a card holds.
    world.onUpgrade.Raise(nullptr, "none");
    // 99 lies outside the known kinds. Such an upgrade must leave no level under its key, or the
    // manager would report a pick that had no effect.
    const Upgrade stray{static_cast<UpgradeKind>(99), 5.0f};
    world.onUpgrade.Raise(&stray, "stray");
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("none"), 0);
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("stray"), 0);
    EXPECT_TRUE(world.upgrades.Upgrades().empty());
    EXPECT_EQ(world.upgrades.ExtraMaxLevel(), 1);
}

TEST(UpgradesManagerTest, OfferDropsExhaustedCardsAndCardsWhoseTowerIsNotOnThePlayersBoard) {
    UpgradesWorld world;
    auto hydra = TestBoard::Record(TowerTypes::Hydra, "hydra");
    // Four entries allow three picks, after which the card leaves the offer.
    const UpgradeCardSO& four = world.AddCard("four", UpgradeKind::Strengthening, {0, 1, 1, 2});
    world.AddCard("hydra_bound", UpgradeKind::MoreGunpowder, {0, 0.5f}, &hydra->Config);
    // Bound to the royal tower, which stands on the board from the start, so this card is on offer
    // at once.
    world.AddCard("royal_bound", UpgradeKind::RoyalBlood, {0, 1},
                  world.board.royal.get() ? &world.board.royal->Config : nullptr);
    // Has nothing beyond its base entry, so it counts as exhausted from the beginning.
    world.AddCard("single", UpgradeKind::Discount, {0});

    EXPECT_EQ(world.AvailableKeys(), (std::vector<std::string>{"four", "royal_bound"}));
    world.board.Place(*hydra, 1, true); // the bot's Hydra does not count
    EXPECT_EQ(world.AvailableKeys(), (std::vector<std::string>{"four", "royal_bound"}));
    world.board.Place(*hydra, 1);
    // The offer keeps the order of the pool, so the newly allowed card appears between the other
    // two and not at the end.
    EXPECT_EQ(world.AvailableKeys(), (std::vector<std::string>{"four", "hydra_bound", "royal_bound"}));

    for (int pick = 0; pick < 3; ++pick) {
        EXPECT_EQ(world.AvailableKeys().front(), "four") << pick;
        world.Take(four);
    }
    EXPECT_EQ(world.AvailableKeys(), (std::vector<std::string>{"hydra_bound", "royal_bound"}));
}

} // namespace
