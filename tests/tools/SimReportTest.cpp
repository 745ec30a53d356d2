// The balance report shows exactly the simulator's JSON totals, marks only real changes when two runs
// are compared, and refuses a JSON document that is not a run with the path of what is missing.
#include "tools/report/SimReport.h"

#include "tools/ContentCommands.h"
#include "tools/report/SeasonReport.h"
#include "tools/season/Season.h"
#include "tools/sim/Sim.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>

namespace {

using namespace Tools;
using Json = nlohmann::ordered_json;

// Every cell the report tags: (run, field) -> the text shown.
std::map<std::pair<std::string, std::string>, std::string> Cells(const std::string& html) {
    // The fields are read back from the finished HTML, so the tests see what a reader sees. A
    // tagged cell that holds nested markup is not picked up, and a repeated (run, field) pair
    // keeps its last text. Looking a missing cell up with at() throws, which fails the test.
    std::map<std::pair<std::string, std::string>, std::string> cells;
    const std::regex cell(R"re(<td data-run="([^"]*)" data-field="([^"]*)"[^>]*>([^<]*)</td>)re");
    // The matches point into the page's text, so the string has to outlive the loop; here it
    // belongs to the caller.
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cell); it != std::sregex_iterator(); ++it)
        cells[{(*it)[1].str(), (*it)[2].str()}] = (*it)[3].str();
    return cells;
}

// The share is a fraction of one: 0.125 with 2 decimals becomes "12.50 %". The space before the
// sign is part of the text compared with the report.
std::string Pct(double share, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f %%", decimals, 100.0 * share);
    return b;
}

