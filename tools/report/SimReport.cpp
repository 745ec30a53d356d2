/*
 * Checks the JSON of simulation runs and draws it as HTML, either one set of runs or two sets
 * compared. Both report builders pass each run through CheckRun first, because the section
 * builders then read the required fields without further tests. Optional data such as wave counts
 * and towers is read leniently and may be absent. The sections look runs up by level and player,
 * return pieces of HTML, and Page wraps the joined pieces. Nothing is kept between calls, and
 * writing the page to disk is a separate last step.
 */
#include "tools/report/SimReport.h"

#include "tools/report/Svg.h"
#include "tools/sim/Sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace Tools::Report {

namespace {

using Json = nlohmann::ordered_json;

// The order in which strengths appear in charts and tables. PlayerRank has the length 3 written
// into its loop and its fallback, so a new name here needs both changed, and a colour in
// PlayerColor.
const char* const PlayerOrder[] = {"random", "greedy", "smart"};

// Other names share one grey, so they are still drawn, but two of them in one chart cannot be told
// apart by colour.
std::string PlayerColor(const std::string& player) {
    if (player == "random")
        return "#c0504d";
    if (player == "greedy")
        return "#e0a030";
    if (player == "smart")
        return "#3d7cc9";
    return "#6a6a6a";
}

// The position in PlayerOrder, so "greedy" gives 1. An unknown name gives 3 and sorts behind the
// known ones.
int PlayerRank(const std::string& player) {
    for (int i = 0; i < 3; ++i)
        if (player == PlayerOrder[i])
            return i;
    return 3;
}

// Returns a reference into the run, which must outlive it. The prefix makes the message point at
// the value: "/runs/2" and "level" give "/runs/2/level: missing".
const Json& Field(const Json& run, const char* key, const std::string& where) {
    if (!run.is_object() || !run.contains(key))
        throw std::invalid_argument(where + "/" + key + ": missing");
    return run.at(key);
}

// Accepts whole and fractional numbers alike; CheckRun calls it for the exception alone and drops
// the value.
double Num(const Json& run, const char* key, const std::string& where) {
    const Json& v = Field(run, key, where);
    if (!v.is_number())
        throw std::invalid_argument(where + "/" + key + ": not a number");
    return v.get<double>();
}

// The lenient way to read a list: an absent key or a non-list gives an empty result instead of an
// exception. An entry that is no number becomes 0 rather than being dropped, because the index
// carries the meaning and later entries must not move.
std::vector<double> Counts(const Json& run, const char* key) {
    std::vector<double> out;
    if (run.contains(key) && run.at(key).is_array())
        for (const Json& v : run.at(key))
            out.push_back(v.is_number() ? v.get<double>() : 0.0);
    return out;
}

// Takes a fraction, not a percentage: 0.125 with one decimal becomes "12.5 %".
std::string Percent(double share, int decimals = 1) {
    return Number(100.0 * share, decimals) + " %";
}

// Level 3 and "smart" give "3-smart". The run must have passed CheckRun, since a missing or
// mistyped field throws here.
std::string RunKey(const Json& run) {
    return std::to_string(run.at("level").get<int>()) + "-" + run.at("player").get<std::string>();
}

// A table cell the tests can find: data-run and data-field name the JSON value shown.
std::string Cell(const std::string& run, const std::string& field, const std::string& text,
                 const std::string& cls = "") {
    // Run, field and text are escaped here, so callers pass them plain; escaping them earlier
    // would show the entities on the page. The class is written as given.
    return "<td data-run=\"" + Escape(run) + "\" data-field=\"" + Escape(field) + "\"" +
           (cls.empty() ? "" : " class=\"" + cls + "\"") + ">" + Escape(text) + "</td>";
}

// The set drops repeats and sorts, so levels come out ascending whatever the order of the runs.
std::vector<int> Levels(const std::vector<Json>& runs) {
    std::set<int> levels;
    for (const Json& r : runs)
        levels.insert(r.at("level").get<int>());
    return {levels.begin(), levels.end()};
}

// Collects each name once in the order first seen. The sort has to be stable: unknown names all
// share rank 3 and keep that first-seen order.
std::vector<std::string> Players(const std::vector<Json>& runs) {
    std::vector<std::string> players;
    for (const Json& r : runs) {
        const std::string p = r.at("player").get<std::string>();
        if (std::find(players.begin(), players.end(), p) == players.end())
            players.push_back(p);
    }
    std::stable_sort(players.begin(), players.end(), [](const std::string& a, const std::string& b) {
        return PlayerRank(a) < PlayerRank(b);
    });
    return players;
}

// Gives the first run of the pair, or null when there is none, which callers must test. A second
// run of the same level and player is therefore not shown per level, though TowerSection still
// adds it to its sums. The pointer leads into the vector and holds only while that is unchanged.
const Json* Find(const std::vector<Json>& runs, int level, const std::string& player) {
    for (const Json& r : runs)
        if (r.at("level").get<int>() == level && r.at("player").get<std::string>() == player)
            return &r;
    return nullptr;
}

std::string WinRateSection(const std::vector<Json>& runs) {
    const std::vector<int> levels = Levels(runs);
    const std::vector<std::string> players = Players(runs);
    std::vector<std::string> labels;
    for (int l : levels)
        labels.push_back("level " + std::to_string(l));
    std::vector<Series> series;
    for (const std::string& p : players) {
        Series s{p, PlayerColor(p), {}, {}, {}};
        for (int l : levels) {
            // Each series needs one value per label, so a pair without a run is drawn as 0 with an
            // interval of 0 to 0. The table below leaves such a pair out instead.
            const Json* r = Find(runs, l, p);
            s.Values.push_back(r ? r->at("winRate").get<double>() : 0.0);
            s.Low.push_back(r ? r->at("winRateInterval95")[0].get<double>() : 0.0);
            s.High.push_back(r ? r->at("winRateInterval95")[1].get<double>() : 0.0);
        }
        series.push_back(std::move(s));
    }
    std::string out = "<section><h2>Win rate</h2><p>Share of matches won, with its 95 % interval "
                      "(Wilson), per level and auto-player strength.</p>";
    out += BarChart("Win rate by level", labels, series, Axis{"win rate", 0.0, 1.0, true});
    out += "<table><tr><th>level</th><th>player</th><th>matches</th><th>wins</th><th>win rate</th>"
           "<th>95 % interval</th><th>waves won / match</th><th>lives left / match</th>"
           "<th>unfinished</th></tr>";
    for (int l : levels)
        for (const std::string& p : players) {
            const Json* r = Find(runs, l, p);
            if (!r)
                continue;
            const std::string key = RunKey(*r);
            const double n = r->at("matches").get<double>();
            out += "<tr><td>" + std::to_string(l) + "</td><td>" + Escape(p) + "</td>";
            out += Cell(key, "matches", Number(n, 0));
            out += Cell(key, "wins", Number(r->at("wins").get<double>(), 0));
            out += Cell(key, "winRate", Percent(r->at("winRate").get<double>(), 2));
            out += Cell(key, "winRateInterval95",
                        Percent(r->at("winRateInterval95")[0].get<double>(), 2) + " – " +
                            Percent(r->at("winRateInterval95")[1].get<double>(), 2));
            // Waves and lives arrive as totals over the run and are averaged here: 450 waves in
            // 100 matches show as 4.50. A run of no matches shows 0 instead of dividing by zero.
            out += Cell(key, "wavesWon", Number(n ? r->at("wavesWon").get<double>() / n : 0.0, 2));
            out += Cell(key, "livesLeft", Number(n ? r->at("livesLeft").get<double>() / n : 0.0, 2));
            out += Cell(key, "unfinished", Number(n - r->at("finished").get<double>(), 0));
            out += "</tr>";
        }
    return out + "</table></section>";
}

// Per level: the shares of matches by `key`'s index, one series per player.
std::string DistributionChart(const std::vector<Json>& runs, int level, const char* key,
                              const std::string& title, const std::string& xTitle, int firstLabel) {
    // The longest list among the players of this level sets the number of bars. With lists of 2
    // and 3 entries the width is 3, and the shorter one is filled up with 0 below.
    std::size_t width = 0;
    for (const std::string& p : Players(runs))
        if (const Json* r = Find(runs, level, p))
            width = std::max(width, Counts(*r, key).size());
    // Reached when each list is absent or empty; a note takes the place of a chart without bars.
    if (width == 0)
        return "<p class=\"note\">" + Escape(title) + ": none in these matches.</p>";
    std::vector<std::string> labels;
    // The first label says what index 0 stands for: wave lists start at wave 1, while waves won
    // and lives left start at a count of 0.
    for (std::size_t i = 0; i < width; ++i)
        labels.push_back(std::to_string(static_cast<int>(i) + firstLabel));
    std::vector<Series> series;
    for (const std::string& p : Players(runs)) {
        const Json* r = Find(runs, level, p);
        if (!r)
            continue;
        Series s{p, PlayerColor(p), {}, {}, {}};
        const std::vector<double> counts = Counts(*r, key);
        const double n = r->at("matches").get<double>();
        // Dividing by the player's own matches makes strengths with different run sizes
        // comparable: 25 of 200 matches give 0.125. The size test keeps a short list from being
        // read past its end.
        for (std::size_t i = 0; i < width; ++i)
            s.Values.push_back(n > 0 && i < counts.size() ? counts[i] / n : 0.0);
        series.push_back(std::move(s));
    }
    return BarChart(title, labels, series, Axis{"share of matches", 0.0, std::nullopt, true}, xTitle);
}

// Builds one section per level. A player without a run at that level is left out of both the
// charts and the list below them.
std::string LevelSections(const std::vector<Json>& runs) {
    std::string out;
    for (int level : Levels(runs)) {
        out += "<section><h2>Level " + std::to_string(level) + "</h2><div class=\"grid\">";
        out += "<figure>" +
               DistributionChart(runs, level, "wavesWonCounts", "Waves won", "waves won in the match", 0) +
               "</figure>";
        out += "<figure>" +
               DistributionChart(runs, level, "livesLeftCounts", "Lives left", "lives left at the end", 0) +
               "</figure>";
        out += "<figure>" +
               DistributionChart(runs, level, "lifeLostAtWave", "Where lives are lost",
                                 "wave of the level (share of matches losing a life there)", 1) +
               "</figure>";
        out += "</div>";
        // The wave that costs most lives, for each strength.
        out += "<ul>";
        for (const std::string& p : Players(runs)) {
            const Json* r = Find(runs, level, p);
            if (!r)
                continue;
            const std::vector<double> lost = Counts(*r, "lifeLostAtWave");
            // An empty list has no largest entry, and the iterator used below would then be the
            // end and must not be read.
            if (lost.empty())
                continue;
            // On a tie the earliest wave is named. Counts of 2, 7 and 7 give index 1, printed as
            // wave 2.
            const auto worst = std::max_element(lost.begin(), lost.end());
            const double n = r->at("matches").get<double>();
            out += "<li>" + Escape(p) + ": most lives are lost at wave " +
                   std::to_string(worst - lost.begin() + 1) + " (" + Percent(n ? *worst / n : 0.0) +
                   " of matches)</li>";
        }
        out += "</ul></section>";
    }
    return out;
}

// One tower's sums for one player strength over all levels. Matches and Wins are the player's
// totals, not the tower's, so that the boards without it can be found by subtraction. The doubles
// keep the later divisions from being cut to whole numbers.
struct TowerRow {
    std::string Name;
    double Matches = 0, Wins = 0, Bought = 0, MatchesBought = 0, MatchesHeld = 0, WinsHeld = 0,
           TopLevelSum = 0;
};

std::string TowerSection(const std::vector<Json>& runs) {
    std::string out =
        "<section><h2>Towers</h2><p>Per auto-player strength, over all levels of the run. "
        "<em>Held</em>: the tower was on the board at some wave start. A tower is marked "
        "<span class=\"must\">must-pick</span> when boards holding it win more often than boards "
        "without it, beyond both intervals, <span class=\"weak\">weak</span> when they win less, "
        "and <span class=\"dead\">dead card</span> when it is bought in fewer than 5 % of "
        "matches.</p>";
    for (const std::string& p : Players(runs)) {
        // The map merges a tower's figures from several runs under its name and yields them
        // alphabetically, which decides the order of towers with equal rates after the stable
        // sort.
        std::map<std::string, TowerRow> rows;
        double matches = 0, wins = 0;
        // Sums matches and wins over the player's runs, including runs with no tower data, before
        // any row is filled in.
        for (const Json& r : runs) {
            if (r.at("player").get<std::string>() != p)
                continue;
            matches += r.at("matches").get<double>();
            wins += r.at("wins").get<double>();
        }
        for (const Json& r : runs) {
            if (r.at("player").get<std::string>() != p || !r.contains("towers"))
                continue;
            for (const auto& [name, t] : r.at("towers").items()) {
                TowerRow& row = rows[name];
                row.Name = name;
                // Absent figures count as 0, so a tower entry may list only some of them.
                row.Bought += t.value("bought", 0.0);
                row.MatchesBought += t.value("matchesBought", 0.0);
                row.MatchesHeld += t.value("matchesHeld", 0.0);
                row.WinsHeld += t.value("winsHeld", 0.0);
                row.TopLevelSum += t.value("topLevelSum", 0.0);
            }
        }
        std::vector<TowerRow> sorted;
        for (auto& [name, row] : rows) {
            row.Matches = matches;
            row.Wins = wins;
            sorted.push_back(row);
        }
        // A tower that was never held gets rate 0, which avoids dividing zero by zero and places
        // it at the end among the lowest rates.
        const auto rate = [](const TowerRow& r) { return r.MatchesHeld ? r.WinsHeld / r.MatchesHeld : 0.0; };
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const TowerRow& a, const TowerRow& b) { return rate(a) > rate(b); });
        Series held{"win rate when held", PlayerColor(p), {}, {}, {}};
        std::vector<std::string> labels;
        for (const TowerRow& r : sorted) {
            labels.push_back(r.Name);
            const auto [lo, hi] = WilsonInterval(r.WinsHeld, r.MatchesHeld);
            held.Values.push_back(rate(r));
            held.Low.push_back(lo);
            held.High.push_back(hi);
        }
        out += "<h3>" + Escape(p) + " (" + Number(matches, 0) + " matches, win rate " +
               Percent(matches ? wins / matches : 0.0) + ")</h3>";
        out += BarChart("Win rate of boards holding each tower, " + p, labels, {held},
                        Axis{"win rate when held", 0.0, 1.0, true});
        out += "<table><tr><th>tower</th><th>bought / match</th><th>bought in</th><th>held in</th>"
               "<th>win rate when held</th><th>95 % interval</th><th>win rate without it</th>"
               "<th>level reached</th><th></th></tr>";
        for (const TowerRow& r : sorted) {
            const std::string key = p + "/" + r.Name;
            const auto [lo, hi] = WilsonInterval(r.WinsHeld, r.MatchesHeld);
            // The boards without the tower are what remains of the totals. With 1000 matches and
            // 550 wins, a tower held in 400 with 260 wins leaves 600 matches with 290 wins: 65 %
            // against about 48.3 %.
            const double without = r.Matches - r.MatchesHeld, winsWithout = r.Wins - r.WinsHeld;
            const auto [wlo, whi] = WilsonInterval(winsWithout, without);
            std::string mark, cls;
            // The order of the tests matters: a tower bought in 40 of 1000 matches is a dead card
            // at 4 %, however well its boards do. Exactly 5 % is not dead. The other two marks
            // need matches on both sides and intervals that do not touch: 60 to 70 % held against
            // 44 to 52 % without is a must-pick, while 50 to 60 % against 44 to 52 % gets no mark.
            if (r.Matches > 0 && r.MatchesBought / r.Matches < 0.05) {
                mark = "dead card";
                cls = "dead";
            } else if (r.MatchesHeld > 0 && without > 0 && lo > whi) {
                mark = "must-pick";
                cls = "must";
            } else if (r.MatchesHeld > 0 && without > 0 && hi < wlo) {
                mark = "weak";
                cls = "weak";
            }
            out += "<tr><td>" + Escape(r.Name) + "</td>";
            out += Cell(key, "bought", Number(r.Matches ? r.Bought / r.Matches : 0.0, 2));
            out += Cell(key, "matchesBought", Percent(r.Matches ? r.MatchesBought / r.Matches : 0.0));
            out += Cell(key, "matchesHeld", Percent(r.Matches ? r.MatchesHeld / r.Matches : 0.0));
            // A dash means there were no such matches, which keeps a tower that was never held
            // apart from one that was held and lost each time.
            out += Cell(key, "winRateHeld", r.MatchesHeld ? Percent(rate(r)) : "-");
            out += "<td>" + (r.MatchesHeld ? Escape(Percent(lo) + " – " + Percent(hi)) : "-") + "</td>";
            out += "<td>" + (without > 0 ? Escape(Percent(winsWithout / without)) : "-") + "</td>";
            // Levels are shown from 1, as the plates show them.
            out += Cell(key, "levelReached",
                        r.MatchesHeld ? Number(1.0 + r.TopLevelSum / r.MatchesHeld, 2) : "-");
            out += "<td" + (cls.empty() ? "" : " class=\"" + cls + "\"") + ">" + mark + "</td></tr>";
        }
        out += "</table>";
    }
    return out + "</section>";
}

