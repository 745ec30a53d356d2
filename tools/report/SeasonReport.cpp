/*
 * Turns the JSON of a season run into one HTML page: a line of totals, six line charts over the
 * days and a table with one row per day. Charts and table read their day figures through the same
 * lookup, which gives 0 for what is missing, so they agree with each other on gaps. The page grows
 * as one string in reading order and is wrapped by Page at the end. A season without its list of
 * days is refused before anything is built.
 */
#include "tools/report/SeasonReport.h"

#include "tools/report/SimReport.h"
#include "tools/report/Svg.h"

#include <stdexcept>

namespace Tools::Report {

namespace {

using Json = nlohmann::ordered_json;

// Follows the path one key deeper per step. A missing key, a non-object on the way or a non-number
// at the end all give 0, so {"league", "place"} on a day without a league reads 0. A real 0 and an
// absent value look the same to the caller.
double At(const Json& day, std::initializer_list<const char*> path) {
    const Json* v = &day;
    for (const char* key : path) {
        if (!v->is_object() || !v->contains(key))
            return 0.0;
        v = &v->at(key);
    }
    return v->is_number() ? v->get<double>() : 0.0;
}

// Keeps one entry per day even where the value is missing, so position i is the same day in each
// column and the series of one chart stay equally long.
std::vector<double> Column(const Json& days, std::initializer_list<const char*> path) {
    std::vector<double> out;
    for (const Json& d : days)
        out.push_back(At(d, path));
    return out;
}

// Escapes the text itself, so callers pass it plain; the field name is written as given and has to
// be a literal without quotes.
std::string Cell(int day, const char* field, const std::string& text) {
    return "<td data-day=\"" + std::to_string(day) + "\" data-field=\"" + field + "\">" + Escape(text) +
           "</td>";
}

} // namespace

std::string SeasonReportHtml(const Json& season, const std::vector<std::string>& leagues) {
    // A list of the wrong type gets the same message as an absent one. An empty list passes and
    // leaves the table with its heading row only.
    if (!season.is_object() || !season.contains("perDay") || !season.at("perDay").is_array())
        throw std::invalid_argument("/perDay: missing");
    const Json& days = season.at("perDay");
    // The fallbacks cover absent keys only: a key that is present with an unfitting type, such as
    // text for "days", makes value() throw.
    std::string body = "<h1>Crownline season</h1><p>" + Escape(std::to_string(season.value("days", 0))) +
                       " days at " + Escape(std::to_string(season.value("matchesPerDay", 0))) +
                       " matches a day, auto-player " + Escape(season.value("player", std::string("?"))) +
                       ", seed " + Escape(std::to_string(season.value("seed", 0ull))) + ": " +
                       Escape(std::to_string(season.value("wins", 0))) + " of " +
                       Escape(std::to_string(season.value("matches", 0))) + " matches won.</p>";
    body += "<section><h2>Progress</h2><div class=\"grid\">";
    body +=
        "<figure>" +
        LineChart("Player level", "day", {{"player level", "#3d7cc9", Column(days, {"playerLevel"}), {}, {}}},
                  Axis{"level", 0.0, std::nullopt, false}) +
        "</figure>";
    body += "<figure>" +
            LineChart("Card levels", "day",
                      {{"lowest", "#c0504d", Column(days, {"cardLevels", "min"}), {}, {}},
                       {"average", "#3d7cc9", Column(days, {"cardLevels", "average"}), {}, {}},
                       {"highest", "#2e8b57", Column(days, {"cardLevels", "max"}), {}, {}}},
                      Axis{"card level", 0.0, std::nullopt, false}) +
            "</figure>";
    body += "<figure>" +
            LineChart("Coins and gems", "day",
                      {{"coins", "#e0a030", Column(days, {"currencies", "soft"}), {}, {}},
                       {"gems", "#8e5bd0", Column(days, {"currencies", "hard"}), {}, {}}},
                      Axis{"amount", 0.0, std::nullopt, false}) +
            "</figure>";
    body += "<figure>" +
            LineChart("Trophies", "day",
                      {{"trophies", "#b8860b", Column(days, {"currencies", "trophies"}), {}, {}}},
                      Axis{"trophies", 0.0, std::nullopt, false}) +
            "</figure>";
    // The league as a rung of the ladder, each league its band.
    std::vector<Band> bands;
    const char* const colours[] = {"#a0785a", "#cd7f32", "#c0c0c0", "#ffd700", "#7fd4ff"};
    // Each band reaches half a step to both sides of its index, so a day in league 2 is drawn in
    // the middle of 1.5 to 2.5. The colours start again from the sixth league.
    for (std::size_t i = 0; i < leagues.size(); ++i)
        bands.push_back(
            {static_cast<double>(i) - 0.5, static_cast<double>(i) + 0.5, colours[i % 5], leagues[i]});
    // The axis ends where the outer bands end: five leagues give -0.5 to 4.5. Without league names
    // there is no known top, so the upper limit stays unset.
    body +=
        "<figure>" +
        LineChart("League", "day", {{"league", "#1d2330", Column(days, {"league", "index"}), {}, {}}},
                  Axis{"league", -0.5,
                       leagues.empty() ? std::optional<double>{} : static_cast<double>(leagues.size()) - 0.5,
                       false, leagues.empty()},
                  bands) +
        "</figure>";
    body += "<figure>" +
            LineChart("Place in the league", "day",
                      {{"place", "#3d7cc9", Column(days, {"league", "place"}), {}, {}}},
                      Axis{"place (1 is first)", 0.0, std::nullopt, false}) +
            "</figure>";
    body += "</div></section>";
    body +=
        "<section><h2>Days</h2><table><tr><th>day</th><th>wins</th><th>level played</th><th>player level</th>"
        "<th>card levels</th><th>coins</th><th>gems</th><th>trophies</th><th>league</th><th>place</th></tr>";
    for (const Json& d : days) {
        // The day number comes from the data, not from the row's position, and ties the cells of a
        // row together through data-day.
        const int day = static_cast<int>(At(d, {"day"}));
        body += "<tr><td>" + std::to_string(day) + "</td>";
        body += Cell(day, "wins", Number(At(d, {"wins"}), 0) + " / " + Number(At(d, {"matches"}), 0));
        body += Cell(day, "levelPlayed", Number(At(d, {"levelPlayed"}), 0));
        body += Cell(day, "playerLevel", Number(At(d, {"playerLevel"}), 0));
        body += Cell(day, "cardLevels",
                     Number(At(d, {"cardLevels", "min"}), 0) + " / " +
                         Number(At(d, {"cardLevels", "average"}), 2) + " / " +
                         Number(At(d, {"cardLevels", "max"}), 0));
        body += Cell(day, "soft", Number(At(d, {"currencies", "soft"}), 0));
        body += Cell(day, "hard", Number(At(d, {"currencies", "hard"}), 0));
        body += Cell(day, "trophies", Number(At(d, {"currencies", "trophies"}), 0));
        // The check keeps at() from throwing on a day without a league; such a day shows "-" here,
        // while its place falls back to 0.
        body +=
            Cell(day, "league", d.contains("league") ? d.at("league").value("name", std::string("-")) : "-");
        body += Cell(day, "place", Number(At(d, {"league", "place"}), 0));
        body += "</tr>";
    }
    body +=
        "</table><p class=\"note\">Card levels: lowest / average / highest of the owned cards, from 1 as the "
        "collection shows them.</p></section>";
    return Page("Crownline season", body);
}

} // namespace Tools::Report
