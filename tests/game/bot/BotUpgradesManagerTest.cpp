// The bot's hero upgrades: the offer from its own pool, the preference rule, the pick at the opening
// of the player's window, and each kind applied to the bot's side only.
#include "BotTestSupport.h"

#include <map>
#include <set>

namespace Game {
namespace {

using Testing::BotWorld;

// The bot's upgrades are checked from the offer to the effect: up to three cards are drawn from
// the pool, one is chosen with regard to the preferred list, and applying it raises the level
// stored under its key until its entries run out and it leaves the pool. Some tests call these
// steps one by one, others raise the window event that runs them in a row. Effects are read from
// coefficients, tower stats, slots and events, often with the player's side as a control.
// Comparing cards as a set of keys ignores their order and exposes duplicates.
std::set<std::string> Keys(const std::vector<const UpgradeCardSO*>& cards) {
    std::set<std::string> keys;
    for (const UpgradeCardSO* card : cards)
        keys.insert(card->UpgradeKey());
    return keys;
}

TEST(BotUpgradeOffer, HoldsUpToThreeDifferentCardsWithoutExhaustedOnesButWithTowerBoundOnes) {
    BotWorld world;
    // A single level entry means that one pick exhausts this card.
    world.AddCard("a", UpgradeKind::Fatigue, 0.1f, 1);
    // AddCard returns a const reference, but the card itself is a non-const object owned by the
    // world, so casting the const away to edit it is valid.
    UpgradeCardSO& bound = const_cast<UpgradeCardSO&>(world.AddCard("bound", UpgradeKind::MoreGunpowder));
    const TowerSettingsSO& dynamite = world.AddTower(TowerTypes::Dynamite, "dynamite", 7.0f);
    bound.ShowOnlyIfTowerInSlot = true;
    // No dynamite is ever placed on the board, yet the bot is offered the card: its offer does not
    // apply the tower condition.
    bound.TowerInSlot = &dynamite;
    // With zero picks the card has only its base entry, so it counts as exhausted from the start.
    world.AddCard("base-only", UpgradeKind::Discount, 1.0f, 0);

    world.upgrades.GenerateRandomAbilities();
    EXPECT_EQ(Keys(world.upgrades.RandomCards()), (std::set<std::string>{"a", "bound"}))
        << "two available cards make an offer of two; a card without entries past its base is never offered";

    world.upgrades.ApplyAbility(*world.cards[0]);
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("a"), 1);
    EXPECT_EQ(Keys(world.upgrades.GetAvailableUpgradeCards()), (std::set<std::string>{"bound"}));

    // Together with "bound" this makes five available cards, so each offer must leave two out.
    for (int i = 0; i < 4; ++i)
        world.AddCard("more" + std::to_string(i), UpgradeKind::DeathRattle);
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i) {
        world.upgrades.GenerateRandomAbilities();
        ASSERT_EQ(world.upgrades.RandomCards().size(), 3u);
        // Three distinct keys in an offer of three prove that no card was drawn twice.
        ASSERT_EQ(Keys(world.upgrades.RandomCards()).size(), 3u);
        for (const UpgradeCardSO* card : world.upgrades.RandomCards())
            ++seen[card->UpgradeKey()];
    }
    // Each card is expected in 3 of 5 offers, about 180 times in 300, with a standard deviation
    // near 8.5, so 120 leaves ample room.
    for (const auto& [key, count] : seen)
        EXPECT_GT(count, 120) << key;
    // Five keys are "bound" and the four new cards. The exhausted "a" and the card without picks
    // never came up.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(BotUpgradeChoice, TheFirstPreferredCardOfTheOfferWinsElseAnyOfferedCard) {
    BotWorld world;
    for (const char* key : {"p", "q", "r", "s"})
        world.AddCard(key, UpgradeKind::AcceleratedTraining, 0.1f);
    // The preference list's order does not matter, the offer's does.
    world.preferred.HeroUpgradeCards = {world.cards[3].get(), world.cards[1].get()};
    std::map<std::string, int> chosen;
    for (int i = 0; i < 300; ++i) {
        world.upgrades.GenerateRandomAbilities();
        const auto& offer = world.upgrades.RandomCards();
        const UpgradeCardSO* expected = nullptr;
        // The scan follows the offer's order: for an offer of r, s, q the expected card is s,
        // although q is preferred as well.
        for (const UpgradeCardSO* card : offer)
            if (!expected && (card->UpgradeKey() == "q" || card->UpgradeKey() == "s"))
                expected = card;
        const UpgradeCardSO* choice = world.upgrades.GetChoosenAbility();
        if (expected)
            EXPECT_EQ(choice, expected);
        else
            ++chosen[choice->UpgradeKey()];
    }
    // With an empty preference list the choice falls back to a random card of the offer.
    world.preferred.HeroUpgradeCards.clear();
    chosen.clear();
    for (int i = 0; i < 600; ++i) {
        world.upgrades.GenerateRandomAbilities();
        const UpgradeCardSO* first = world.upgrades.RandomCards()[0];
        if (world.upgrades.GetChoosenAbility() == first)
            ++chosen["first"];
    }
    // Over 600 rounds the share of one card in three has a standard deviation of about 0.02, so
    // 0.07 is more than three of them.
    EXPECT_NEAR(chosen["first"] / 600.0, 1.0 / 3.0, 0.07) << "each offered card equally likely";
}

