#pragma once
// StargazerTower: a skill tower; it opens its record's skill at every wave start and loses it on death,
// through the Stargazer tower's own pair of events.
#include "game/battle/towers/SkillTower.h"

namespace Game {

struct StargazerTowerSettingsSO;

class StargazerTower final : public SkillTower {
public:
    StargazerTower(const RosterContext& roster, const StargazerTowerSettingsSO& config);
};

} // namespace Game
