/*
 * Turns each reroll event into one permanent gain, health or attack, scaled by L1(). The
 * subscription made in OnEnable is what leads to OnReroll.
 */
#include "game/battle/towers/ChameleonTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

ChameleonTower::ChameleonTower(const RosterContext& roster, const ChameleonTowerSettingsSO& config)
    : RosterTower(roster, config), _settings(config) {}

void ChameleonTower::OnEnable() {
    RosterTower::OnEnable();
    // The callback captures this, so the subscription must not outlive the tower; _subscriptions
    // holds it.
    _subscriptions.Add(RosterEvents().RerollButtonOnRerollClick.Subscribe([this] { OnReroll(); }));
}

void ChameleonTower::OnReroll() {
    // A single draw decides, so both gains never come together: with HPChance 30, a draw of 29
    // gives health and 30 gives attack.
    const int r = _context.Random.Range(0, 100);
    if (r < _settings.HPChance) {
        AddPermanentHP(_settings.PermanentHPOnRerollPerLevel * L1());
        DebugLine("{0}: Эффект Реролла: {1}: +{2}*{3} постоянного здоровья себе (случайно)",
                  _settings.PermanentHPOnRerollPerLevel, L1());
    } else {
        AddPermanentAttack(_settings.PermanentAttackOnRerollPerLevel * L1());
        DebugLine("{0}: Эффект Реролла: {1}: +{2}*{3} постоянной атаки себе (случайно)",
                  _settings.PermanentAttackOnRerollPerLevel, L1());
    }
    UpdateView();
}

} // namespace Game