// Gathers each setting into a set, so one value in a row means the runs agree and several values
// show that they were mixed. Keys that a run lacks appear as "-" or 0.
std::string SettingsSection(const std::vector<Json>& runs, const RunSettings& settings) {
    std::set<std::string> contents, seeds, jobs, matches;
    for (const Json& r : runs) {
        contents.insert(r.value("content", std::string("-")));
        // The fallback also fixes the type that is read: 0ull keeps a large seed whole, where a
        // plain 0 would read it as int.
        seeds.insert(std::to_string(r.value("seed", 0ull)));
        jobs.insert(std::to_string(r.value("jobs", 0)));
        matches.insert(std::to_string(r.value("matches", 0)));
    }
    // The values are text and come out in text order, so 1000 stands before 500.
    const auto join = [](const std::set<std::string>& s) {
        std::string out;
        for (const std::string& v : s)
            out += (out.empty() ? "" : ", ") + v;
        return out;
    };
    std::string out = "<section><h2>Run settings</h2><table>";
    out +=
        "<tr><th>content fingerprint</th><td data-field=\"content\">" + Escape(join(contents)) + "</td></tr>";
    out += "<tr><th>seed</th><td data-field=\"seed\">" + Escape(join(seeds)) + "</td></tr>";
    out += "<tr><th>matches per run</th><td data-field=\"matches\">" + Escape(join(matches)) + "</td></tr>";
    out += "<tr><th>jobs</th><td data-field=\"jobs\">" + Escape(join(jobs)) + "</td></tr>";
    out += "<tr><th>runs</th><td>" + std::to_string(runs.size()) + "</td></tr>";
    if (!settings.Command.empty())
        out += "<tr><th>command</th><td><code>" + Escape(settings.Command) + "</code></td></tr>";
    return out + "</table></section>";
}

