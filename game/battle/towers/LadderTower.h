#pragma once
// LadderTower: a plain tower without an effect of its own.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct LadderTowerSettingsSO;

class LadderTower final : public RosterTower {
public:
    LadderTower(const RosterContext& roster, const LadderTowerSettingsSO& config);
};

} // namespace Game
