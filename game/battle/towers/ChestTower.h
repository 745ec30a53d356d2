#pragma once
// ChestTower: pays tokens at the start of every wave, more when it stands next to the Royal tower.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct ChestTowerSettingsSO;

class ChestTower final : public RosterTower {
public:
    ChestTower(const RosterContext& roster, const ChestTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;

private:
    const ChestTowerSettingsSO& _settings;
};

} // namespace Game
