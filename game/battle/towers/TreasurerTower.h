#pragma once
// TreasurerTower: strengthens the Chests beside it at the start of a wave and, half a second into
// every new round, pays tokens when a Chest stands beside it.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct TreasurerTowerSettingsSO;

class TreasurerTower final : public RosterTower {
public:
    TreasurerTower(const RosterContext& roster, const TreasurerTowerSettingsSO& config);

    bool HasStartWaveEffect() const override { return true; }
    void OnStartWave() override;
    void OnStartRound() override;

    static constexpr float DelayToPayTokens = 0.5f;

private:
    void PayIfNearChest();

    const TreasurerTowerSettingsSO& _settings;
};

} // namespace Game
