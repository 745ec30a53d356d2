#pragma once
// IUpgradeState: what battle code reads of one side's hero upgrades (the player's or the bot's):
// the coefficients that scale tower bonuses, poison, explosions, death effects and experience, the
// enemy-strength coefficient, the level-cap offset and the event raised when the cap is lifted.
// The side's upgrade manager implements it; UpgradeState is the plain form with the initial values,
// for battles and tests that run without upgrade managers.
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

class UpgradeState final : public IUpgradeState {
public:
    float TemporaryBonus() const override { return _extraTemporaryBonus; }
    float DecreaseEnemyStatsCoefficient() const override { return _decreaseEnemyStatsCoefficient; }
    float PoisonCoefficient() const override { return _poisonCoefficient; }
    float ExplosionCoefficient() const override { return _explosionCoefficient; }
    float DeathCoefficient() const override { return _extraDeathCoefficient; }
    float ExpCoefficient() const override { return _extraExperience; }
    int ExtraMaxLevel() const override { return _extraMaxLevel; }
    Engine::Event<>& OnAddExtraTowerLevel() override { return _onAddExtraTowerLevel; }

    void SetTemporaryBonus(float v) { _extraTemporaryBonus = v; }
    void SetDecreaseEnemyStatsCoefficient(float v) { _decreaseEnemyStatsCoefficient = v; }
    void SetPoisonCoefficient(float v) { _poisonCoefficient = v; }
    void SetExplosionCoefficient(float v) { _explosionCoefficient = v; }
    void SetDeathCoefficient(float v) { _extraDeathCoefficient = v; }
    void SetExpCoefficient(float v) { _extraExperience = v; }
    void SetExtraMaxLevel(int v) { _extraMaxLevel = v; }

    // Lifts the level cap by one step and tells the towers.
    void AddExtraTowerLevel() {
        _extraMaxLevel -= 1;
        _onAddExtraTowerLevel.Raise();
    }

private:
    float _extraTemporaryBonus = 1.0f;
    float _decreaseEnemyStatsCoefficient = 1.0f;
    float _poisonCoefficient = 1.0f;
    float _explosionCoefficient = 1.0f;
    float _extraDeathCoefficient = 1.0f;
    float _extraExperience = 1.0f;
    int _extraMaxLevel = 1;
    Engine::Event<> _onAddExtraTowerLevel;
};

} // namespace Game
