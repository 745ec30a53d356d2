#pragma once
// SquireTower: grows permanently whenever the Blessing skill is used (every Squire of either row).
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct SquireTowerSettingsSO;

class SquireTower final : public RosterTower {
public:
    SquireTower(const RosterContext& roster, const SquireTowerSettingsSO& config);

    void OnUseActiveSkill(SkillTypes type) override;

private:
    const SquireTowerSettingsSO& _settings;
};

} // namespace Game