TEST(BotUpgradePick, TheWindowOpeningMakesOnePickWithItsLinesAndAnExhaustedPoolNone) {
    BotWorld world;
    world.AddCard("once", UpgradeKind::Fatigue, 0.1f, 1);
    world.Build();
    world.heroUpgradeOnShow.Raise();
    // Comparing the whole list fixes the order of the steps and also shows that nothing else was
    // logged since the world was made.
    EXPECT_EQ(world.Lines, (std::vector<std::string>{
                               "Бот: Формирует список абилок для выбора", "Бот: Добавляет в список once",
                               "Бот: Выбирает абилку once", "Бот: Применяет абилку once"}));
    // One pick of 0.1 takes the coefficient from 1 to 0.9.
    EXPECT_FLOAT_EQ(world.upgrades.DecreaseEnemyStatsCoefficient(), 0.9f);
    world.Lines.clear();
    world.heroUpgradeOnShow.Raise();
    // The only card is used up, so the second opening logs the start of the offer and then neither
    // adds, chooses nor applies anything.
    EXPECT_EQ(world.Lines, (std::vector<std::string>{"Бот: Формирует список абилок для выбора"}));
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("once"), 1);
}

// One row of the table of kinds. Read points to a getter of the shared state interface, so the
// same check can be run on the bot's state and on the player's.
struct CoefficientCase {
    UpgradeKind Kind;
    float Value;
    float (IUpgradeState::*Read)() const;
    float Expected; // after two picks
};

TEST(BotUpgradeKinds, CoefficientsChangeOnTheBotsSideOnly) {
    // Picks add up and do not multiply: two of 0.2 give 1 + 0.4 = 1.4, not 1.44. Fatigue is
    // subtracted instead, so two of 0.1 give 0.8.
    const std::vector<CoefficientCase> cases = {
        {UpgradeKind::Fatigue, 0.1f, &IUpgradeState::DecreaseEnemyStatsCoefficient, 0.8f},
        {UpgradeKind::AcceleratedTraining, 0.2f, &IUpgradeState::ExpCoefficient, 1.4f},
        {UpgradeKind::InteractionEnhancement, 0.25f, &IUpgradeState::TemporaryBonus, 1.5f},
        {UpgradeKind::IncreasedConcentration, 0.25f, &IUpgradeState::PoisonCoefficient, 1.5f},
        {UpgradeKind::MoreGunpowder, 0.5f, &IUpgradeState::ExplosionCoefficient, 2.0f},
        {UpgradeKind::DeathRattle, 0.5f, &IUpgradeState::DeathCoefficient, 2.0f},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(std::string(UpgradeKindTable.Name(c.Kind)));
        // A fresh world for each row keeps levels and coefficients of one kind from leaking into
        // the next.
        BotWorld world;
        const UpgradeCardSO& card = world.AddCard("k", c.Kind, c.Value);
        world.upgrades.ApplyAbility(card);
        world.upgrades.ApplyAbility(card);
        EXPECT_NEAR((world.context.Upgrades(true).*c.Read)(), c.Expected, 1e-5f);
        // The player's coefficient must stay at the neutral 1.
        EXPECT_FLOAT_EQ((world.context.Upgrades(false).*c.Read)(), 1.0f);
        EXPECT_EQ(world.upgrades.GetUpgradeLevel("k"), 2);
    }
}

