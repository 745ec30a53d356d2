// `crownline sandbox SCENARIO.json [--out RESULT.json]`: plays a designer's scenario headless.
#include "tools/Cli.h"
#include "tools/sandbox/Sandbox.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace Tools {

namespace {

// An empty Out means that the result goes to standard output.
struct SandboxArgs {
    std::string Scenario;
    std::string Out;
};

// Returns 2 when the scenario cannot be loaded or played and 1 when only the output file fails, so
// a script can tell the two apart.
int RunSandboxCommand(const SandboxArgs& args, const CliOptions& options) {
    const Engine::Logger log = MakeLogger(options);
    auto parsed = LoadScenarioFile(args.Scenario);
    if (!parsed.Value) {
        for (const auto& e : parsed.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    auto run = RunSandbox(*parsed.Value, args.Scenario, log);
    if (!run.Errors.empty()) {
        for (const auto& e : run.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    // The whole text is built before the output is opened, so a scenario that fails leaves an
    // existing result file as it was.
    const std::string text = run.Result.dump(2) + "\n";
    if (args.Out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ofstream out(args.Out, std::ios::binary | std::ios::trunc);
    // Tests the stream twice: once after opening and once after the text is put in.
    if (!out || !(out << text)) {
        std::fprintf(stderr, "%s: cannot be written\n", args.Out.c_str());
        return 1;
    }
    return 0;
}

} // namespace

void RegisterSandboxCommand(CliContext& cli) {
    auto* cmd =
        cli.App.add_subcommand("sandbox", "play a scenario's waves headless and report what happened");
    auto args = std::make_shared<SandboxArgs>();
    cmd->add_option("SCENARIO", args->Scenario, "scenario file (JSON)")->required();
    cmd->add_option("--out", args->Out, "write the result here instead of standard output");
    // The action keeps `cli` by reference and reads its options only when run, so `cli` must
    // outlive it; `args` is kept alive by the shared pointer.
    cmd->callback(
        [&cli, args] { cli.Action = [&cli, args] { return RunSandboxCommand(*args, cli.Options); }; });
}

} // namespace Tools
