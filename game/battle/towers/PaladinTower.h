#pragma once
// PaladinTower: at the start of a wave it gains temporary attack and a shield of several blows; a
// shielded blow is turned back onto the attacker instead of hurting the Paladin.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct PaladinTowerSettingsSO;

class PaladinTower final : public RosterTower {
public:
    PaladinTower(const RosterContext& roster, const PaladinTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;
    void TakeDamage(CombatCharacter& enemy) override;

    // Blows still to be turned away; a shield left at a wave's end stays until the next wave start.
    int ShieldCounter() const { return _shieldCounter; }

private:
    const PaladinTowerSettingsSO& _settings;
    int _shieldCounter = 0;
};

} // namespace Game
