#pragma once
// BotInventory: the bot's deck and shop row. At the battle's start it rebuilds the bot's deck from
// the player's collection, shifts the deck's card levels by the player's streak and adds two cards the
// player lacks; after every wave it refills its row with the shop's weighted draw (never a Selling
// card) and announces the finished fill, from which the bot's placement buys. One per battle, owned
// by the battle's BotSystem; scheduled fills run on real time, are never cancelled and end only with
// the inventory. It listens to the wave end, the bot's epic guarantee and the hero-upgrade close only
// while active.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
#include "game/battle/BattleContext.h"
#include "game/battle/Item.h"

#include <vector>

namespace Game {

class BotUpgradesManager;
class GameConfig;
struct BotInventorySettings;
struct SaveData;
struct TowerSettingsSO;

// What the bot's shop listens to; both are wired.
struct BotInventoryEventSources {
    // LevelManager.OnFinishWave: a wave ended and the level goes on.
    Engine::Listenable<bool> LevelManagerOnFinishWave;
    // HeroUpgradeCanvas.OnHide: the player's choice closed, the wave is about to start.
    Engine::Listenable<> HeroUpgradeCanvasOnHide;
};

struct BotInventoryLinks {
    const BattleContext& Battle;
    // Shop size, rarity table, tower and card lists: the player's shop configuration.
    const GameConfig& Config;
    // The bot's deck is the state's BotTowerCards; the deck order is the map's insertion order.
    SaveData& Save;
    const BotInventorySettings& Settings;
    BotUpgradesManager& Upgrades;
    BotInventoryEventSources Sources;
};

class BotInventory {
public:
    explicit BotInventory(BotInventoryLinks links);
    ~BotInventory();
    BotInventory(const BotInventory&) = delete;
    BotInventory& operator=(const BotInventory&) = delete;

    // The scene starts the component: Initialize 0.2 s of real time later.
    void Start();
    void Initialize();
    void FillCardsFromPlayerData(SaveData& data);
    void ChangeCardsLevelsWithResultStreak(SaveData& data);
    void AddNewCards(int count);
    // Schedules one draw per place, 0.1 s apart, then the listing and OnFinishFillShop.
    void FillShop();
    void AddRandomWeapon();
    void AddWeapon(const TowerSettingsSO& itemSO);
    void AddItemExactSlot(int index, const TowerSettingsSO* itemSO);
    void CheckInventoryCapacity();
    int GetInventoryCapacity() const;
    bool HasTowerWithCostLower(int maxCost) const;
    // A random affordable non-Selling tower of the row after at most 100 draws, or null.
    const TowerSettingsSO* GetRandomInventoryTower(int maxCost);
    void Delete(const TowerSettingsSO& tower);
    void Display() const;
    void Clear();
    void SetGuaranteedEpicTower() { _isNeedToSpawnEpicTower = true; }
    void OnFinishWave(bool success);
    void OnHideHeroUpgradeCanvas() { Clear(); }

    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    const std::vector<const TowerSettingsSO*>& Items() const { return _inventoryItems; }
    bool IsNeedToSpawnEpicTower() const { return _isNeedToSpawnEpicTower; }
    bool CanSpawnRareTower() const { return _canSpawnRareTower; }

    Engine::Signal<BotInventory, const Item&> OnAddItem;
    Engine::Event<> OnFinishFillShop;
    // After every change of a place: true when every place is occupied.
    Engine::Event<bool> OnUpdateInventoryOverloadedStatus;

private:
    // Replaces a Selling draw by another card of the deck; null when the deck offers none.
    const TowerSettingsSO* ReplaceSellingTower(const TowerSettingsSO* tower);

    BotInventoryLinks _links;
    std::vector<const TowerSettingsSO*> _inventoryItems;
    bool _isNeedToSpawnEpicTower = false;
    bool _canSpawnRareTower = false;
    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;
};

} // namespace Game
