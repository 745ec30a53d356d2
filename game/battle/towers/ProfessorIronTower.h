#pragma once
// ProfessorIronTower (the Professor): gives experience to both its neighbours at the start of a
// wave, before a neighbour further along the row applies its own effect.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct ProfessorTowerSettingsSO;

class ProfessorIronTower final : public RosterTower {
public:
    ProfessorIronTower(const RosterContext& roster, const ProfessorTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;

private:
    const ProfessorTowerSettingsSO& _settings;
};

} // namespace Game
