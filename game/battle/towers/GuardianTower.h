#pragma once
// GuardianTower: when it dies, every other tower of its row (the dead ones and the Royal tower
// included) gains temporary attack and health, Chests and the Royal tower more.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct GuardianTowerSettingsSO;

class GuardianTower final : public RosterTower {
public:
    GuardianTower(const RosterContext& roster, const GuardianTowerSettingsSO& config);

    void Death() override;

private:
    const GuardianTowerSettingsSO& _settings;
};

} // namespace Game
