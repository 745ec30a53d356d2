#pragma once
// RoyalTower: the one tower both rows end at. Every wave it pays tokens and grows permanently, and
// it gains experience whenever another tower of either row reaches a new level (while active).
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct RoyalTowerSettingsSO;

class RoyalTower final : public RosterTower {
public:
    RoyalTower(const RosterContext& roster, const RoyalTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;
    void OnTowerLevelUp(Tower& tower, int level);

protected:
    void OnEnable() override;

private:
    const RoyalTowerSettingsSO& _settings;
};

} // namespace Game
