#pragma once
// The `crownline` command line. Each command group registers itself on the shared CLI11 app from its
// own source file; RunCli parses, runs the chosen command and maps failures to exit codes:
// 0 success, 1 a run-time failure, 2 bad input (arguments, content, scenario or save files).
#include "engine/Log.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

namespace Tools {

// Shared options every command may read after parsing.
struct CliOptions {
    std::string LogLevel = "info"; // "quiet", "info" or "debug"
    std::string Program;           // argv[0]
};

// Set by a command's registration: runs after a successful parse and returns the exit code.
using CommandAction = std::function<int()>;

struct CliContext {
    CLI::App& App;
    CliOptions& Options;
    CommandAction& Action;
};

void RegisterContentCommands(CliContext& cli);
void RegisterSaveCommands(CliContext& cli);
void RegisterDemoCommand(CliContext& cli);
void RegisterSandboxCommand(CliContext& cli);
void RegisterSimCommand(CliContext& cli);
void RegisterSeasonCommand(CliContext& cli);
void RegisterPlayCommand(CliContext& cli);
void RegisterReplayCommand(CliContext& cli);
void RegisterReportCommand(CliContext& cli);

// `--level N`: level numbers count from 1 ("levels start at 1" otherwise).
const CLI::Validator& LevelNumber();

// A logger for a command: stderr, with the debug channel on for `--log debug`, silent for quiet.
Engine::Logger MakeLogger(const CliOptions& options);

// A progress bar on stderr, drawn over itself: "BEFORE[####....] done/totalAFTER", a line feed at the end.
void PrintProgress(int done, int total, const std::string& before, const std::string& after);

int RunCli(int argc, char** argv);

} // namespace Tools
