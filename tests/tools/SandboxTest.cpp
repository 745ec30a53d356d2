/*
 * Plays scenarios through the sandbox and checks the JSON that comes back: the outcome, the waves,
 * the timed events and the board snapshots. Shipped scenarios are loaded from the scenarios folder
 * and compared with the recordings under scenarios/expected, while small ones are written inline
 * and go through Play, which parses and then runs them. The test of the rules' outcomes plays
 * nothing: it reads the recordings, so it speaks for the engine only together with the replay test
 * that holds the recordings to the current run. Errors come back as a list of texts, and the tests
 * look at that list before they read a result.
 */
#include "tools/sandbox/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Built from a compile-time path, so the scenarios are found from whatever folder the tests are
// started in.
const fs::path ScenarioDir = fs::path(CROWNLINE_SOURCE_DIR) / "scenarios";

// A file that cannot be opened leaves the text empty, and parsing empty text throws, so a missing
// recording fails the test that asked for it instead of passing as an empty result.
Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// Parse errors are handed back in the Errors of an otherwise default result, so callers check one
// list whether the scenario was refused while parsing or while running. The "scenario.json" given
// to ParseScenario is the name that the expected error texts begin with.
Tools::SandboxResult Play(const Json& scenario) {
    auto parsed = Tools::ParseScenario(scenario, "scenario.json");
    if (!parsed.Value) {
        Tools::SandboxResult r;
        r.Errors = parsed.Errors;
        return r;
    }
    return Tools::RunSandbox(*parsed.Value, ScenarioDir / "scenario.json", Engine::NullLogger());
}

} // namespace

// Every shipped scenario still plays out exactly as recorded (scenarios/refresh rewrites them).
TEST(SandboxScenarios, ReplayExactlyAsRecorded) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ScenarioDir)) {
        const auto relative = fs::relative(entry.path(), ScenarioDir);
        // The recordings are .json files inside the same tree, so whatever has "expected" as the
        // first part of its relative path must be left out, or they would be loaded as scenarios.
        if (entry.path().extension() != ".json" || *relative.begin() == "expected")
            continue;
        ++count;
        // The subfolder stays in the name: a scenario at a/b.json is compared with
        // expected/a/b.result.json.
        const auto name = (relative.parent_path() / relative.stem()).string();
        auto parsed = Tools::LoadScenarioFile(entry.path().string());
        ASSERT_TRUE(parsed.Value) << name << ": " << (parsed.Errors.empty() ? "" : parsed.Errors[0]);
        const auto run = Tools::RunSandbox(*parsed.Value, entry.path(), Engine::NullLogger());
        ASSERT_TRUE(run.Errors.empty()) << name << ": " << run.Errors[0];
        const Json expected = ReadJson(ScenarioDir / "expected" / (name + ".result.json"));
        EXPECT_EQ(run.Result, expected)
            << name << " changed; run scenarios/refresh after a deliberate change";
    }
    // Without a lower bound the loop would pass on a folder where it found nothing to play.
    EXPECT_GE(count, 5);
}

TEST(SandboxScenarios, OutcomesOfTheRules) {
    struct Case {
        const char* Name;
        const char* Result;
        std::vector<bool> Success;
        // One list per wave, in step with Success. An empty outer list means that the lives are
        // not checked for this case, as for win_level.
        std::vector<std::vector<bool>> Lives;
    } cases[] = {
        // The Royal tower falls to the player's path: lives go from the front.
        {"royal_falls", "Lose", {false, false}, {{false, true}, {false, false}}},
        // The last enemy fells the Royal tower and dies from its counter-blow: the wave is won.
        {"last_enemy_fells_royal", "Win", {true}, {{true, true, true}}},
        {"win_level", "Win", {true, true, true, true, true}, {}},
    };
    for (const auto& c : cases) {
        const Json result = ReadJson(ScenarioDir / "expected" / (std::string(c.Name) + ".result.json"));
        EXPECT_EQ(result["result"], c.Result) << c.Name;
        // The sizes must agree before the loop, which uses the same index for the recorded waves
        // and for Success.
        ASSERT_EQ(result["waves"].size(), c.Success.size()) << c.Name;
        for (std::size_t i = 0; i < c.Success.size(); ++i) {
            EXPECT_EQ(result["waves"][i]["success"], c.Success[i]) << c.Name << " wave " << i;
            if (!c.Lives.empty()) {
                EXPECT_EQ(result["waves"][i]["lives"], Json(c.Lives[i])) << c.Name << " wave " << i;
            }
        }
    }
}

