// `crownline sim`: whole matches of the auto-player against the bot, summed up in a table or JSON.
#include "game/match/Replay.h"
#include "tools/Cli.h"
#include "tools/ContentCommands.h"
#include "tools/SaveCommands.h"
#include "tools/report/SimReport.h"
#include "tools/sim/Sim.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace Tools {

namespace {

// The deepest looped level a run may ask for: far past any player, and the enemies' scaled stats stay
// well inside their integers.
constexpr int MaxSimLevel = 100000;

// Used in place of std::to_string, which prints six decimals: 12.34 gives "12.3". snprintf cuts
// off text that would overrun the buffer.
std::string FormatOneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The raw command line. Levels are kept as the user counts them, from 1, and the lists' defaults
// stand only when the option is not given.
struct SimArgs {
    std::string Content;
    SimOptions Options;
    // Several of each make a sweep: every level with every strength.
    std::vector<int> Levels{1};
    std::vector<std::string> Players{"smart"};
    std::string SaveFile;
    int CardLevel = 0; // shown 1-based; 0: not given
    bool Json = false;
    bool Bench = false;
    std::string Report;
};

// The command that makes the same runs again (the content folder aside, which the fingerprint names).
std::string Reproduce(const SimArgs& args) {
    // Joins numbers or names with commas, as the options take them back: levels {1, 2, 3} give
    // "1,2,3". An empty `s` marks the first value, which gets no comma.
    const auto list = [](const auto& values) {
        std::string s;
        for (const auto& v : values) {
            if (!s.empty())
                s += ",";
            // std::to_string has no overload for strings, so the branch must be chosen at compile
            // time; a plain `if` would not compile for the player names.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                s += v;
            else
                s += std::to_string(v);
        }
        return s;
    };
    return "crownline sim --matches " + std::to_string(args.Options.Matches) + " --seed " +
           std::to_string(args.Options.Seed) + " --level " + list(args.Levels) + " --player " +
           list(args.Players);
}

// Content, levels and the starting save are all checked before the first match, so a sweep does
// not stop halfway on a bad argument. Bad input returns 2, a report that cannot be written 1.
int RunSimCommand(const SimArgs& args, const Engine::Logger& log) {
    const auto dir = args.Content.empty() ? DefaultContentDirectory() : std::filesystem::path(args.Content);
    const auto loaded = Game::LoadMatchContent(dir);
    if (!loaded.Content) {
        for (const auto& e : loaded.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    // A reference into the loaded content, which therefore has to stay alive for the whole
    // function.
    const auto& settings = loaded.Content->Config->LevelsSettings;
    const int levels = static_cast<int>(settings.Levels.size());
    // Past the main levels the battle cycles the looped ones, with stronger enemies every pass.
    const bool looped = !settings.LoopedLevels.empty() && levels > 0;
    // With 10 main levels and no looped ones, 11 is refused. With looped ones 11 passes, and only
    // numbers above MaxSimLevel are refused.
    for (int level : args.Levels)
        if (level < 1 || (!looped && level > levels) || level > MaxSimLevel) {
            if (looped)
                std::fprintf(
                    stderr,
                    "crownline sim: --level %d: the content has levels 1 to %d, looped after them up "
                    "to %d\n",
                    level, levels, MaxSimLevel);
            else
                std::fprintf(stderr, "crownline sim: --level %d: the content has levels 1 to %d\n", level,
                             levels);
            return 2;
        }
    // Taken once from the folder in use and stamped on each run's result, so a result can be tied
    // to its content.
    const std::string fingerprint = Game::ContentFingerprint(dir);
    // The collection every run starts from.
    SimOptions base = args.Options;
    // The save file and the card level are two ways to set the same starting state, and the
    // options exclude each other. With neither, the base options stay as given.
    if (!args.SaveFile.empty()) {
        base.StartSave = ReadSaveFile(args.SaveFile, stderr);
        if (!base.StartSave)
            return 2;
        // Used only for the description in the output, such as "a.kvx (12 cards, lvl. 1-4, average
        // 2.5)".
        const CollectionLevels c = CardLevelsOf(*base.StartSave);
        base.Collection = args.SaveFile + " (" + std::to_string(c.Cards) + " cards, lvl. " +
                          std::to_string(c.Min) + "-" + std::to_string(c.Max) + ", average " +
                          FormatOneDecimal(c.Average) + ")";
    } else if (args.CardLevel > 0) {
        // Levels are typed from 1 but stored from 0, so --card-level 1 asks for stored level 0.
        base.StartSave = SaveWithEveryCardAt(*loaded.Content, args.CardLevel - 1);
        base.Collection = "every card at lvl. " + std::to_string(args.CardLevel);
    }

    // No bar with --json, even on a terminal.
    const bool bar = isatty(fileno(stderr)) && !args.Json;
    // The sweep is the product of both lists: 3 levels and 2 strengths make 6 runs.
    const int runs = static_cast<int>(args.Levels.size() * args.Players.size());
    int run = 0;
    std::vector<nlohmann::ordered_json> results;
    std::string table;
    for (int level : args.Levels)
        for (const std::string& player : args.Players) {
            // A fresh copy for each run, so the level and player set below do not carry over to
            // the next one.
            SimOptions options = base;
            options.Log = &log;
            // The simulator counts levels from 0, so --level 1 becomes 0.
            options.Level = level - 1;
            // The option's check lets through only names that this conversion is expected to know,
            // hence no test before the dereference.
            options.Player = *Game::PlayerStrengthFromName(player);
            ++run;
            // The label "run 2/6 " appears only in a sweep; a single run shows a bare progress
            // bar.
            const std::string before =
                runs > 1 ? "run " + std::to_string(run) + "/" + std::to_string(runs) + " " : "";
            const auto progress = [bar, before](int done, int total) {
                if (bar)
                    PrintProgress(done, total, before, "");
            };
            const SimTotals totals = RunSim(*loaded.Content, options, progress);
            // The run's settings beside its totals, so a report can be reproduced; the totals alone
            // do not depend on the number of threads.
            results.push_back(nlohmann::ordered_json::parse(FormatSimJson(totals, options)));
            // These keys go on the entry just pushed, so they must follow the push. The report and
            // the JSON output both read them from `results`.
            results.back()["content"] = fingerprint;
            results.back()["jobs"] = totals.Jobs;
            // A blank line parts one table from the next. With --json the tables are left out, and
            // `table` gathers at most the bench lines.
            if (!args.Json)
                table += (table.empty() ? "" : "\n") + FormatSimTable(totals, options);
            if (args.Bench)
                table += FormatSimBench(totals);
        }
    if (args.Json) {
        nlohmann::ordered_json out;
        // The shape depends on the count: one run is printed as a plain object, several as an
        // array under "runs". Readers of this output must handle both.
        if (results.size() == 1)
            out = results.front();
        else
            out["runs"] = results;
        std::fputs((out.dump(2) + "\n").c_str(), stdout);
        // Standard output must stay pure JSON for whoever parses it, so the bench text goes to
        // standard error.
        if (args.Bench)
            std::fputs(table.c_str(), stderr);
    } else {
        std::fputs(table.c_str(), stdout);
    }
    // `results` is filled in either output mode, so --report works with and without --json.
    if (!args.Report.empty()) {
        if (!Report::WriteReport(args.Report,
                                 Report::SimReportHtml(results, Report::RunSettings{Reproduce(args)}),
                                 "crownline sim"))
            return 1;
    }
    return 0;
}

} // namespace

void RegisterSimCommand(CliContext& cli) {
    // Owned jointly by the callback and the action, since the options write into it after this
    // function has returned.
    auto args = std::make_shared<SimArgs>();
    auto* sim = cli.App.add_subcommand(
        "sim", "play whole matches of the auto-player against the bot and sum them up");
    sim->add_option("--content", args->Content, "content folder (default: the repository's content/)");
    sim->add_option("--matches", args->Options.Matches, "how many matches")->check(CLI::Range(1, 10000000));
    sim->add_option("--seed", args->Options.Seed, "seed of the run; match i gets a seed derived from it")
        ->check(CLI::NonNegativeNumber);
    // The text is split at commas and each number is checked by itself. How many levels exist is
    // known only once the content is loaded, so RunSimCommand does that part of the check.
    sim->add_option(
           "--level", args->Levels,
           "level number, from 1 (past the main levels, the looped ones); a list (1,2,3) sweeps them")
        ->delimiter(',')
        ->check(LevelNumber());
    sim->add_option("--player", args->Players,
                    "auto-player strength: random, greedy or smart; a list sweeps them")
        ->delimiter(',')
        ->check(CLI::IsMember({"random", "greedy", "smart"}));
    // The pointer is kept so that --card-level can name this option as one it cannot be combined
    // with.
    auto* save = sim->add_option("--save", args->SaveFile,
                                 "start every match from this save file's state (its card levels for "
                                 "the player and, copied, the bot; its streaks)");
    // The range starts at 1, which leaves 0 free to mean that the option was not given.
    sim->add_option("--card-level", args->CardLevel,
                    "start every match owning every card at this card level, shown as in the "
                    "collection (1 to " +
                        std::to_string(Game::Card::MaxMetaLevel) + ")")
        ->check(CLI::Range(1, Game::Card::MaxMetaLevel))
        ->excludes(save);
    sim->add_option("--jobs", args->Options.Jobs, "worker threads (0: one per core)")
        ->check(CLI::Range(0, 1024));
    sim->add_flag("--json", args->Json, "print the totals as JSON");
    sim->add_flag("--bench", args->Bench, "also print matches per second per core");
    sim->add_option("--report", args->Report, "also write the balance report, one HTML file");
    sim->callback([&cli, args] {
        // Runs after parsing, so the logger follows the final options; it outlives the simulation,
        // which holds only a pointer to it.
        cli.Action = [&cli, args] {
            const Engine::Logger log = MakeLogger(cli.Options);
            return RunSimCommand(*args, log);
        };
    });
}

} // namespace Tools
