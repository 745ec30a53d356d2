// The match simulator: the same seed and count give the same totals whatever the number of threads,
// and its command line rejects bad arguments with exit code 2.
#include "tools/sim/Sim.h"

#include "tools/Cli.h"
#include "tools/ContentCommands.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tools;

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
    options.Jobs = 4;
    const SimTotals four = RunSim(*loaded.Content, options);
    EXPECT_EQ(four.Jobs, 4);
    EXPECT_EQ(one.Matches, 10);
    EXPECT_EQ(one.Finished, 10);
    // Everything but the wall time, as the machine-readable output shows it.
    EXPECT_EQ(FormatSimJson(one, options), FormatSimJson(four, options));
    EXPECT_EQ(one.Frames, four.Frames);
    // Another run seed plays other matches.
    options.Seed = 6;
    EXPECT_NE(RunSim(*loaded.Content, options).Frames, one.Frames);
}

TEST(Sim, WinRateIntervalIsTheWilsonInterval) {
    SimTotals t;
    t.Matches = 100;
    t.Wins = 80;
    const auto [low, high] = t.WinRateInterval();
    EXPECT_NEAR(low, 0.7112, 1e-3);
    EXPECT_NEAR(high, 0.8666, 1e-3);
    t.Wins = 0;
    EXPECT_DOUBLE_EQ(t.WinRateInterval().first, 0.0);
    EXPECT_GT(t.WinRateInterval().second, 0.0);
}

TEST(SimCommand, BadArgumentsExitWithTwo) {
    EXPECT_EQ(RunArgs({"crownline", "sim", "--player", "lucky"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--matches", "0"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--level", "99", "--matches", "1"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--content", "/nonexistent/content", "--matches", "1"}), 2);
    EXPECT_EQ(RunArgs({"crownline", "sim", "--matches", "2", "--jobs", "2", "--json"}), 0);
}

TEST(SimCommand, ALevelBelowOneSaysLevelsStartAtOne) {
    for (const char* command : {"sim", "demo"})
        for (const char* level : {"0", "-3", "-99999999999999999999"}) {
            std::ostringstream err;
            std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
            const int code = RunArgs({"crownline", command, "--level", level});
            std::cerr.rdbuf(saved);
            EXPECT_EQ(code, 2) << command << " " << level;
            EXPECT_EQ(err.str().rfind("--level: levels start at 1\n", 0), 0u)
                << command << " " << level << ": " << err.str();
        }
}

} // namespace