// The shipped pace: level 1's first wave against a first board lasts long enough to follow, and
// every charge of an enemy into a tower comes well after its last one, so each blow can be seen.
TEST(SandboxScenarios, TheFirstWaveCanBeFollowedBlowByBlow) {
    auto parsed = Tools::LoadScenarioFile((ScenarioDir / "first_wave.json").string());
    ASSERT_TRUE(parsed.Value);
    const auto run = Tools::RunSandbox(*parsed.Value, ScenarioDir / "first_wave.json", Engine::NullLogger());
    ASSERT_TRUE(run.Errors.empty()) << run.Errors[0];
    ASSERT_EQ(run.Result["waves"].size(), 1u);
    const double seconds = run.Result["waves"][0]["seconds"].get<double>();
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 15.0);

    // Blows are timed per side, because two paths may fight at almost the same moment. With fights
    // on one side at 1.0 and 2.5 and on the other at 1.1, the only gap measured is 1.5.
    std::map<std::string, double> lastBlow; // by path
    double shortest = 1e9;
    int repeats = 0;
    for (const Json& e : run.Result["events"]) {
        if (e["kind"] != "fight")
            continue;
        const std::string side = e["side"];
        // The first fight on a side has nothing before it, so it only sets the starting time and
        // is not counted as a repeat.
        if (const auto it = lastBlow.find(side); it != lastBlow.end()) {
            shortest = std::min(shortest, e["t"].get<double>() - it->second);
            ++repeats;
        }
        lastBlow[side] = e["t"].get<double>();
    }
    // The shortest gap starts at 1e9, so with no repeated blow the check below would pass without
    // having measured anything.
    EXPECT_GE(repeats, 4);
    EXPECT_GE(shortest, 1.2) << "a blow follows the one before on its path too quickly to be seen";
}

TEST(Sandbox, TheSameSeedGivesTheSameResultByteForByte) {
    const Json scenario = ReadJson(ScenarioDir / "bosses.json");
    const auto a = Play(scenario), b = Play(scenario);
    ASSERT_TRUE(a.Errors.empty());
    EXPECT_EQ(a.Result.dump(), b.Result.dump());
}

TEST(Sandbox, RecordOverridesAndExchangeOrder) {
    // A Chest made of glass: the override reaches the tower, and every exchange is told before the
    // deaths it caused.
    const Json scenario = Json::parse(R"({
        "botEnabled": false,
        "records": { "Chest": { "Upgrades": [] } },
        "player": { "row": [ { "slot": 0, "type": "Chest", "health": 3, "attack": 9 } ] },
        "waves": [ [ { "health": 9, "attack": 3 } ] ]
    })");
    // One exchange kills both: the tower's 3 health less the enemy's 3 attack is 0, and the
    // enemy's 9 health less the tower's 9 attack is 0. That one fight has two deaths to report,
    // which is what makes the order of the events visible.
    const auto run = Play(scenario);
    ASSERT_TRUE(run.Errors.empty()) << run.Errors[0];
    // Other kinds of event are dropped, so the indexes below depend only on the order of fights
    // and deaths.
    Json events = Json::array();
    for (const auto& e : run.Result["events"])
        if (e["kind"] == "fight" || e["kind"] == "death")
            events.push_back(e);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["kind"], "fight");
    EXPECT_EQ(events[0]["towerHealth"], 0);
    EXPECT_EQ(events[0]["enemyHealth"], 0);
    EXPECT_EQ(events[1]["kind"], "death");
    EXPECT_EQ(events[1]["slot"], 0);
    EXPECT_EQ(events[2]["kind"], "death");
    EXPECT_EQ(events[2]["enemy"], 0);
    // Losing the tower does not lose the match: the only enemy died in the same exchange.
    EXPECT_EQ(run.Result["result"], "Win");
    EXPECT_EQ(run.Result["snapshots"][0]["afterFight"]["player"]["row"][0]["alive"], false);
}

