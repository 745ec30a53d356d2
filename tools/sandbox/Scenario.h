#pragma once
// Scenario: a designer's description of a board and its waves for the headless sandbox. Parsing
// checks every member; a problem is reported as "file: /json/path: problem". Values that need the
// content (slot indices against the row length, record overrides) are checked when the scenario is
// applied to a battle.
#include "game/config/BattleEnums.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

struct ScenarioTower {
    int Slot = 0;
    Game::TowerTypes Type = Game::TowerTypes::Chest;
    int Level = 0;
    int Exp = 0;
    std::optional<int> Health;
    std::optional<int> Attack;
};

struct ScenarioRoyal {
    int Level = 0;
    std::optional<int> Health;
    std::optional<int> Attack;
};

struct ScenarioSide {
    std::vector<ScenarioTower> Row;
    std::optional<ScenarioRoyal> Royal;
    std::map<std::string, float> Upgrades; // upgrade-state property name -> value
    std::optional<float> Tokens;
    std::optional<std::vector<int>> OpenSlots;
};

struct ScenarioEnemy {
    int Health = 0;
    int Attack = 0;
    std::optional<Game::BossEffectTypes> Boss;
    int ExtraHealth = 5;
};

struct ScenarioAction {
    int Wave = 0;
    float At = 0.0f;
    Game::SkillTypes Skill = Game::SkillTypes::GrowingHead;
};

// A paid shop reroll, raised in the shop phase before the wave's fight (each time that wave is fought).
struct ScenarioReroll {
    int Wave = 0;
};

struct Scenario {
    std::uint64_t Seed = 1;
    std::optional<std::string> Content;
    float FrameRate = 120.0f;
    bool BotEnabled = true;
    std::optional<int> Lives;
    nlohmann::json Records = nlohmann::json::object(); // TowerTypes / SkillTypes name -> field overrides
    ScenarioSide Player;
    ScenarioSide Bot;
    std::vector<std::vector<ScenarioEnemy>> Waves;
    std::vector<ScenarioAction> Actions;
    std::vector<ScenarioReroll> Rerolls;
};

// The upgrade-state members a scenario may set, in the order they are applied.
inline const char* const ScenarioUpgradeNames[] = {"TemporaryBonus",    "DecreaseEnemyStatsCoefficient",
                                                   "PoisonCoefficient", "ExplosionCoefficient",
                                                   "DeathCoefficient",  "ExpCoefficient",
                                                   "ExtraMaxLevel"};

struct ScenarioParseResult {
    std::optional<Scenario> Value;
    std::vector<std::string> Errors;
};

// `fileName` names the file in error lines.
ScenarioParseResult ParseScenario(const nlohmann::json& json, const std::string& fileName);
ScenarioParseResult LoadScenarioFile(const std::string& path);

} // namespace Tools