// Covers the fields that the sections read without a test of their own; a section that starts to
// rely on another field needs it added here. Lists of counts, towers and settings are left
// unchecked because their readers allow for absence. The level must be stored as a whole number,
// so 3.0 is refused.
void CheckRun(const Json& run, const std::string& where) {
    for (const char* key : {"matches", "wins", "winRate", "wavesWon", "livesLeft", "finished"})
        Num(run, key, where);
    if (!Field(run, "level", where).is_number_integer())
        throw std::invalid_argument(where + "/level: not a whole number");
    if (!Field(run, "player", where).is_string())
        throw std::invalid_argument(where + "/player: not a name");
    const Json& interval = Field(run, "winRateInterval95", where);
    if (!interval.is_array() || interval.size() != 2 || !interval[0].is_number() || !interval[1].is_number())
        throw std::invalid_argument(where + "/winRateInterval95: not two numbers");
}

} // namespace

// Accepts either an object with a "runs" list or a single run as the whole document, so later code
// handles one shape. The first bad run throws, with its index in the message; an empty list gives
// no runs. The runs are copied and do not depend on the document afterwards.
std::vector<Json> RunsOf(const Json& document) {
    std::vector<Json> runs;
    if (document.is_object() && document.contains("runs")) {
        const Json& list = document.at("runs");
        if (!list.is_array())
            throw std::invalid_argument("/runs: not a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            CheckRun(list[i], "/runs/" + std::to_string(i));
            runs.push_back(list[i]);
        }
    } else {
        CheckRun(document, "");
        runs.push_back(document);
    }
    return runs;
}

