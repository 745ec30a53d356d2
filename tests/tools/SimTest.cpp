// The match simulator: the same seed and count give the same totals whatever the number of threads,
// and its command line rejects bad arguments with exit code 2.
#include "tools/sim/Sim.h"

#include "game/match/ReplayRun.h"
#include "tools/Cli.h"
#include "tools/ContentCommands.h"
#include "tools/SaveCommands.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Tools;

// Runs the command line inside the test process. The strings are taken by value because argv needs
// writable characters that live until RunCli returns; the vector is not changed once its pointers
// are taken.
int RunArgs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    return RunCli(static_cast<int>(argv.size()), argv.data());
}

TEST(Sim, TotalsDoNotDependOnTheNumberOfThreads) {
    const auto loaded = Game::LoadMatchContent(DefaultContentDirectory());
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    SimOptions options;
    options.Matches = 10;
    options.Seed = 5;
    options.Player = Game::PlayerStrength::Greedy;
    options.Jobs = 1;
    const SimTotals one = RunSim(*loaded.Content, options);
    // Only the number of jobs differs between the two runs, so any difference in the totals comes
    // from how the matches are shared out or added up.
    options.Jobs = 4;
    const SimTotals four = RunSim(*loaded.Content, options);
    EXPECT_EQ(four.Jobs, 4);
    EXPECT_EQ(one.Matches, 10);
    EXPECT_EQ(one.Finished, 10);
    // Everything but the wall time, as the machine-readable output shows it.
    EXPECT_EQ(FormatSimJson(one, options), FormatSimJson(four, options));
    // The JSON leaves the frames out, so they need a check of their own; two runs could agree on
    // wins and waves and still differ here.
    EXPECT_EQ(one.Frames, four.Frames);
    // Another run seed plays other matches.
    options.Seed = 6;
    EXPECT_NE(RunSim(*loaded.Content, options).Frames, one.Frames);
}

// Only the matches and wins are filled in, as the interval needs nothing else. For 80 of 100 the
// centre is pulled from 0.80 to about 0.789, with about 0.078 on either side.
TEST(Sim, WinRateIntervalIsTheWilsonInterval) {
    SimTotals t;
    t.Matches = 100;
    t.Wins = 80;
    const auto [low, high] = t.WinRateInterval();
    EXPECT_NEAR(low, 0.7112, 1e-3);
    EXPECT_NEAR(high, 0.8666, 1e-3);
    // With no wins the lower end is zero, but the upper end stays above it, at about 0.037 for 100
    // matches: a run without a win does not prove that winning is impossible.
    t.Wins = 0;
    EXPECT_DOUBLE_EQ(t.WinRateInterval().first, 0.0);
    EXPECT_GT(t.WinRateInterval().second, 0.0);
}

