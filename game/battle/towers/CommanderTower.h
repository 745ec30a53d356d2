#pragma once
// CommanderTower: grows permanently every wave and pays tokens once per wave when a tower of the
// required type stands in its row at exactly the required level.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct CommanderTowerSettingsSO;

class CommanderTower final : public RosterTower {
public:
    CommanderTower(const RosterContext& roster, const CommanderTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;

private:
    const CommanderTowerSettingsSO& _settings;
};

} // namespace Game
