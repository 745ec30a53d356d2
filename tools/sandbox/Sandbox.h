#pragma once
// Sandbox: plays a scenario headless on a real battle and records what happened: per wave the
// outcome, snapshots of both rows after the start-wave effects and after the fight, and the events
// in order (exchanges, deaths, token payments). Deterministic from the scenario's seed.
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
