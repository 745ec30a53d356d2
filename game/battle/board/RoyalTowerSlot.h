#pragma once
// RoyalTowerSlot: the slot of the one Royal tower at the end of both rows' paths. It has a hit volume
// on each path, holds the Royal tower from the start (a player tower at level 0), takes no cards, and
// tells the fight system when the Royal tower falls. Built and owned by LevelTowersHolder.
#include "engine/Event.h"
#include "game/battle/board/LevelSlot.h"

namespace Game {

class RoyalTowerSlot : public LevelSlot {
public:
    RoyalTowerSlot(BoardContext& board, const RoyalSlotLayout& layout, Engine::TriggerSpace& playerSpace,
                   Engine::TriggerSpace& botSpace, const TowerSettingsSO& royalConfig, float showSlotDuration,
                   float hideSlotDuration);

    Tower* RoyalTower() const { return _royalTower; }

    void Start() override;
    // The Royal tower is not sold, merged or replaced by a card.
    bool IsReadyToSetup(const TowerSettingsSO& config) const override;
    bool IsReadyToSetupBot(const TowerSettingsSO& config, int maxCost) const override;
    bool TryToSetupItem(const Item& item, bool isBotTower) override;
    void OnTowerDeath(Tower& tower, CombatCharacter* enemyWhoDestroyThisTower) override;
    // The Royal tower stays for the whole battle.
    void OnAbsorptTower(Tower&) override {}

    // The Royal tower fell; the character whose blow destroyed it.
    Engine::Event<CombatCharacter*> OnRoyalTowerDeath;

private:
    const TowerSettingsSO& _royalConfig;
    Tower* _royalTower = nullptr;
};

} // namespace Game
