#pragma once
// A bot in a small battle: a test battle whose bot-side upgrade state is the bot's own manager, a
// board of 6 + 6 slots (the last of each row closed) that opens the bot's extra slot on the manager's
// event, a config of hand-made tower and card records, upgrade cards built in place, the foreign
// events the bot listens to, and the bot's debug lines captured without their time prefix.
#include "game/board/BoardTestSupport.h"
#include "game/bot/BotSystem.h"
#include "game/config/GameConfig.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Game::Testing {

struct BotWorld {
    explicit BotWorld(int inventorySize = 5) {
        config.GlobalSettings.InventorySize = inventorySize;
        config.RaritySettings.RarityDropChances = {{TowerRarityTypes::Default, 0.7f},
                                                   {TowerRarityTypes::Rare, 0.25f},
                                                   {TowerRarityTypes::Epic, 0.05f}};
        battle.Log.SetDebugEnabled(true);
        battle.Log.SetSink([this](Engine::LogLevel level, std::string_view line) {
            if (level != Engine::LogLevel::Debug) {
                Errors.emplace_back(line);
                return;
            }
            Raw.emplace_back(line);
            static const std::regex prefix("^[0-9]+\\.[0-9]: Бот: ");
            std::smatch m;
            const std::string text(line);
            Lines.push_back(std::regex_search(text, m, prefix) ? "Бот: " + m.suffix().str() : text);
        });
        BoardEventSources sources = foreign.Sources();
        sources.BotUpgradesManagerOnAddExtraLevelSlot = upgrades.OnAddExtraLevelSlot;
        board = std::make_unique<LevelTowersHolder>(context, MakeBoardLayout(6, 6), royal->Config,
                                                    BoardDependencies{config.GlobalSettings,
                                                                      [](const Core::Cost&) { return true; },
                                                                      CreateBaseTower, sources});
        upgrades.SetBoard(board.get());
    }

    // A tower record listed in the config's towers and cards; `open` puts its card in the player's
    // collection.
    const TowerSettingsSO& AddTower(TowerTypes type, const std::string& key, float cost,
                                    TowerRarityTypes rarity = TowerRarityTypes::Default, bool open = true) {
        records.push_back(TestBoard::Record(type, key, cost));
        TowerRecord& r = *records.back();
        r.Config.Rarity = rarity;
        config.AllTowersList.Towers.push_back(&r.Config);
        config.AllCards.Cards.push_back(&r.CardRecord);
        if (open)
            battle.Save.TowersCards[key] = CardSaveData(0, 0);
        return r.Config;
    }

    // A card of one kind with `picks` level entries after the base entry, each of value v.
    const UpgradeCardSO& AddCard(const std::string& key, UpgradeKind kind, float v = 1.0f, int picks = 3) {
        auto card = std::make_unique<UpgradeCardSO>();
        card->SetUpgradeKey(key);
        card->Name = key;
        card->UpgradeLevels.push_back({{kind, 0.0f}});
        for (int i = 0; i < picks; ++i)
            card->UpgradeLevels.push_back({{kind, v}});
        cards.push_back(std::move(card));
        pool.HeroUpgradeCards.push_back(cards.back().get());
        return *cards.back();
    }

    // The shop and the hand, built once the records are in place; active.
    void Build() {
        bot.CreateComponents(BotComponentsLinks{context,
                                                config,
                                                botConfig,
                                                battle.Save,
                                                *board,
                                                [this] { return playerTokens; },
                                                {levelOnFinishWave, heroUpgradeOnHide}});
        bot.SetActive(true);
    }
    BotInventory& Inventory() { return *bot.Inventory(); }
    BotTowerSetter& Setter() { return *bot.TowerSetter(); }
    LevelSlot& Slot(int index) { return *board->GetActualTowers(true)[static_cast<std::size_t>(index)]; }
    Tower* TowerAt(int index) { return Slot(index).GetTower(); }

    void RunGameSeconds(float seconds) { battle.RunSeconds(seconds); }
    bool Logged(const std::string& line) const {
        return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
    }
    long Count(const std::string& line) const { return std::count(Lines.begin(), Lines.end(), line); }
    long CountStartingWith(const std::string& start) const {
        return std::count_if(Lines.begin(), Lines.end(),
                             [&](const std::string& l) { return l.starts_with(start); });
    }

    TestBattle battle;
    GameConfig config;
    BotConfig botConfig;
    std::vector<std::unique_ptr<UpgradeCardSO>> cards;
    GlobalUpgradeCardsSO pool;
    GlobalUpgradeCardsSO preferred;
    Engine::Event<> heroUpgradeOnShow;
    Engine::Event<> heroUpgradeOnHide;
    Engine::Event<> levelOnStartWave;
    Engine::Event<bool> levelOnFinishWave;
    BotSystem bot;
    BotUpgradesManager& upgrades = bot.CreateUpgradesManager(BotUpgradesManagerLinks{
        battle.Time, battle.Random, battle.Log, pool, preferred, {heroUpgradeOnShow, levelOnStartWave}});
    BattleContext context{battle.Time,
                          battle.Scheduler,
                          battle.Log,
                          battle.Random,
                          battle.Events,
                          battle.FightSettings,
                          battle.ControlSettings,
                          battle.CharacterSettings,
                          battle.Save,
                          battle.PlayerUpgrades,
                          upgrades,
                          battle.Tokens};
    ForeignEvents foreign;
    std::unique_ptr<TowerRecord> royal = TestBoard::Record(TowerTypes::RoyalTower, "Royal", 0.0f);
    std::vector<std::unique_ptr<TowerRecord>> records;
    std::unique_ptr<LevelTowersHolder> board;
    float playerTokens = 10.0f;
    std::vector<std::string> Lines; // debug lines, "Бот: ..." without the time
    std::vector<std::string> Raw;
    std::vector<std::string> Errors;
};

} // namespace Game::Testing