// Replaces an existing file and reports failure both on stderr and in the result. The command name
// only serves the message.
bool WriteReport(const std::string& file, const std::string& html, const char* command) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << html;
    // Closing comes before the test because buffered text may reach the disk only now, so a full
    // disk can show up at this point. A file that could not be opened fails the same test.
    out.close();
    if (!out)
        std::fprintf(stderr, "%s: --report %s: the report could not be written\n", command, file.c_str());
    return static_cast<bool>(out);
}

// Escapes the title but inserts the body as it is, so whoever builds the body must escape the
// values in it. The policy in the head blocks everything except inline styles: a script, web font
// or linked image added to a report would not load. The style rules serve both the tables and the
// charts, so a class renamed in a section must be renamed here too.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width, initial-scale=1\"><meta http-equiv=\"Content-Security-Policy\" "
           "content=\"default-src 'none'; style-src 'unsafe-inline'\"><title>" +
           Escape(title) +
           "</title><style>"
           "body{font-family:sans-serif;margin:24px auto;padding:0 "
           "16px;max-width:1600px;color:#1d2330;background:#f6f7fa}"
           "h1{margin-bottom:4px}section{background:#fff;border-radius:8px;padding:12px 18px;margin:16px 0;"
           "box-shadow:0 1px 3px #0002}table{border-collapse:collapse;margin:8px 0;font-size:14px}"
           "th,td{padding:4px 10px;border-bottom:1px solid #e3e6ec;text-align:right}th{background:#eef1f6}"
           "td:first-child,th:first-child{text-align:left}svg{width:100%;max-width:760px;height:auto}"
           ".grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(420px,1fr));gap:8px}"
           "figure{margin:0}.title{font-size:16px;font-weight:bold;fill:#1d2330}.tick{font-size:12px;"
           "fill:#4a5366}.axis{font-size:13px;fill:#1d2330}.band{font-size:11px;fill:#333}"
           ".grid line,.grid{stroke:none}line.grid{stroke:#e3e6ec}.whisker{stroke:#1d2330;stroke-width:1.5;"
           "fill:none}.must{color:#1b7a2e;font-weight:bold}.weak{color:#b35c00;font-weight:bold}"
           ".dead{color:#b3261e;font-weight:bold}.changed{background:#fff2c2;font-weight:bold}"
           ".note{color:#6a6a6a}</style></head><body>" +
           body + "</body></html>\n";
}

