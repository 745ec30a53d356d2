#pragma once
// A hero-upgrade world in a few lines: a test board with the player's and the bot's rows, a currency
// owner over the board's saved state, a pool of cards built in code and the player's upgrades manager
// wired to stand-in events of the choice window and the level.
#include "game/board/BoardTestSupport.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesConfig.h"
#include "game/shop/upgrades/UpgradesManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Testing {

struct UpgradesWorld {
    UpgradesWorld() {
        upgrades.SetBoard(board.holder.get());
        upgrades.SetActive(true);
    }

    // Adds a card of one kind with the given entries (entry 0 first) to the pool.
    UpgradeCardSO& AddCard(const std::string& key, UpgradeKind kind, std::vector<float> values,
                           const TowerSettingsSO* boundTower = nullptr) {
        auto card = std::make_unique<UpgradeCardSO>();
        card->SetUpgradeKey(key);
        card->Name = key;
        card->Icon = "icon_" + key;
        for (float v : values)
            card->UpgradeLevels.push_back(UpgradeList{Upgrade{kind, v}});
        if (boundTower) {
            card->ShowOnlyIfTowerInSlot = true;
            card->TowerInSlot = boundTower;
        }
        UpgradeCardSO& ref = *card;
        config.HeroUpgradeCards.HeroUpgradeCards.push_back(card.get());
        config.CardStorage.push_back(std::move(card));
        return ref;
    }
    // Takes the next level entry of the card, as the choice window does.
    void Take(const UpgradeCardSO& card) {
        const int level = upgrades.GetUpgradeLevel(card.UpgradeKey());
        onUpgrade.Raise(&card.UpgradeLevels[static_cast<std::size_t>(level + 1)].Upgrade, card.UpgradeKey());
    }
    std::vector<std::string> AvailableKeys() const {
        std::vector<std::string> keys;
        for (const UpgradeCardSO* card : upgrades.GetAvailableUpgradeCards())
            keys.push_back(card->UpgradeKey());
        return keys;
    }

    TestBoard board;
    Core::CurrenciesSettingsSO currencies;
    Core::CashManager cash{board.battle.Save, currencies, board.battle.Log};
    UpgradesConfig config;
    Engine::Event<const Upgrade*, const std::string&> onUpgrade;
    Engine::Event<> startWave;
    // A choice window's OnUpgrade relayed into onUpgrade.
    Engine::Subscription onUpgradeRelay;
    UpgradesManager upgrades{config.HeroUpgradeCards, cash, board.battle.Log, {onUpgrade, startWave}};
};

} // namespace Game::Testing
