#pragma once
// CastIronTower: gains a one-time permanent health bonus when it reaches one level, and when sold
// shares its health and attack among the other towers of its row and the Royal tower.
#include "game/battle/towers/RosterTower.h"

namespace Game {

struct CastIronTowerSettingsSO;

class CastIronTower final : public RosterTower {
public:
    CastIronTower(const RosterContext& roster, const CastIronTowerSettingsSO& config);

    void IncreaseLevel() override;
    void OnDelete() override;

    // What a sale now would hand each of the other towers of the row (the Royal one included).
    struct SellShare {
        int Health = 0;
        int Attack = 0;
        int Towers = 0;
    };
    SellShare ShareOnSell() const;

private:
    const CastIronTowerSettingsSO& _settings;
};

} // namespace Game
