/*
 * Creates the Royal tower in the constructor, gives it its Item in Start and reports its fall,
 * keeping the tower object throughout. _tower owns it and _royalTower is a second, plain pointer
 * to it, null if creation failed, which Start and OnTowerDeath check. The three card methods
 * refuse every card.
 */
#include "game/battle/board/RoyalTowerSlot.h"

#include "game/battle/Tower.h"
#include "game/battle/board/BoardContext.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

RoyalTowerSlot::RoyalTowerSlot(BoardContext& board, const RoyalSlotLayout& layout,
                               Engine::TriggerSpace& playerSpace, Engine::TriggerSpace& botSpace,
                               const TowerSettingsSO& royalConfig, float showSlotDuration,
                               float hideSlotDuration)
    : LevelSlot(board, SlotTypes::Royal, true, layout.Position,
                {{&playerSpace, layout.PlayerCollider}, {&botSpace, layout.BotCollider}}, showSlotDuration,
                hideSlotDuration),
      _royalConfig(royalConfig) {
    // The Royal tower is part of the scene: it exists, active, before the slot starts.
    _tower = _board.CreateTower(_board.Battle, _royalConfig);
    if (_tower) {
        _tower->SetPosition(_position);
        _tower->SetActive(true);
    } else {
        _board.Battle.Log.Error("No tower object for the Royal tower \"" + _royalConfig.Name + "\"");
    }
    _royalTower = _tower.get();
}

void RoyalTowerSlot::Start() {
    LevelSlot::Start();
    if (!_royalTower)
        return;
    // The base Start runs first; only then is the slot marked occupied, since no card ever does
    // that here.
    _isFree = false;
    _royalTower->Initialize(Item(_board.Battle, _royalConfig, false), false);
    SetColliderEnabled(true);
}

bool RoyalTowerSlot::IsReadyToSetup(const TowerSettingsSO&) const {
    return false;
}

bool RoyalTowerSlot::IsReadyToSetupBot(const TowerSettingsSO&, int) const {
    return false;
}

bool RoyalTowerSlot::TryToSetupItem(const Item&, bool) {
    _board.Battle.Log.Warning("The Royal slot takes no cards");
    return false;
}

void RoyalTowerSlot::OnTowerDeath(Tower& tower, CombatCharacter* enemyWhoDestroyThisTower) {
    // This also covers a null _royalTower, as the address of a real tower never equals null.
    if (&tower != _royalTower)
        return;
    // The tower is switched off, not freed, so RoyalTower() still returns it afterwards.
    _royalTower->SetActive(false);
    SetColliderEnabled(false);
    OnRoyalTowerDeath.Raise(enemyWhoDestroyThisTower);
}

} // namespace Game
