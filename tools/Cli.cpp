/*
 * Builds the shared CLI11 app, lets each command group register on it, parses the arguments and
 * then runs the one action that the chosen subcommand stored. Commands do their work only after
 * parsing has returned, so their exceptions are reported apart from argument errors. The app, the
 * options and the action are locals of RunCli that commands reach by reference, which holds
 * because the action runs before RunCli returns. The remaining functions are helpers for the
 * commands.
 */
#include "tools/Cli.h"

#include "game/core/App.h"

#include <charconv>
#include <cstdio>
#include <exception>

namespace Tools {

Engine::Logger MakeLogger(const CliOptions& options) {
    Engine::Logger log;
    if (options.LogLevel != "quiet")
        log.SetSink(Engine::Logger::StderrSink());
    log.SetDebugEnabled(options.LogLevel == "debug");
    return log;
}

const CLI::Validator& LevelNumber() {
    static const CLI::Validator validator(
        [](const std::string& text) -> std::string {
            long long level = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
            // A number too small for long long, such as -99999999999999999999, leaves level at 0,
            // so the minus sign picks the message.
            if (ec == std::errc::result_out_of_range && !text.empty() && text[0] == '-')
                return "levels start at 1";
            // Anything else that is not a number is left to the option's own conversion.
            if (ec != std::errc() || end != text.data() + text.size())
                return "";
            return level < 1 ? "levels start at 1" : "";
        },
        "LEVEL", "LevelNumber");
    return validator;
}

void PrintProgress(int done, int total, const std::string& before, const std::string& after) {
    const int width = 40;
    // 5 of 20 fills 5 * 40 / 20 = 10 cells, and a total of zero draws a full bar instead of
    // dividing by zero. Keep done within 0 to total, as both casts below need a non-negative
    // count.
    const int filled = total ? done * width / total : width;
    std::fprintf(stderr, "\r%s[%s%s] %d/%d%s", before.c_str(),
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total,
                 after.c_str());
    if (done == total)
        std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

int RunCli(int argc, char** argv) {
    CLI::App app{"Crownline: the game's designer and developer tools", "crownline"};
    app.set_version_flag("--version", std::string(Game::Core::BuiltVersion()));
    app.require_subcommand(1);
    CliOptions options;
    options.Program = argc > 0 ? argv[0] : "";
    app.add_option("--log", options.LogLevel, "log level: quiet, info or debug")
        ->check(CLI::IsMember({"quiet", "info", "debug"}));

    CommandAction action;
    CliContext cli{app, options, action};
    RegisterDemoCommand(cli);
    RegisterContentCommands(cli);
    RegisterSaveCommands(cli);
    RegisterSandboxCommand(cli);
    RegisterSimCommand(cli);
    RegisterSeasonCommand(cli);
    RegisterPlayCommand(cli);
    RegisterReplayCommand(cli);
    RegisterReportCommand(cli);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive here, with code 0; any other CLI11 code is folded
        // into 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!action) {
        std::fprintf(stderr, "crownline: no command given\n");
        return 2;
    }
    try {
        return action();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crownline: %s\n", e.what());
        return 1;
    }
}

} // namespace Tools
