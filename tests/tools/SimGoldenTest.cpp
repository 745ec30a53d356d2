// Golden totals of the simulator: a few short runs whose totals must match, bit for bit, the ones
// kept in tests/golden/sim_totals.json. A change that should not alter the game (speed work,
// refactoring) must leave them alone; a change of rules or content changes them on purpose, and
// then the file is regenerated:
//
//     CROWNLINE_UPDATE_GOLDEN=1 build/debug/tests/tools_tests --gtest_filter='SimGolden.*'
//
// or `./dev golden` (the same from the release build): every case listed in the file is replayed and
// its totals rewritten. A case is added by adding its level, seed, player and matches to the list.
#include "tools/ContentCommands.h"
#include "tools/sim/Sim.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using nlohmann::ordered_json;

const std::filesystem::path GoldenFile =
    std::filesystem::path(CROWNLINE_SOURCE_DIR) / "tests" / "golden" / "sim_totals.json";

struct GoldenCase {
    int Level = 1;
    std::uint64_t Seed = 1;
    std::string Player;
    int Matches = 1;
};

GoldenCase ReadCase(const ordered_json& c) {
    return {c.at("level").get<int>(), c.at("seed").get<std::uint64_t>(), c.at("player").get<std::string>(),
            c.at("matches").get<int>()};
}

std::string Label(const GoldenCase& c) {
    return "level " + std::to_string(c.Level) + ", seed " + std::to_string(c.Seed) + ", " + c.Player + ", " +
           std::to_string(c.Matches) + " matches";
}

// What `crownline sim --json` prints, plus the figures it leaves out: the frames played (the
// finest fingerprint of a run) and the summed game seconds as the exact bits of the double.
ordered_json Totals(const Game::MatchContent& content, const GoldenCase& c) {
    Tools::SimOptions options;
    options.Matches = c.Matches;
    options.Seed = c.Seed;
    options.Level = c.Level - 1;
    options.Player = *Game::PlayerStrengthFromName(c.Player);
    options.Jobs = 1;
    const Tools::SimTotals totals = Tools::RunSim(content, options);
    ordered_json j = ordered_json::parse(Tools::FormatSimJson(totals, options));
    j["frames"] = totals.Frames;
    const auto bits = [](double d) {
        std::uint64_t u = 0;
        std::memcpy(&u, &d, sizeof u);
        std::ostringstream s;
        s << std::hex << u;
        return s.str();
    };
    j["bits"] = {{"gameSeconds", bits(totals.GameSeconds)},
                 {"playerEarned", bits(totals.PlayerEarned)},
                 {"playerSpent", bits(totals.PlayerSpent)},
                 {"botEarned", bits(totals.BotEarned)},
                 {"botSpent", bits(totals.BotSpent)}};
    return j;
}

TEST(SimGolden, TotalsMatchTheKeptOnesBitForBit) {
    const auto loaded = Game::LoadMatchContent(Tools::DefaultContentDirectory());
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    std::ifstream in(GoldenFile);
    ASSERT_TRUE(in) << GoldenFile << " is missing";
    ordered_json golden = ordered_json::parse(in);
    ASSERT_TRUE(golden.contains("cases") && !golden["cases"].empty()) << GoldenFile << ": /cases: none";

    const bool update = std::getenv("CROWNLINE_UPDATE_GOLDEN") != nullptr;
    for (auto& entry : golden["cases"]) {
        const GoldenCase c = ReadCase(entry);
        const ordered_json actual = Totals(*loaded.Content, c);
        if (update)
            entry["totals"] = actual;
        else
            EXPECT_EQ(entry.value("totals", ordered_json()).dump(2), actual.dump(2))
                << Label(c) << ": the game changed; if on purpose, regenerate " << GoldenFile
                << " (see tests/tools/SimGoldenTest.cpp)";
    }
    if (update) {
        std::ofstream out(GoldenFile);
        out << golden.dump(2) << "\n";
        ASSERT_TRUE(out.good()) << GoldenFile << ": cannot write";
    }
}

} // namespace
