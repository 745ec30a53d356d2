// `crownline sim`: whole matches of the auto-player against the bot, summed up in a table or JSON.
#include "tools/Cli.h"
#include "tools/ContentCommands.h"
#include "tools/SaveCommands.h"
#include "tools/sim/Sim.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace Tools {

namespace {

std::string FormatOneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

struct SimArgs {
    std::string Content;
    SimOptions Options;
    int Level = 1;
    std::string Player = "smart";
    std::string SaveFile;
    int CardLevel = 0; // shown 1-based; 0: not given
    bool Json = false;
    bool Bench = false;
};

int RunSimCommand(const SimArgs& args, const Engine::Logger& log) {
    const auto dir = args.Content.empty() ? DefaultContentDirectory() : std::filesystem::path(args.Content);
    const auto loaded = Game::LoadMatchContent(dir);
    if (!loaded.Content) {
        for (const auto& e : loaded.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    const int levels = static_cast<int>(loaded.Content->Config->LevelsSettings.Levels.size());
    if (args.Level < 1 || args.Level > levels) {
        std::fprintf(stderr, "crownline sim: --level %d: the content has levels 1 to %d\n", args.Level,
                     levels);
        return 2;
    }
    SimOptions options = args.Options;
    if (!args.SaveFile.empty()) {
        options.StartSave = ReadSaveFile(args.SaveFile, stderr);
        if (!options.StartSave)
            return 2;
        const CollectionLevels c = CardLevelsOf(*options.StartSave);
        options.Collection = args.SaveFile + " (" + std::to_string(c.Cards) + " cards, lvl. " +
                             std::to_string(c.Min) + "-" + std::to_string(c.Max) + ", average " +
                             FormatOneDecimal(c.Average) + ")";
    } else if (args.CardLevel > 0) {
        options.StartSave = SaveWithEveryCardAt(*loaded.Content, args.CardLevel - 1);
        options.Collection = "every card at lvl. " + std::to_string(args.CardLevel);
    }
    options.Log = &log;
    options.Level = args.Level - 1;
    options.Player = *Game::PlayerStrengthFromName(args.Player);

    const bool bar = isatty(fileno(stderr)) && !args.Json;
    const auto progress = [bar](int done, int total) {
        if (!bar)
            return;
        const int width = 40;
        const int filled = total ? done * width / total : width;
        std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total);
        if (done == total)
            std::fprintf(stderr, "\n");
        std::fflush(stderr);
    };
    const SimTotals totals = RunSim(*loaded.Content, options, progress);
    std::fputs((args.Json ? FormatSimJson(totals, options) : FormatSimTable(totals, options)).c_str(),
               stdout);
    if (args.Bench)
        std::fputs(FormatSimBench(totals).c_str(), args.Json ? stderr : stdout);
    return 0;
}

} // namespace

void RegisterSimCommand(CliContext& cli) {
    auto args = std::make_shared<SimArgs>();
    auto* sim = cli.App.add_subcommand(
        "sim", "play whole matches of the auto-player against the bot and sum them up");
    sim->add_option("--content", args->Content, "content folder (default: the repository's content/)");
    sim->add_option("--matches", args->Options.Matches, "how many matches")->check(CLI::Range(1, 10000000));
    sim->add_option("--seed", args->Options.Seed, "seed of the run; match i gets a seed derived from it")
        ->check(CLI::NonNegativeNumber);
    sim->add_option("--level", args->Level, "level number, from 1")->check(LevelNumber());
    sim->add_option("--player", args->Player, "auto-player strength: random, greedy or smart")
        ->check(CLI::IsMember({"random", "greedy", "smart"}));
    auto* save = sim->add_option("--save", args->SaveFile,
                                 "start every match from this save file's state (its card levels for "
                                 "the player and, copied, the bot; its streaks)");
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
    sim->callback([&cli, args] {
        cli.Action = [&cli, args] {
            const Engine::Logger log = MakeLogger(cli.Options);
            return RunSimCommand(*args, log);
        };
    });
}

} // namespace Tools
