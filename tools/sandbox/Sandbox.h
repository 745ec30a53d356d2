#pragma once
// Sandbox: plays a scenario headless on a whole battle (the shop, the hero upgrade window and the bot
// are the game's own) through the player actions, as a player would, and records what happened: per
// wave the outcome, snapshots of both rows as the wave starts (after the start-wave effects) and
// after the fight, and the events in order (exchanges, deaths, token payments, refused acts).
// Deterministic from the scenario's seed.
#include "engine/Log.h"
#include "tools/sandbox/Scenario.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tools {

struct SandboxResult {
    nlohmann::json Result;           // valid when Errors is empty
    std::vector<std::string> Errors; // "file: /json/path: problem"
};

// scenarioFile names the file in errors; a relative `content` is taken from the scenario's folder.
SandboxResult RunSandbox(const Scenario& scenario, const std::filesystem::path& scenarioFile,
                         const Engine::Logger& log);

} // namespace Tools
