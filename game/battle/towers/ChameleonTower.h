#pragma once
// ChameleonTower: on every paid shop reroll it gains, at random, permanent health or attack. It
// listens to the reroll while active; every Chameleon of either row reacts to the player's reroll.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct ChameleonTowerSettingsSO;

class ChameleonTower final : public RosterTower {
public:
    ChameleonTower(const RosterContext& roster, const ChameleonTowerSettingsSO& config);

    void OnReroll() override;

protected:
    void OnEnable() override;

private:
    const ChameleonTowerSettingsSO& _settings;
};

} // namespace Game
