/*
 * Plays a recorded match again without a window and checks that it ends as the recording says. The
 * content is loaded first, since the replay is read against the fingerprint of that same folder;
 * the run then yields a summary, which is printed and compared with the recording. The result line
 * goes to `out` and all trouble to `errors`, so the two can be redirected apart. Loading trouble
 * returns 2, a run that stops with an error returns 1.
 */
#include "tools/ReplayCommand.h"

#include "game/match/ReplayRun.h"
#include "tools/Cli.h"
#include "tools/ContentCommands.h"

#include <iostream>
#include <memory>

namespace Tools {

int RunReplayCommand(const std::filesystem::path& file, const std::filesystem::path& contentDir,
                     std::ostream& out, std::ostream& errors) {
    const auto dir = contentDir.empty() ? DefaultContentDirectory() : contentDir;
    const auto loaded = Game::LoadMatchContent(dir);
    if (!loaded.Content) {
        for (const auto& e : loaded.Errors)
            errors << e << "\n";
        return 2;
    }
    const auto replay = Game::LoadReplay(file, Game::ContentFingerprint(dir));
    if (!replay.Value) {
        errors << replay.Error << "\n";
        return 2;
    }
    // Levels other than Warning and Error are dropped. The logger holds `errors` by reference, so
    // it must not outlive this call.
    Engine::Logger log([&errors](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Warning)
            errors << "warning: " << line << "\n";
        else if (level == Engine::LogLevel::Error)
            errors << "error: " << line << "\n";
    });
    const Game::ReplayRunResult run = Game::RunReplay(*loaded.Content, *replay.Value, log);
    if (!run.Error.empty()) {
        errors << file.string() << ": " << run.Error << "\n";
        return 1;
    }
    // Refused entries are only warned about: the result is still printed and compared.
    for (const std::string& refused : run.Refused)
        errors << "warning: " << file.string() << ": " << refused << "\n";
    // Printed before the comparison, so a playback that ends differently still shows its own
    // result.
    out << Game::ReplayResultLine(run.Summary) << "\n";
    // Filled by the comparison and appended straight to "/end" in the message, to make one path.
    std::string difference;
    if (!Game::ReplayEndsTheSame(*replay.Value, run.Summary, difference)) {
        errors << file.string() << ": the playback ended differently from the recording (first at /end"
               << difference << ")\n";
        return ReplayDiffersExitCode;
    }
    return 0;
}

void RegisterReplayCommand(CliContext& cli) {
    struct Args {
        std::string File;
        std::string Content;
    };
    // The options write into these fields after this function has returned, so the callback and
    // the action share ownership of them.
    auto args = std::make_shared<Args>();
    auto* replay = cli.App.add_subcommand("replay", "play a recorded match headless and print its result");
    replay->add_option("FILE", args->File, "the replay (the game keeps the last one as last_replay.json)")
        ->required();
    replay->add_option("--content", args->Content, "content folder (default: the repository's content/)");
    replay->callback([&cli, args] {
        // Without --content the string stays empty and becomes an empty path, which
        // RunReplayCommand takes as the default folder.
        cli.Action = [args] { return RunReplayCommand(args->File, args->Content, std::cout, std::cerr); };
    });
}

} // namespace Tools
