#pragma once
// MonkTower: a skill tower; it opens its record's skill at every wave start and loses it on death,
// through the Monk tower's own pair of events.
#include "game/battle/towers/SkillTower.h"

namespace Game {

struct MonkTowerSettingsSO;

class MonkTower final : public SkillTower {
public:
    MonkTower(const RosterContext& roster, const MonkTowerSettingsSO& config);
};

} // namespace Game