TEST(SimCommand, BadArgumentsExitWithTwo) {
    EXPECT_EQ(RunArgs({"crownline", "sim", "--player", "lucky"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--matches", "0"}), 2);
    // Past the main levels the looped ones follow, far but not without end.
    EXPECT_EQ(RunArgs({"crownline", "--log", "quiet", "sim", "--level", "7", "--matches", "1", "--json"}), 0);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--level", "100001", "--matches", "1"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--content", "/nonexistent/content", "--matches", "1"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--matches", "2", "--jobs", "2", "--json"}), 0);
}

// What the command writes on stderr and its exit code.
std::pair<int, std::string> RunCapturingErrors(std::vector<std::string> args) {
    // Text already buffered must go out to the real stderr first, or it would end up in the
    // capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    // A second descriptor keeps the real stderr reachable while its number points at the temporary
    // file.
    const int saved = dup(fileno(stderr));
    dup2(fileno(capture), fileno(stderr));
    std::ostringstream cliErr;
    // The command writes errors both through C stdio and through std::cerr, so each is caught in
    // its own way. In the returned text the std::cerr part comes first, whatever the order of
    // writing was.
    std::streambuf* savedCerr = std::cerr.rdbuf(cliErr.rdbuf());
    const int code = RunArgs(std::move(args));
    // Must happen before cliErr goes out of scope, or std::cerr would keep a pointer to a
    // destroyed buffer.
    std::cerr.rdbuf(savedCerr);
    // Flushed while the descriptor still points at the capture; after the next line the rest would
    // go to the terminal.
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    // Both descriptors share one file position, which the writes have left at the end.
    std::rewind(capture);
    std::string text = cliErr.str();
    // The character is kept as an int so that EOF stays distinct from every byte value.
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture))
        text += static_cast<char>(c);
    std::fclose(capture);
    return {code, text};
}

TEST(SimCommand, BadCollectionArgumentsAreOneClearErrorAndExitTwo) {
    const Game::ScratchFolder folder("crownline-sim-test-");
    // With an empty path the files below would be created in the working directory.
    ASSERT_FALSE(folder.Path().empty());
    const auto notASave = folder.Path() / "notes.kvx";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command reads it.
    std::ofstream(notASave) << "not a save";
    const auto save = folder.Path() / "player.kvx";
    // A valid save is needed for the last case, which must fail on the combination of options and
    // not on the file.
    ASSERT_EQ(WriteSaveFile(Game::SaveData{}, save, stderr), 0);
    struct Case {
        std::vector<std::string> Args;
        std::string Error; // what the one error line says
    };
    const std::vector<Case> cases = {
        {{"--card-level", "0"}, "--card-level"},
        {{"--card-level", "11"}, "--card-level"},
        {{"--card-level", "two"}, "--card-level"},
        {{"--save", (folder.Path() / "missing.kvx").string()}, "missing.kvx: no such file"},
        {{"--save", folder.Path().string()}, "is a folder, not a file"},
        {{"--save", notASave.string()}, "notes.kvx: not a readable save file"},
        {{"--save", save.string(), "--card-level", "3"}, "excludes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"crownline", "sim", "--matches", "1"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const auto [code, err] = RunCapturingErrors(args);
        EXPECT_EQ(code, 2) << c.Args.front() << " " << c.Args.back();
        EXPECT_NE(err.find(c.Error), std::string::npos) << err;
    }
}

TEST(SimCommand, TheCollectionIsNamedInTheTotalsAndATopCollectionWinsMore) {
    const auto loaded = Game::LoadMatchContent(DefaultContentDirectory());
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    SimOptions options;
    options.Matches = 6;
    options.Seed = 3;
    options.Level = 4;
    options.Player = Game::PlayerStrength::Random;
    options.Jobs = 3;
    const SimTotals fresh = RunSim(*loaded.Content, options);
    // Saved card levels count from zero, so the top one is MaxMetaLevel - 1 and appears as 10 in
    // the JSON. Seed, level, player and match count stay as in the first run, so the summed waves
    // can be compared directly.
    options.StartSave = SaveWithEveryCardAt(*loaded.Content, Game::Card::MaxMetaLevel - 1);
    // A free label that the JSON repeats; the levels themselves come from StartSave.
    options.Collection = "every card at lvl. 10";
    const SimTotals top = RunSim(*loaded.Content, options);
    EXPECT_GT(top.WavesWon, fresh.WavesWon);
    const auto json = nlohmann::json::parse(FormatSimJson(top, options));
    EXPECT_EQ(json["collection"], "every card at lvl. 10");
    EXPECT_EQ(json["cardLevels"]["min"], 10);
    EXPECT_EQ(json["cardLevels"]["max"], 10);
    EXPECT_EQ(json["cardLevels"]["cards"], static_cast<int>(loaded.Content->Config->AllCards.Cards.size()));
}

TEST(SimCommand, ALevelBelowOneSaysLevelsStartAtOne) {
    for (const char* command : {"sim", "demo"})
        for (const char* level : {"0", "-3", "-99999999999999999999"}) {
            std::ostringstream err;
            std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
            const int code = RunArgs({"crownline", command, "--level", level});
            std::cerr.rdbuf(saved);
            EXPECT_EQ(code, 2) << command << " " << level;
            // Searching backwards from position 0 can match only at the start, so the message has
            // to open the output, while more text may follow it.
            EXPECT_EQ(err.str().rfind("--level: levels start at 1\n", 0), 0u)
                << command << " " << level << ": " << err.str();
        }
}

} // namespace
