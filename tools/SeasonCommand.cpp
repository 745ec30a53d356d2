// `crownline season sim`: a new player played through days of matches and absence, day by day.
#include "tools/Cli.h"
#include "tools/ContentCommands.h"
#include "tools/report/SeasonReport.h"
#include "tools/report/SimReport.h"
#include "tools/season/Season.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tools {

namespace {

// Player stays text here and is turned into a strength by RunSeasonCommand, which also copies
// UnlockSaves into the options; the values of those two inside Options are overwritten.
struct SeasonArgs {
    std::string Content;
    SeasonOptions Options;
    std::string Player = "smart";
    std::string UnlockSaves;
    bool Json = false;
    std::string Report;
};

// Returns 2 for content or a folder that cannot be used, and 1 when the run reports an error or
// the report cannot be written.
int RunSeasonCommand(const SeasonArgs& args, const Engine::Logger& log) {
    const auto dir = args.Content.empty() ? DefaultContentDirectory() : std::filesystem::path(args.Content);
    const auto loaded = Game::LoadMatchContent(dir);
    if (!loaded.Content) {
        for (const auto& e : loaded.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    // Done before the run, so a bad folder is found at once and not after days of matches have
    // been played.
    if (!args.UnlockSaves.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(args.UnlockSaves, ec);
        // This test decides, not the error from creating: a folder that already exists is fine,
        // while a file of that name is refused.
        if (!std::filesystem::is_directory(args.UnlockSaves, ec)) {
            std::fprintf(stderr, "%s: --unlock-saves: not a folder that can be written\n",
                         args.UnlockSaves.c_str());
            return 2;
        }
    }
    // The arguments are const, so the run's settings are completed on a copy.
    SeasonOptions options = args.Options;
    // Only a pointer is stored; the logger belongs to the caller and must live until the run is
    // over.
    options.Log = &log;
    // Dereferenced without a test: the option accepts just random, greedy and smart, and the
    // default is one of them. A new name must be added to both the option check and the
    // conversion.
    options.Player = *Game::PlayerStrengthFromName(args.Player);
    options.UnlockSaves = args.UnlockSaves;

    // Progress is drawn on standard error, and only on a terminal, so redirected output holds no
    // bar.
    const bool bar = isatty(fileno(stderr));
    const auto progress = [bar](int done, int total) {
        if (bar)
            PrintProgress(done, total, "", " matches");
    };
    const SeasonRun run = RunSeason(*loaded.Content, options, progress);
    // Printed before the error is looked at, so the days a run did reach are shown even if it then
    // returns 1.
    std::fputs((args.Json ? FormatSeasonJson(run, options) : FormatSeasonTable(run, options)).c_str(),
               stdout);
    if (!run.Error.empty()) {
        std::fprintf(stderr, "crownline season sim: %s\n", run.Error.c_str());
        return 1;
    }
    if (!args.Report.empty()) {
        // The picture is drawn from the same JSON the run prints, so it shows nothing else.
        std::vector<std::string> leagues;
        // Leagues are optional in the content; without them the report gets an empty list of
        // names.
        if (loaded.Content->Leagues)
            for (const auto& league : loaded.Content->Leagues->LeaguesData)
                leagues.push_back(league.Name);
        const auto season = nlohmann::ordered_json::parse(FormatSeasonJson(run, options));
        if (!Report::WriteReport(args.Report, Report::SeasonReportHtml(season, leagues),
                                 "crownline season sim"))
            return 1;
    }
    return 0;
}

} // namespace

void RegisterSeasonCommand(CliContext& cli) {
    auto* season = cli.App.add_subcommand("season", "designers' tools for the game between matches");
    season->require_subcommand(1);
    auto args = std::make_shared<SeasonArgs>();
    auto* sim = season->add_subcommand(
        "sim", "play a new player through days of matches and absence and print the state per day");
    sim->add_option("--content", args->Content, "content folder (default: the repository's content/)");
    // Together with the limit on matches per day this caps a run at 3650 * 100 = 365000 matches.
    sim->add_option("--days", args->Options.Days, "days to play")->required()->check(CLI::Range(1, 3650));
    sim->add_option("--matches-per-day", args->Options.MatchesPerDay, "matches played each day")
        ->required()
        ->check(CLI::Range(1, 100));
    sim->add_option("--seed", args->Options.Seed, "seed of the run (matches, drops, the league's opponents)")
        ->check(CLI::NonNegativeNumber);
    sim->add_option("--player", args->Player, "auto-player strength: random, greedy or smart")
        ->check(CLI::IsMember({"random", "greedy", "smart"}));
    sim->add_option("--unlock-saves", args->UnlockSaves,
                    "folder to write the save file of the moment each level first opens (level_N.kvx), "
                    "for `crownline sim --save`");
    sim->add_flag("--json", args->Json, "print the days as JSON");
    sim->add_option("--report", args->Report, "also draw the days in one HTML file");
    sim->callback([&cli, args] {
        // The logger is made when the action runs, once the options that shape it are parsed, and
        // it lives until RunSeasonCommand returns.
        cli.Action = [&cli, args] {
            const Engine::Logger log = MakeLogger(cli.Options);
            return RunSeasonCommand(*args, log);
        };
    });
}

} // namespace Tools
