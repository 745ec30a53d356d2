/*
 * Pays tokens at the start of a wave at one of two rates, chosen by whether the Royal tower of the
 * same side is near.
 */
#include "game/battle/towers/ChestTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

ChestTower::ChestTower(const RosterContext& roster, const ChestTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void ChestTower::OnStartWave() {
    const bool near = Board().IsTowerNearBy(*this, TowerTypes::RoyalTower, IsBotTower());
    // The rates are alternatives, not a sum: with 5 near and 2 otherwise, a near tower pays 5 *
    // L1(), not 7 * L1().
    const int perLevel = near ? _settings.TokensIfCloseToRoyal : _settings.TokensIfNot;
    AddTokens(perLevel * L1());
    if (near)
        DebugLine("{0}: Эффект Старта Волны: {1}: Близко к королевской, поэтому +{2}*{3} жетонов", perLevel,
                  L1());
    else
        DebugLine("{0}: Эффект Старта Волны: {1}: Не близко к королевской, поэтому +{2}*{3} жетонов",
                  perLevel, L1());
    UpdateView();
}

} // namespace Game