// Checks the runs again even if they came through RunsOf, since the list may have been put
// together elsewhere, and does so before any section reads them.
std::string SimReportHtml(const std::vector<Json>& runs, const RunSettings& settings) {
    for (std::size_t i = 0; i < runs.size(); ++i)
        CheckRun(runs[i], "/runs/" + std::to_string(i));
    std::string body = "<h1>Crownline balance report</h1><p>" + std::to_string(runs.size()) +
                       (runs.size() == 1 ? " run" : " runs") + " of the auto-player against the bot.</p>";
    body += WinRateSection(runs);
    body += TowerSection(runs);
    body += LevelSections(runs);
    body += SettingsSection(runs, settings);
    return Page("Crownline balance report", body);
}

// Walks the first list and looks up each partner in the second. Runs without a partner are left
// out of the chart, the table and the count, but still appear in the settings at the end. Both
// lists are checked first, with the set's name in front of the path, so an error tells which input
// is at fault.
std::string CompareReportHtml(const std::vector<Json>& before, const std::vector<Json>& after,
                              const std::string& beforeName, const std::string& afterName) {
    for (std::size_t i = 0; i < before.size(); ++i)
        CheckRun(before[i], beforeName + ": /runs/" + std::to_string(i));
    for (std::size_t i = 0; i < after.size(); ++i)
        CheckRun(after[i], afterName + ": /runs/" + std::to_string(i));
    std::string body = "<h1>Crownline balance: " + Escape(beforeName) + " against " + Escape(afterName) +
                       "</h1><p>Runs are paired by level and auto-player strength. A row is marked when each "
                       "run's figure lies outside the other's 95 % interval: a real change, not noise.</p>";
    std::vector<std::string> labels;
    // Both series and the labels grow together, once per pair, so that entry i is the same pair in
    // all three.
    Series a{beforeName, "#9aa4b8", {}, {}, {}}, b{afterName, "#3d7cc9", {}, {}, {}};
    std::string table = "<table><tr><th>level</th><th>player</th><th>" + Escape(beforeName) + "</th><th>" +
                        Escape(afterName) + "</th><th>difference</th><th></th></tr>";
    int changed = 0;
    for (const Json& x : before) {
        const int level = x.at("level").get<int>();
        const std::string player = x.at("player").get<std::string>();
        const Json* y = Find(after, level, player);
        if (!y)
            continue;
        const double p = x.at("winRate").get<double>(), q = y->at("winRate").get<double>();
        const double plo = x.at("winRateInterval95")[0].get<double>(),
                     phi = x.at("winRateInterval95")[1].get<double>();
        const double qlo = y->at("winRateInterval95")[0].get<double>(),
                     qhi = y->at("winRateInterval95")[1].get<double>();
        // Each rate must lie outside the other's interval, which is less strict than intervals
        // that do not overlap. For 50 % (47 to 53) against 54 % (51 to 57), 54 is above 53 and 50
        // is below 51, so the row is marked although the intervals share 51 to 53. At 52 % it
        // would not be.
        const bool outside = (q < plo || q > phi) && (p < qlo || p > qhi);
        changed += outside ? 1 : 0;
        labels.push_back(std::to_string(level) + " " + player);
        a.Values.push_back(p);
        a.Low.push_back(plo);
        a.High.push_back(phi);
        b.Values.push_back(q);
        b.Low.push_back(qlo);
        b.High.push_back(qhi);
        const std::string key = RunKey(x);
        table += std::string("<tr") + (outside ? " class=\"changed\"" : "") + "><td>" +
                 std::to_string(level) + "</td><td>" + Escape(player) + "</td>";
        table +=
            Cell(key, "before.winRate", Percent(p, 2) + " (" + Percent(plo) + " – " + Percent(phi) + ")");
        table += Cell(key, "after.winRate", Percent(q, 2) + " (" + Percent(qlo) + " – " + Percent(qhi) + ")");
        // The difference is in percentage points, not relative: 0.50 to 0.54 gives "+4.00 points".
        // Only the plus is added here, as a negative number brings its own sign; equal rates also
        // get the plus.
        table += Cell(key, "difference", (q >= p ? "+" : "") + Number(100.0 * (q - p), 2) + " points");
        table += std::string("<td>") + (outside ? "changed" : "") + "</td></tr>";
    }
    table += "</table>";
    body += "<section><h2>Win rate</h2>" +
            BarChart("Win rate, " + beforeName + " and " + afterName, labels, {a, b},
                     Axis{"win rate", 0.0, 1.0, true}) +
            table + "<p>" + std::to_string(changed) + " of " + std::to_string(labels.size()) +
            " paired runs changed beyond both intervals.</p></section>";
    // Each set gets its own settings table, which lets a reader see whether content, seed or match
    // counts differed between the two.
    body += "<h2>" + Escape(beforeName) + "</h2>" + SettingsSection(before, {});
    body += "<h2>" + Escape(afterName) + "</h2>" + SettingsSection(after, {});
    return Page("Crownline balance comparison", body);
}

} // namespace Tools::Report
