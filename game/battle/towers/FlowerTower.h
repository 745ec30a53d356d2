#pragma once
// FlowerTower: shares a percentage of its attack and health with its neighbours as temporary stats
// at the start of a wave, and pays tokens whenever it is given experience (even when it can take no
// more).
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct FlowerTowerSettingsSO;

class FlowerTower final : public RosterTower {
public:
    FlowerTower(const RosterContext& roster, const FlowerTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;
    void Upgrade(int exp) override;

private:
    const FlowerTowerSettingsSO& _settings;
};

} // namespace Game
