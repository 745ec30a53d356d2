#pragma once
// DynamiteTower: a skill tower (normally the Explosion) whose attack is scaled by its side's
// explosion coefficient wherever the attack is read: its counter-blows, the blast, the panel and
// the effects of other towers.
#include "game/battle/towers/SkillTower.h"

namespace Game {

struct DynamiteTowerSettingsSO;

class DynamiteTower final : public SkillTower {
public:
    DynamiteTower(const RosterContext& roster, const DynamiteTowerSettingsSO& config);

    int Attack() const override;

    // How many times the Explosion's effect was shown on this tower (presentation).
    int ExplodeFxCount() const { return _explodeFx; }
    void PlayExplodeFx() { ++_explodeFx; }

private:
    int _explodeFx = 0;
};

} // namespace Game
