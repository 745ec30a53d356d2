#pragma once
// Builds a battle context in a few lines for combatant tests: clocks, scheduler and frame driver,
// events, default settings, a fresh save, both sides' upgrade states and a token counter. Also small
// tower records with card stats and level steps, a slot volume test double and a character whose
// layers can be set directly.
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/Trigger.h"
#include "game/battle/BattleContext.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/CombatCharacter.h"
#include "game/battle/ISlotVolume.h"
#include "game/battle/ITokenSink.h"
#include "game/battle/IUpgradeState.h"
#include "game/battle/Tower.h"
#include "game/config/BattleSettings.h"
#include "game/config/Card.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Testing {

struct TokenCounter final : ITokenSink {
    int Total = 0;
    int Calls = 0;
    void AddTokens(int count) override {
        Total += count;
        ++Calls;
    }
};

// One side's upgrade state set directly, for combatant tests that run without a battle's upgrade
// managers.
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

// One battle's worth of context; not copyable, keep it in place (a fixture member or a local).
struct TestBattle {
    Engine::Time Time;
    Engine::Scheduler Scheduler{Time};
    Engine::FrameDriver Frames{Time, Scheduler};
    Engine::Logger Log;
    Engine::Random Random{7};
    BattleEvents Events;
    FightSystemSettingsSO FightSettings;
    DragNDropSettings ControlSettings;
    CharacterSettingsSO CharacterSettings;
    SaveData Save;
    UpgradeState PlayerUpgrades;
    UpgradeState BotUpgrades;
    TokenCounter Tokens;
    BattleContext Context{
        Time, Scheduler,      Log,         Random, Events, FightSettings, ControlSettings, CharacterSettings,
        Save, PlayerUpgrades, BotUpgrades, Tokens};

    // Runs whole frames at the fixed rate for `seconds` of real time.
    void RunSeconds(float seconds) {
        const int frames = static_cast<int>(seconds * Engine::FrameDriver::DefaultFrameRate + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frames.Step(Frames.FrameDelta());
    }
};

// A tower record with its card: base stats per card level and level steps.
struct TowerRecord {
    Card CardRecord;
    TowerSettingsSO Config;
};

struct StepSpec {
    int RequiredExp = 0;
    int Health = 0;
    int Attack = 0;
};

// cardStats: {health, attack} per card level.
inline std::unique_ptr<TowerRecord> MakeTowerRecord(TowerTypes type, const std::string& key,
                                                    std::vector<std::pair<int, int>> cardStats,
                                                    std::vector<StepSpec> steps) {
    auto record = std::make_unique<TowerRecord>();
    record->CardRecord.SetCardKey(key);
    record->CardRecord.Tower = &record->Config;
    for (const auto& [health, attack] : cardStats) {
        CardLevelData level;
        level.Parameters = {{CardUpgradeParameterTypes::HP, health},
                            {CardUpgradeParameterTypes::Attack, attack}};
        record->CardRecord.MetaLevelsData.push_back(level);
    }
    record->Config.Type = type;
    record->Config.Name = key;
    record->Config.SetTowerKey(key);
    record->Config.Card = &record->CardRecord;
    for (const StepSpec& step : steps) {
        TowerUpgrade upgrade;
        upgrade.RequiredExp = step.RequiredExp;
        upgrade.Parameters = {{TowerParameters::Health, step.Health}, {TowerParameters::Attack, step.Attack}};
        record->Config.Upgrades.push_back(upgrade);
    }
    return record;
}

// A board slot as an enemy meets it.
class TestSlot final : public ISlotVolume {
public:
    explicit TestSlot(float center, float halfLength = 0.5f) {
        Volume.SetCenter(center);
        Volume.SetHalfLength(halfLength);
        Volume.Owner = this;
    }
    bool IsOpen() const override { return Open; }
    Tower* GetTower() const override { return StandingTower; }

    Engine::TriggerVolume Volume;
    bool Open = true;
    Tower* StandingTower = nullptr;
};

// A character whose layers a test sets directly.
class TestCharacter final : public CombatCharacter {
public:
    struct Layers {
        int Base = 0;
        int Temporary = 0;
        int Permanent = 0;
        int Attack = 0;
        int TemporaryAttack = 0;
        int PermanentAttack = 0;
        int Poison = 0;
    };
    TestCharacter() = default;
    explicit TestCharacter(const Layers& layers) { Set(layers); }
    void Set(const Layers& l) {
        _baseHealth = _health = l.Base;
        _baseTemporaryHealth = _temporaryHealth = l.Temporary;
        _basePermanentHealth = _permanentHealth = l.Permanent;
        _attack = l.Attack;
        _temporaryAttack = l.TemporaryAttack;
        _permanentAttack = l.PermanentAttack;
        _poisonPoints = l.Poison;
    }
    void Death() override {
        CombatCharacter::Death();
        ++Deaths;
    }
    Engine::Vec3 Position() const override { return At; }

    int Deaths = 0;
    Engine::Vec3 At;
};

} // namespace Game::Testing
