#pragma once
// HydraTower: a skill tower; it opens its record's skill at every wave start and loses it on death,
// through the Hydra tower's own pair of events.
#include "game/battle/towers/SkillTower.h"

namespace Game {

struct HydraTowerSettingsSO;

class HydraTower final : public SkillTower {
public:
    HydraTower(const RosterContext& roster, const HydraTowerSettingsSO& config);
};

} // namespace Game
