#pragma once
// SlugTower: shortly after its start-wave turn it absorbs its right neighbour: it takes the
// neighbour's attack and health permanently, the neighbour dies by its own blow (its death effects
// run) and the Slug announces the absorption so the neighbour's slot drops it and becomes free.
// The pending absorption belongs to the tower and ends with it.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct SlugTowerSettingsSO;

class SlugTower final : public RosterTower {
public:
    SlugTower(const RosterContext& roster, const SlugTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;

    float DelayToAbsorpt() const { return _delayToAbsorpt; }

private:
    void Absorpt();

    float _delayToAbsorpt = 0.1f;
};

} // namespace Game
