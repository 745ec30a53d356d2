#pragma once
// BotTowerSetter: the bot's hand. After each fill of the bot's shop row it runs a placement pass
// that buys affordable cards one at a time with humanlike pauses on game time, merging a card onto a
// bot tower of its type when one can take it and otherwise choosing a slot by the spawn rules' chances.
// It keeps the bot's token purse: the player's starting tokens, plus what the bot's towers and the
// bot's treasury upgrade pay, minus the placements.
//
// One per battle, owned by the battle's BotSystem; the bot's slots belong to the board, which
// outlives it. At most one pass runs at a time and it ends with the setter. It listens to the bot
// shop's fills, the bot's treasury tokens and the bot towers' token payments only while active.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "game/battle/BattleContext.h"

#include <functional>
#include <vector>

namespace Game {

class BotInventory;
class BotUpgradesManager;
class LevelSlot;
struct BotBehaviourSettingsSO;
struct BotTowerSpawnRulesSettingsSO;
struct TowerSettingsSO;

struct BotTowerSetterLinks {
    // Its events carry Tower.OnAddBotTokens.
    const BattleContext& Battle;
    const BotTowerSpawnRulesSettingsSO& Rules;
    const BotBehaviourSettingsSO& Behaviour;
    BotInventory& Inventory;
    BotUpgradesManager& Upgrades;
    // The bot's slots in board order; a slot number indexes this list.
    std::vector<LevelSlot*> Slots;
    // The player's in-game Tokens right now.
    std::function<float()> PlayerTokens;
};

class BotTowerSetter {
public:
    explicit BotTowerSetter(BotTowerSetterLinks links);
    ~BotTowerSetter();
    BotTowerSetter(const BotTowerSetter&) = delete;
    BotTowerSetter& operator=(const BotTowerSetter&) = delete;

    // The scene starts the component: the purse is set 0.1 s of real time later.
    void Start();
    void Initialize();
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    void OnAddBotTokens(int count);
    // Drops the running pass, if any, and starts a new one.
    void OnFinishFillShop();
    Engine::Task ChooseAndSetupTowers();
    const TowerSettingsSO* ChooseTower();
    int ChooseSlot(const TowerSettingsSO& tower);
    int GetSlotNumberWithExactThisTower(const TowerSettingsSO& tower) const;
    bool IsFreeSlot(int number, const TowerSettingsSO& tower, int maxCost) const;
    bool HasFreeSlot(const TowerSettingsSO& tower, int maxCost) const;
    void SetTower(const TowerSettingsSO& tower, int number);
    void DeleteTowerFromInventory(const TowerSettingsSO& tower);

    int Tokens() const { return _tokens; }
    bool IsPassRunning() const { return _isPassRunning; }

private:
    template <class Build> void Line(Build&& build) const;

    BotTowerSetterLinks _links;
    int _tokens = 0;
    bool _isActive = false;
    bool _isPassRunning = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;
    // Owns the running pass alone, so a new fill drops it without touching the purse's set-up.
    Engine::Lifetime _setupTowerCoroutine;
};

} // namespace Game
