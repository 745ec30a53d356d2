#pragma once
// BotSystem: the whole opponent of one battle. It is the switch the fight reads (while disabled no
// enemies walk the bot's path) and the owner of the bot's three components: its upgrades manager,
// its deck and shop row (BotInventory) and its hand (BotTowerSetter). One per battle, owned by the
// battle.
//
// The upgrades manager is built first, before the board and the battle context that refer to it;
// the shop and the hand follow once the board exists. Components are destroyed hand first, manager
// last, so nothing outlives what it refers to.
#include "game/bot/BotInventory.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotTowerSetter.h"
#include "game/bot/BotUpgradesManager.h"

#include <functional>
#include <memory>

namespace Game {

class GameConfig;
class LevelTowersHolder;
struct SaveData;

struct BotComponentsLinks {
    const BattleContext& Battle;
    const GameConfig& Config;
    const BotConfig& Settings;
    SaveData& Save;
    LevelTowersHolder& Board;
    // The player's in-game Tokens right now (the bot's purse starts from them).
    std::function<float()> PlayerTokens;
    BotInventoryEventSources InventorySources;
};

class BotSystem {
public:
    BotSystem() = default;
    ~BotSystem();
    BotSystem(const BotSystem&) = delete;
    BotSystem& operator=(const BotSystem&) = delete;

    bool Enabled() const { return _isEnabled; }
    void SetEnabled(bool enabled) { _isEnabled = enabled; }

    BotUpgradesManager& CreateUpgradesManager(BotUpgradesManagerLinks links);
    // Needs the upgrades manager; hands it the board.
    void CreateComponents(BotComponentsLinks links);
    // The scene starts the components: the shop's first fill and the purse follow on real time.
    void Start();
    void SetActive(bool active);

    BotUpgradesManager* UpgradesManager() const { return _upgrades.get(); }
    BotInventory* Inventory() const { return _inventory.get(); }
    BotTowerSetter* TowerSetter() const { return _towerSetter.get(); }

private:
    bool _isEnabled = true;
    std::unique_ptr<BotUpgradesManager> _upgrades;
    std::unique_ptr<BotInventory> _inventory;
    std::unique_ptr<BotTowerSetter> _towerSetter;
};

} // namespace Game