TEST(SimReport, ShowsTheJsonTotalsOfEveryRunOfASweep) {
    const auto loaded = Game::LoadMatchContent(DefaultContentDirectory());
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a good load.
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    std::vector<Json> runs;
    // The nesting order matters below: runs 0 and 1 are the random and the smart player on the
    // first level, and the tower check picks its run by that index.
    for (int level : {0, 1})
        for (auto player : {Game::PlayerStrength::Random, Game::PlayerStrength::Smart}) {
            SimOptions options;
            options.Matches = 6;
            options.Seed = 11;
            options.Level = level;
            options.Player = player;
            options.Jobs = 2;
            runs.push_back(Json::parse(FormatSimJson(RunSim(*loaded.Content, options), options)));
        }
    const std::string html = Report::SimReportHtml(runs, {});
    const auto cells = Cells(html);
    for (const Json& run : runs) {
        // The key is built from the run's own JSON, in the form the report writes into data-run,
        // with the level before the player.
        const std::string key =
            std::to_string(run["level"].get<int>()) + "-" + run["player"].get<std::string>();
        SCOPED_TRACE(key);
        // Held as a double so that the mean below is not cut by integer division: 15 waves in 6
        // matches must show as 2.50.
        const double n = run["matches"].get<double>();
        EXPECT_EQ(cells.at({key, "matches"}), std::to_string(run["matches"].get<int>()));
        EXPECT_EQ(cells.at({key, "wins"}), std::to_string(run["wins"].get<int>()));
        EXPECT_EQ(cells.at({key, "winRate"}), Pct(run["winRate"].get<double>(), 2));
        char waves[32];
        std::snprintf(waves, sizeof waves, "%.2f", run["wavesWon"].get<double>() / n);
        EXPECT_EQ(cells.at({key, "wavesWon"}), waves);
        // The distributions hold every match once.
        long matches = 0;
        // Each count is a number of matches, so the counts of a distribution add up to the run's
        // matches whatever the buckets stand for.
        for (const Json& c : run["wavesWonCounts"])
            matches += c.get<long>();
        EXPECT_EQ(matches, run["matches"].get<long>());
        matches = 0;
        for (const Json& c : run["livesLeftCounts"])
            matches += c.get<long>();
        EXPECT_EQ(matches, run["matches"].get<long>());
    }
    // Each tower row of a strength sums its runs' figures.
    for (const char* player : {"random", "smart"}) {
        // The tower names come from the strength's first run. Bought towers are summed over both
        // levels and divided by the matches of both, not averaged run by run: 18 bought in 6 + 6
        // matches show as 1.50.
        for (const auto& [name, tower] : runs[player == std::string("random") ? 0 : 1]["towers"].items()) {
            double bought = 0, matches = 0;
            for (const Json& run : runs)
                if (run["player"] == player) {
                    // Counted before the tower is looked up, because a run without the tower still
                    // lowers the mean.
                    matches += run["matches"].get<double>();
                    if (run["towers"].contains(name))
                        bought += run["towers"][name]["bought"].get<double>();
                }
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", bought / matches);
            EXPECT_EQ(cells.at({std::string(player) + "/" + name, "bought"}), text) << player << " " << name;
        }
    }
    // Nothing to fetch: no scripts, no outside addresses but the SVG namespace.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(std::regex_search(html, std::regex(R"((src|href)\s*=)")), false);
    // The lookahead includes the closing quote, so a longer address that merely begins like the
    // namespace is still caught.
    EXPECT_EQ(std::regex_search(html, std::regex(R"(https?://(?!www\.w3\.org/2000/svg"))")), false);
}

// A made-up run with the fields the comparison tests need. The matches must be above zero, as the
// win rate divides by them.
Json SimRun(int level, const std::string& player, int matches, int wins) {
    const auto [low, high] = WilsonInterval(wins, matches);
    return Json{{"matches", matches},
                {"level", level},
                {"player", player},
                {"finished", matches},
                {"wins", wins},
                {"winRate", double(wins) / matches},
                {"winRateInterval95", {low, high}},
                {"wavesWon", 0},
                {"livesLeft", 0}};
}

TEST(SimReport, CompareMarksOnlyChangesBeyondBothIntervals) {
    struct Case {
        const char* Name;
        int Matches, WinsBefore, WinsAfter;
        bool Marked;
    };
    // With 2000 matches the 95 % interval reaches about 2.2 points either way at a rate of one
    // half: 1000 wins give 47.8 to 52.2 % and 1040 give 49.8 to 54.2 %, which overlap. 1600 wins
    // give about 78 to 82 %, far from 1000's. On ten matches, 6 wins give about 31 to 83 % and 4
    // give 17 to 69 %, so even twenty points prove nothing.
    const Case cases[] = {
        {"same", 2000, 1000, 1000, false},
        {"within the noise", 2000, 1000, 1040, false},
        {"a real fall", 2000, 1600, 1000, true},
        {"twenty points on ten matches", 10, 6, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string html =
            Report::CompareReportHtml({SimRun(1, "smart", c.Matches, c.WinsBefore)},
                                      {SimRun(1, "smart", c.Matches, c.WinsAfter)}, "a", "b");
        // The whole attribute is searched for, so a style rule for the class does not count as a
        // mark.
        EXPECT_EQ(html.find("class=\"changed\"") != std::string::npos, c.Marked);
    }
}

TEST(SimReport, RefusesADocumentThatIsNotARunNamingThePath) {
    struct Case {
        Json Document;
        const char* Message;
    };
    Json noWins = SimRun(1, "smart", 10, 5);
    noWins.erase("wins");
    Json badLevel = SimRun(1, "smart", 10, 5);
    badLevel["level"] = "one";
    // The faulty run is the second of its list, hence index 1 in the expected path: the good run
    // before it must pass first.
    const Case cases[] = {
        {noWins, "/wins: missing"},
        {Json{{"runs", {SimRun(1, "smart", 10, 5), badLevel}}}, "/runs/1/level: not a whole number"},
        {Json{{"runs", 3}}, "/runs: not a list"},
    };
    for (const Case& c : cases) {
        try {
            Report::RunsOf(c.Document);
            // Reached only if nothing was thrown; an exception of another type leaves the loop and
            // fails the test too.
            ADD_FAILURE() << "accepted " << c.Document.dump();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

TEST(SeasonReport, ShowsTheSeasonJsonOfEveryDay) {
    const auto loaded = Game::LoadMatchContent(DefaultContentDirectory());
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    SeasonOptions options;
    options.Days = 2;
    options.MatchesPerDay = 1;
    options.Seed = 3;
    const SeasonRun run = RunSeason(*loaded.Content, options);
    ASSERT_TRUE(run.Error.empty()) << run.Error;
    const Json season = Json::parse(FormatSeasonJson(run, options));
    const std::string html = Report::SeasonReportHtml(season, {"Wood League", "Bronze League"});
    std::map<std::pair<std::string, std::string>, std::string> cells;
    // Unlike the simulator report's pattern, this one allows no attribute after data-field.
    const std::regex cell(R"re(<td data-day="([^"]*)" data-field="([^"]*)">([^<]*)</td>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), cell); it != std::sregex_iterator(); ++it)
        cells[{(*it)[1].str(), (*it)[2].str()}] = (*it)[3].str();
    // Without this check an empty list would skip the loop and the test would pass with nothing
    // compared.
    ASSERT_EQ(season["perDay"].size(), 2u);
    for (const Json& day : season["perDay"]) {
        const std::string d = std::to_string(day["day"].get<int>());
        EXPECT_EQ(cells.at({d, "playerLevel"}), std::to_string(day["playerLevel"].get<int>()));
        // The JSON amount is read as a double and cut to a whole number, since the page shows
        // trophies without decimals.
        EXPECT_EQ(cells.at({d, "trophies"}),
                  std::to_string(static_cast<long>(day["currencies"]["trophies"].get<double>())));
        EXPECT_EQ(cells.at({d, "league"}), day["league"]["name"].get<std::string>());
        EXPECT_EQ(cells.at({d, "place"}), std::to_string(day["league"]["place"].get<int>()));
    }
    EXPECT_NE(html.find("Bronze League"), std::string::npos) << "the ladder's bands are named";
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

} // namespace