TEST(BotUpgradeKinds, TowerStatsGoToTheBotsRowAndTheRoyalTower) {
    BotWorld world;
    const TowerSettingsSO& ladder = world.AddTower(TowerTypes::Ladder, "ladder", 3.0f);
    // The same tower stands at index 1 of both rows, so a bonus given to the wrong side would show
    // up in the player's stats.
    world.Slot(1).TryToSetupItem(Item(world.context, ladder, true), true);
    LevelSlot& playerSlot = *world.board->GetActualTowers(false)[1];
    playerSlot.TryToSetupItem(Item(world.context, ladder, false), false);
    Tower& bot = *world.TowerAt(1);
    Tower& player = *playerSlot.GetTower();
    Tower& royal = *world.board->RoyalTower();
    // The starting values are read before any card is applied, since the checks below compare
    // differences and do not depend on the records' base stats.
    const int botHealth = bot.Health();
    const int botAttack = bot.Attack();
    const int royalHealth = royal.Health();
    const int royalAttack = royal.Attack();
    const int playerHealth = player.Health();
    const int playerAttack = player.Attack();

    // The fraction is cut off, not rounded: 2.9 adds 2 health.
    world.upgrades.ApplyAbility(world.AddCard("hp", UpgradeKind::Strengthening, 2.9f));
    world.upgrades.ApplyAbility(world.AddCard("atk", UpgradeKind::WeaponSharpening, 1.0f));
    world.upgrades.ApplyAbility(world.AddCard("royal", UpgradeKind::RoyalBlood, 3.0f));

    EXPECT_EQ(bot.Health(), botHealth + 2);
    EXPECT_EQ(bot.Attack(), botAttack + 1);
    // The royal tower collects the bonuses for the whole row as well as its own: 2 + 3 health and
    // 1 + 3 attack.
    EXPECT_EQ(royal.Health(), royalHealth + 2 + 3);
    EXPECT_EQ(royal.Attack(), royalAttack + 1 + 3);
    EXPECT_EQ(player.Health(), playerHealth);
    EXPECT_EQ(player.Attack(), playerAttack);
}

TEST(BotUpgradeKinds, ShopBoardAndLevelCapEventsAreTheBots) {
    BotWorld world;
    world.Build();
    int epic = 0;
    int cap = 0;
    // Declared after the counters and the world, the subscriptions are destroyed first, so no
    // handler outlives what it refers to.
    Engine::SubscriptionSet subs;
    subs.Add(world.upgrades.OnNextAddTowersNeedToAddEpic.Subscribe([&] { ++epic; }));
    subs.Add(world.upgrades.OnAddExtraTowerLevel().Subscribe([&] { ++cap; }));
    // Index 5 is the last slot of the row, which starts closed on both sides.
    LevelSlot& botExtra = world.Slot(5);
    LevelSlot& playerExtra = *world.board->GetActualTowers(false)[5];
    ASSERT_FALSE(botExtra.IsOpen());

    world.upgrades.ApplyAbility(world.AddCard("expansion", UpgradeKind::Expansion));
    // The slot opens through the manager's event, which the board was given as the bot's source at
    // construction.
    EXPECT_TRUE(botExtra.IsOpen());
    EXPECT_FALSE(playerExtra.IsOpen());

    world.upgrades.ApplyAbility(world.AddCard("epic", UpgradeKind::EpicLuck));
    EXPECT_EQ(epic, 1);
    // The bot's shop has heard the same event as the counter, which needs the Build call above.
    EXPECT_TRUE(world.Inventory().IsNeedToSpawnEpicTower());

    const UpgradeCardSO& solid = world.AddCard("solid", UpgradeKind::SolidFoundation);
    world.upgrades.ApplyAbility(solid);
    world.upgrades.ApplyAbility(solid);
    // The event fires on each pick, but ExtraMaxLevel reads 0 on the bot's state and 1 on the
    // player's, so the number of picks cannot be taken from it.
    EXPECT_EQ(world.upgrades.ExtraMaxLevel(), 0);
    EXPECT_EQ(world.battle.PlayerUpgrades.ExtraMaxLevel(), 1);
    EXPECT_EQ(cap, 2);

    world.upgrades.ApplyAbility(world.AddCard("rare", UpgradeKind::RareLuck));
    world.upgrades.ApplyAbility(world.AddCard("discount", UpgradeKind::Discount));
    EXPECT_TRUE(world.upgrades.HasRareTower());
    EXPECT_TRUE(world.upgrades.HasFreeCard());

    // A kind outside the enum's table and a null upgrade must both be ignored, leaving no level
    // stored under their keys.
    const Upgrade unknown{static_cast<UpgradeKind>(99), 1.0f};
    world.upgrades.Upgrade(&unknown, "unknown");
    world.upgrades.Upgrade(nullptr, "none");
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("unknown"), 0);
    EXPECT_EQ(world.upgrades.GetUpgradeLevel("none"), 0);
}

TEST(BotUpgradeKinds, TheTreasuryPaysAtEveryWaveStartFromTheNextOnAndZeroBefore) {
    BotWorld world;
    world.Build();
    std::vector<int> paid;
    Engine::SubscriptionSet subs;
    // Each payment is recorded, zeros included, so the list shows how often the event fired as
    // well as the amounts.
    subs.Add(world.upgrades.OnAddExtraTokens.Subscribe([&](int n) { paid.push_back(n); }));
    world.levelOnStartWave.Raise();
    world.upgrades.ApplyAbility(world.AddCard("treasury", UpgradeKind::ReplenishmentOfTheTreasury, 2.9f));
    world.levelOnStartWave.Raise();
    world.levelOnStartWave.Raise();
    // The first wave start comes before the pick and pays 0. The pick itself pays nothing, and
    // each later start pays 2.9 cut to 2.
    EXPECT_EQ(paid, (std::vector<int>{0, 2, 2}));
}

} // namespace
} // namespace Game