// The sandbox acts through the player actions: what their checks refuse is told in the events and
// skipped, and the rest of the scenario plays on.
TEST(Sandbox, ActsTheRulesRefuseAreRecordedAndSkipped) {
    // Two acts are set up to fail: a reroll with 0 tokens and a skill that this scenario never
    // opens. The Ladder, with 50 health and 9 attack, fells the single enemy of 9 health in one
    // blow, so the match is still won without them.
    const Json scenario = Json::parse(R"({
        "botEnabled": false,
        "player": { "row": [ { "slot": 0, "type": "Ladder", "health": 50, "attack": 9 } ], "tokens": 0 },
        "rerolls": [ { "wave": 0 } ],
        "actions": [ { "wave": 0, "at": 0.5, "skill": "Prayer" } ],
        "waves": [ [ { "health": 9, "attack": 1 } ] ]
    })");
    const auto run = Play(scenario);
    ASSERT_TRUE(run.Errors.empty()) << run.Errors[0];
    // Only the action and its reason are copied, so the comparison does not depend on other fields
    // of the event. The order still counts: the reroll is refused before the skill that is due at
    // 0.5.
    Json refused = Json::array();
    for (const auto& e : run.Result["events"])
        if (e["kind"] == "refused")
            refused.push_back({{"action", e["action"]}, {"reason", e["reason"]}});
    EXPECT_EQ(refused, Json::parse(R"([
        {"action": "reroll", "reason": "not enough tokens"},
        {"action": "fire skill", "reason": "the skill is not open"}
    ])"));
    EXPECT_EQ(run.Result["result"], "Win");
}

// Each text is well-formed JSON, since Json::parse would throw otherwise; what is wrong is the
// scenario it describes. The path in an error counts from zero, so /waves/0/0/health is the health
// of the first enemy in the first wave.
TEST(Sandbox, BadScenariosGetOneClearErrorNamingThePath) {
    struct Case {
        const char* Json;
        const char* Error;
    } cases[] = {
        {R"({"waves": [[{"health": 1, "attack": 1}]], "speed": 2})", "scenario.json: /speed: unknown field"},
        {R"({})", "scenario.json: /waves: required field is missing"},
        // Named in the scenario, not in the level it becomes.
        {R"({"waves": []})", "scenario.json: /waves: a scenario needs at least one wave"},
        {R"({"waves": [[{"health": "ten", "attack": 1}]]})",
         "scenario.json: /waves/0/0/health: expected an integer, got a string"},
        {R"({"waves": [[]]})", "scenario.json: /waves/0: a wave needs at least one enemy"},
        {R"({"waves": [[{"health": 2147483647, "attack": 1}]]})",
         "scenario.json: /waves/0/0/health: must be between 1 and 1000000, got 2147483647"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "player": {"row": [{"type": "Chest", "attack": 1000001}]}})",
         "scenario.json: /player/row/0/attack: must be between 0 and 1000000, got 1000001"},
        {R"({"waves": [[{"health": 1, "attack": 1, "boss": "Dragon"}]]})",
         "scenario.json: /waves/0/0/boss: unknown BossEffectTypes name \"Dragon\""},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "player": {"row": [{"slot": 0, "type": "Wizard"}]}})",
         "scenario.json: /player/row/0/type: unknown TowerTypes name \"Wizard\""},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "player": {"row": [{"slot": 9, "type": "Chest"}]}})",
         "scenario.json: /player/row/0/slot: slot 9 is outside the row of 6 slots"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "bot": {"row": [{"slot": 5, "type": "Chest"}]}})",
         "scenario.json: /bot/row/0/slot: slot 5 is closed (list it in openSlots)"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "player": {"row": [{"type": "Chest", "level": 40}]}})",
         "scenario.json: /player/row/0/level: level 40 is above Chest's 5 level steps"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "records": {"Paladin": {"ShieldPerLevl": 2}}})",
         "scenario.json: /records/Paladin/ShieldPerLevl: unknown field"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "records": {"Wizard": {}}})",
         "scenario.json: /records/Wizard: unknown TowerTypes or SkillTypes name \"Wizard\""},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "player": {"upgrades": {"Luck": 2}}})",
         "scenario.json: /player/upgrades/Luck: unknown field"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "player": {"upgrades": {"ExtraMaxLevel": 3}}})",
         "scenario.json: /player/upgrades/ExtraMaxLevel: must be between 0 and 1, got 3"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "bot": {"tokens": 4}})",
         "scenario.json: /bot/tokens: the bot's purse starts from the player's tokens; set /player/tokens"},
    };
    for (const auto& c : cases) {
        const auto run = Play(Json::parse(c.Json));
        // Stops before Errors[0] is read from an empty list, which is what a scenario accepted by
        // mistake would give.
        ASSERT_FALSE(run.Errors.empty()) << c.Json;
        EXPECT_EQ(run.Errors[0], c.Error) << c.Json;
    }
}
