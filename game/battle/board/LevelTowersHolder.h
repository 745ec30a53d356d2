#pragma once
// LevelTowersHolder: the board of one battle. It builds both rows of slots, the Royal slot and the two
// paths with their trigger spaces from the board layout, answers the row and neighbour queries of the
// tower effects and skills, opens the extra slots, enables slots for the battle tutorial, and runs the
// start-wave effects sequence on game time between the fight button and the hero-upgrade phase.
// Owned by the battle, single per battle; it owns the slots, their towers and the shared BoardContext,
// and listens to the fight button and both extra-slot upgrades only while active.
//
// Row order: index 0 is next to the Royal tower; "left" is toward index 0 and the Royal tower. The
// last slot of a row is its extra slot.
#include "engine/Event.h"
#include "engine/Path.h"
#include "engine/Scheduler.h"
#include "engine/Trigger.h"
#include "game/battle/board/BoardContext.h"
#include "game/battle/board/BoardLayout.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/RoyalTowerSlot.h"
#include "game/config/BattleEnums.h"

#include <memory>
#include <vector>

namespace Game {

class LevelTowersHolder {
public:
    // Builds, activates and starts the whole board; royalConfig is the Royal tower's record.
    LevelTowersHolder(const BattleContext& battle, const BoardLayout& layout,
                      const TowerSettingsSO& royalConfig, BoardDependencies dependencies);
    ~LevelTowersHolder();
    LevelTowersHolder(const LevelTowersHolder&) = delete;
    LevelTowersHolder& operator=(const LevelTowersHolder&) = delete;

    // --- Row queries; isBotTower chooses the row. A free slot has no tower; a dead tower still counts.
    // Every tower of the row but exceptTower, in row order, then the Royal tower.
    std::vector<Tower*> GetAllTowers(const Tower* exceptTower, bool isBotTower) const;
    // The row's towers of the type, in row order; for RoyalTower the Royal tower is appended.
    std::vector<Tower*> GetTowersOfType(TowerTypes type, bool isBotTower) const;
    // The tower's matching neighbours: the right one first, then the left one; never the Royal tower.
    std::vector<Tower*> GetNeighbourTowersOfType(const Tower& tower, TowerTypes neighbourType, bool anyType,
                                                 bool isBotTower) const;
    // Left of slot 0 is the Royal tower; right of the last slot is none.
    Tower* GetNeighbourOnSide(const Tower& tower, bool left, bool isBotTower) const;
    // The towers on one side of the tower, in increasing index order; never the Royal tower.
    std::vector<Tower*> GetAllTowersOnSide(const Tower& tower, bool fromRight, bool isBotTower) const;
    bool IsTowerNearBy(const Tower& tower, TowerTypes nearByType, bool isBotTower) const;
    const std::vector<LevelSlot*>& GetActualTowers(bool isBot) const {
        return isBot ? _botSlots : _levelSlots;
    }
    // The player's slot at the index, or null.
    LevelSlot* GetSlotByIndex(int index) const;

    // --- Operations.
    void OnOpenExtraTowerSlot();
    void OnOpenExtraBotTowerSlot();
    // Starts the start-wave effects sequence; a click while it runs is ignored.
    void OnFightButtonClick();
    // Battle tutorial: of every slot of the row but the last, open the one at atIndex and close the others.
    void EnableLevelSlotAtIndex(int atIndex, bool isBotSlots);
    // Battle tutorial: open every slot of the row but the last.
    void EnableLevelSlots(bool isBotSlots);

    // Activation of the holder's own listening (the slots have their own).
    void SetActive(bool active);
    bool IsApplyingStartWaveEffects() const { return _isApplyingEffects; }

    RoyalTowerSlot& GetRoyalTowerSlot() const { return *_royalTowerSlot; }
    Tower* RoyalTower() const { return _royalTowerSlot->RoyalTower(); }
    // The path enemies of the row walk, and the space where they meet the row's volumes.
    const Engine::Path& GetPath(bool isBot) const { return isBot ? _botPath : _playerPath; }
    Engine::TriggerSpace& GetTriggerSpace(bool isBot) { return isBot ? _botSpace : _playerSpace; }
    BoardEvents& Events() { return _board->Events; }
    BoardContext& Board() { return *_board; }
    float DelayToStartApplyEffects() const { return _delayToStartApplyEffects; }
    float DelayBetweenApplyingTowerEffects() const { return _delayBetweenApplyingTowerEffects; }

    // The start-wave effects are done; the hero-upgrade screen opens.
    Engine::Event<> OnCompleteApplyStartWaveEfffects;
    // A tower's start-wave effect is about to run; what it gives until the next one is its doing.
    Engine::Event<Tower&> OnApplyStartWaveEffect;

private:
    // The index of the first slot of the row holding the tower, or -1.
    int IndexOf(const Tower& tower, bool isBotTower) const;
    Engine::Task ApplyStartWaveEffects();

    const BattleContext& _battle;
    std::unique_ptr<BoardContext> _board;
    Engine::Path _playerPath;
    Engine::Path _botPath;
    Engine::TriggerSpace _playerSpace;
    Engine::TriggerSpace _botSpace;
    std::vector<std::unique_ptr<LevelSlot>> _slotStorage;
    std::vector<LevelSlot*> _levelSlots;
    std::vector<LevelSlot*> _botSlots;
    std::unique_ptr<RoyalTowerSlot> _royalTowerSlot;
    float _delayToStartApplyEffects;
    float _delayBetweenApplyingTowerEffects;
    bool _isApplyingEffects = false;
    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;
};

} // namespace Game
