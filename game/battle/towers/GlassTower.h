#pragma once
// GlassTower: grows its permanent attack every wave; when it dies the Royal tower gains a share of
// its attack as temporary attack.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct GlassTowerSettingsSO;

class GlassTower final : public RosterTower {
public:
    GlassTower(const RosterContext& roster, const GlassTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;
    void Death() override;

private:
    const GlassTowerSettingsSO& _settings;
};

} // namespace Game
