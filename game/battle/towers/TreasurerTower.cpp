/*
 * Supports neighbouring Chests: a temporary attack bonus at the wave start, and a delayed token
 * payment in each round if a Chest is beside the tower. Both amounts scale with L1().
 */
#include "game/battle/towers/TreasurerTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

TreasurerTower::TreasurerTower(const RosterContext& roster, const TreasurerTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void TreasurerTower::OnStartWave() {
    for (Tower* chest : Board().GetNeighbourTowersOfType(*this, TowerTypes::Chest, false, IsBotTower())) {
        chest->AddTemporaryAttack(_settings.AttackToNearChestsByLevel * L1());
        DebugLine("{0}: Эффект Старта Волны: {1}: Соседней {2} увеличиваем атаку на {3} * {4}",
                  chest->Config().Name, _settings.AttackToNearChestsByLevel, L1());
        chest->UpdateView();
    }
    UpdateView();
}

void TreasurerTower::OnStartRound() {
    // The neighbours are looked up when the delay ends, so a Chest that left in the meantime no
    // longer counts. The task is tied to _lifetime because it captures this.
    _context.Scheduler.Delay(_lifetime, DelayToPayTokens, Engine::Clock::Game, [this] { PayIfNearChest(); });
}

void TreasurerTower::PayIfNearChest() {
    // The payment is made once however many Chests are found: with a setting of 2 and L1() of 3 it
    // is 6 tokens for one Chest or two.
    if (!Board().GetNeighbourTowersOfType(*this, TowerTypes::Chest, false, IsBotTower()).empty()) {
        AddTokens(_settings.TokensIfCloseToChest * L1());
        DebugLine("{0}: Эффект Старта Раунда: {1}: Рядом есть сундук, даем +{2}*{3} жетонов",
                  _settings.TokensIfCloseToChest, L1());
    }
    UpdateView();
}

} // namespace Game
