#pragma once
// SnakeTower: a skill tower; it opens its record's skill at every wave start and loses it on death,
// through the Snake tower's own pair of events.
#include "game/battle/towers/SkillTower.h"

namespace Game {

struct SnakeTowerSettingsSO;

class SnakeTower final : public SkillTower {
public:
    SnakeTower(const RosterContext& roster, const SnakeTowerSettingsSO& config);
};

} // namespace Game
