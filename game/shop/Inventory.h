#pragma once
// Inventory: the player's shop stock during a battle, a fixed row of shop places, each empty or
// holding one offered tower card. It fills the row after every wave and on every paid reroll by a
// weighted rarity roll among the cards the player has opened, with the epic and rare guarantees of
// the hero upgrades, and offers the fixed tutorial cards before the battle tutorial is completed.
// Every card it adds is announced by OnAddItem; the shop screen shows it.
//
// One per battle, owned by the battle; the referenced battle context, config, saved state and event
// sources must outlive it. Additions are delayed calls on real time that nothing cancels (neither a
// reroll, nor Clear, nor the end of the shop phase) except the end of the Inventory itself. It
// listens to its event sources only while active.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
#include "game/battle/BattleContext.h"
#include "game/battle/Item.h"
#include "game/config/BattleEnums.h"

#include <functional>
#include <vector>

namespace Game {

class GameConfig;
struct SaveData;
struct TowerSettingsSO;
struct TutorialTowersConfig;

// What the stock listens to; every one is wired.
struct InventoryEventSources {
    // ShopUI.OnClearInventorySlot: a card left shop place `index`.
    Engine::Listenable<const Item&, int> ShopUIOnClearInventorySlot;
    // ShopUI.OnPlaceInInventory: a card (the item its view shows) was put back into place `index`.
    Engine::Listenable<const Item&, int> ShopUIOnPlaceInInventory;
    // ShopUI.OnReroll: the row has been emptied for a paid reroll.
    Engine::Listenable<> ShopUIOnReroll;
    // LevelManager.OnFinishWave: a wave ended and the level goes on.
    Engine::Listenable<bool> LevelManagerOnFinishWave;
    // UpgradesManager.OnNextAddTowersNeedToAddEpic.
    Engine::Listenable<> UpgradesManagerOnNextAddTowersNeedToAddEpic;
    // HeroUpgradeCanvas.OnHide: the upgrade choice closed, the wave is about to start.
    Engine::Listenable<> HeroUpgradeCanvasOnHide;
};

class Inventory {
public:
    // hasRareTower answers UpgradesManager.HasRareTower; a null one answers false.
    Inventory(const BattleContext& battle, const GameConfig& config, SaveData& save,
              std::function<bool()> hasRareTower, InventoryEventSources sources);
    ~Inventory();
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    // Raised once for every card added, stored or not.
    Engine::Signal<Inventory, const Item&> OnAddItem;

    // The battle starts: start cards ensured in the collection, the first fill 0.1 s later.
    void Start();
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    void Initialize();
    void InitializeCardsData();
    void FillShop();
    void Reroll();
    void AddRandomWeapon();
    // Stores the card in the first empty place (if any) and announces it; a null record is
    // announced as an empty card and stored nowhere.
    void AddWeapon(const TowerSettingsSO* itemSO);
    void AddItemExactSlot(int index, const TowerSettingsSO* itemSO);
    void AddTutorialTowers();
    void AddTutorialWeapons(const TutorialTowersConfig& config);
    void Clear();
    void SetGuaranteedEpicTower() { _isNeedToSpawnEpicTower = true; }
    int GetInventoryCapacity() const;
    void OnFinishWave(bool success);
    void OnHideHeroUpgradeCanvas() { Clear(); }
    void OnClearInventorySlot(const Item& item, int index);
    void OnPlaceInInventory(const Item& item, int index);

    // One entry per place; null for an empty place.
    const std::vector<const TowerSettingsSO*>& InventoryItems() const { return _inventoryItems; }
    bool IsNeedToSpawnEpicTower() const { return _isNeedToSpawnEpicTower; }
    bool CanSpawnRareTower() const { return _canSpawnRareTower; }
    // Raised at every wave end and reroll, lowered once the fill has offered a Selling card.
    bool CanSpawnSellingTower() const { return _canSpawnSellingTower; }
    float CooldownBwAddTowers() const { return _cooldownBwAddTowers; }
    void SetCooldownBwAddTowers(float seconds) { _cooldownBwAddTowers = seconds; }

private:
    void ScheduleRandomFill();

    const BattleContext& _battle;
    const GameConfig& _config;
    SaveData& _save;
    std::function<bool()> _hasRareTower;
    InventoryEventSources _sources;
    float _cooldownBwAddTowers = 0.2f;
    std::vector<const TowerSettingsSO*> _inventoryItems;
    bool _isNeedToSpawnEpicTower = false;
    bool _canSpawnRareTower = false;
    bool _canSpawnSellingTower = false;
    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;
};

} // namespace Game
