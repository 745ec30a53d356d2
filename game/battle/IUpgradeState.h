#pragma once
// IUpgradeState: what battle code reads of one side's hero upgrades (the player's or the bot's):
// the coefficients that scale tower bonuses, poison, explosions, death effects and experience, the
// enemy-strength coefficient, the level-cap offset and the event raised when the cap is lifted.
// The side's upgrade manager implements it (SideUpgrades).
#include "engine/Event.h"

namespace Game {

class IUpgradeState {
public:
    virtual ~IUpgradeState() = default;

    virtual float TemporaryBonus() const = 0;
    virtual float DecreaseEnemyStatsCoefficient() const = 0;
    virtual float PoisonCoefficient() const = 0;
    virtual float ExplosionCoefficient() const = 0;
    virtual float DeathCoefficient() const = 0;
    virtual float ExpCoefficient() const = 0;
    // Subtracted from the number of level steps to give the highest reachable level.
    virtual int ExtraMaxLevel() const = 0;

    // Raised when the side takes the upgrade that lifts the level cap.
    virtual Engine::Event<>& OnAddExtraTowerLevel() = 0;
};

} // namespace Game
