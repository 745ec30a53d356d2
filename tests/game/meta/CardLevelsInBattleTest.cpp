// A card upgraded in the collection sets the base stats of its towers in the next battle, for the
// player and, through the bot's copy of the deck, for the bot; the level survives the save file.
#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/MatchContent.h"
#include "game/meta/CardCollection.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/shop/CashManager.h"
#include "tests/support/SaveRoundTrip.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace Game {
namespace {

const MatchContent& Shipped() {
    static const std::unique_ptr<const MatchContent> content = [] {
        auto loaded = LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
        EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
        return std::move(loaded.Content);
    }();
    return *content;
}

using TestSupport::Reloaded;

int StatAt(const Card& card, int level, CardUpgradeParameterTypes type) {
    int value = 0;
    for (const auto& p : card.MetaLevelsData[static_cast<std::size_t>(level)].Parameters)
        if (p.Type == type)
            value = p.Value;
    return value;
}

TEST(CardLevelsInBattleTest, AnUpgradedCardGivesItsTowersTheNewStatsOnBothRows) {
    const MatchContent& content = Shipped();
    const GameConfig& config = *content.Config;
    const Card* ladder = config.AllCards.GetCard("ladder", Engine::NullLogger());
    ASSERT_TRUE(ladder && ladder->Tower);
    ASSERT_NE(StatAt(*ladder, 0, CardUpgradeParameterTypes::HP),
              StatAt(*ladder, 2, CardUpgradeParameterTypes::HP));

    // In the menu: two upgrades, paid in parts and soft currency.
    SaveData menu;
    menu.TutorialCompleted = true;
    menu.TryToAddCard("ladder", ladder->MetaLevelsData[0].Amount + ladder->MetaLevelsData[1].Amount);
    menu.Currencies[Core::Currencies::SoftCurrency] =
        ladder->MetaLevelsData[0].Cost.Value + ladder->MetaLevelsData[1].Cost.Value;
    {
        Core::CashManager cash(menu, config.CurrenciesSettings, Engine::NullLogger());
        UpgradeCardEvent onUpgrade;
        CardCollection collection(menu, cash, config.StartCards, config.AllCards, onUpgrade,
                                  Engine::NullLogger());
        ASSERT_EQ(collection.Upgrade(*ladder), CardUpgradeResult::Upgraded);
        ASSERT_EQ(collection.Upgrade(*ladder), CardUpgradeResult::Upgraded);
        EXPECT_EQ(cash.GetAmount(Core::Currencies::SoftCurrency), 0.0f);
    }
    ASSERT_EQ(menu.TowersCards.at("ladder"), CardSaveData(2, 0));

    // A restart, then the battle from the saved state.
    SaveData save = Reloaded(menu);
    Core::CashManager cash(save, config.CurrenciesSettings, Engine::NullLogger());
    Core::GlobalEventsManager global;
    Battle battle(BattleSetup::Of(content, save, cash, global, Engine::NullLogger(), 5));
    battle.Start();
    // The bot copies the player's deck shortly after the start.
    ASSERT_TRUE(battle.RunUntil([&] { return save.BotTowerCards.contains("ladder"); }, 120 * 5));
    EXPECT_EQ(save.BotTowerCards.at("ladder").Level, 2) << "no streak: the bot keeps the player's level";
    EXPECT_EQ(save.TowersCards.at("ladder"), CardSaveData(2, 0)) << "the battle's start cards keep the level";

    // The bot's levels are its own: a bot level apart from the player's gives the bot's placed
    // towers the bot's stats and leaves the player's alone.
    save.BotTowerCards.at("ladder").Level = 5;
    ASSERT_NE(StatAt(*ladder, 5, CardUpgradeParameterTypes::HP),
              StatAt(*ladder, 2, CardUpgradeParameterTypes::HP));
    for (bool bot : {false, true}) {
        const int level = bot ? 5 : 2;
        LevelSlot* slot = nullptr;
        for (LevelSlot* s : battle.Board->GetActualTowers(bot))
            if (s->IsOpen() && s->IsFree()) {
                slot = s;
                break;
            }
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->TryToSetupItem(Item(battle.Context, *ladder->Tower, bot), bot));
        const Tower* tower = slot->GetTower();
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->Health(), StatAt(*ladder, level, CardUpgradeParameterTypes::HP))
            << (bot ? "bot" : "player");
        EXPECT_EQ(tower->Attack(), StatAt(*ladder, level, CardUpgradeParameterTypes::Attack))
            << (bot ? "bot" : "player");
    }
}

// Every card's level table has one entry per card level, its stats never falling from a level to the
// next, and its parts and prices rising until the last level, which asks for nothing; only the Sell
// card, which has no stats, never levels up.
TEST(CardLevelsInBattleTest, EveryShippedCardHasTenLevelsThatGrow) {
    const GameConfig& config = *Shipped().Config;
    ASSERT_FALSE(config.AllCards.Cards.empty());
    ASSERT_GE(config.CardStorage.size(), config.AllCards.Cards.size());
    for (const auto& card : config.CardStorage) {
        SCOPED_TRACE(card->CardKey());
        ASSERT_EQ(card->MetaLevelsData.size(), static_cast<std::size_t>(Card::MaxMetaLevel));
        for (int l = 1; l < Card::MaxMetaLevel; ++l)
            for (auto type : {CardUpgradeParameterTypes::HP, CardUpgradeParameterTypes::Attack})
                EXPECT_GE(StatAt(*card, l, type), StatAt(*card, l - 1, type)) << "level " << l;
        if (card->Tower && card->Tower->Type != TowerTypes::Selling) {
            EXPECT_GT(StatAt(*card, Card::MaxMetaLevel - 1, CardUpgradeParameterTypes::HP),
                      StatAt(*card, 0, CardUpgradeParameterTypes::HP))
                << "the top level is worth reaching";
        }
        ASSERT_TRUE(card->Tower);
        EXPECT_EQ(card->NeverLevels(), card->Tower->Type == TowerTypes::Selling);
        if (card->NeverLevels())
            continue;
        for (int l = 0; l + 1 < Card::MaxMetaLevel; ++l) {
            const CardLevelData& at = card->MetaLevelsData[static_cast<std::size_t>(l)];
            EXPECT_GT(at.Amount, 0) << "level " << l;
            EXPECT_GT(at.Cost.Value, 0.0f) << "level " << l;
            if (l > 0) {
                const CardLevelData& before = card->MetaLevelsData[static_cast<std::size_t>(l - 1)];
                EXPECT_GT(at.Amount, before.Amount) << "level " << l;
                // High levels may switch to hard currency; prices grow within a currency, and a
                // card never goes back to soft currency after it.
                if (at.Cost.Type == before.Cost.Type)
                    EXPECT_GT(at.Cost.Value, before.Cost.Value) << "level " << l;
                else
                    EXPECT_TRUE(before.Cost.Type == Core::Currencies::SoftCurrency &&
                                at.Cost.Type == Core::Currencies::HardCurrency)
                        << "level " << l;
            }
        }
    }
}

} // namespace
} // namespace Game
