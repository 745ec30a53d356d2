#pragma once
// The designers' picture of a season sim: per day the player's level, card levels, currencies,
// trophies and league place, with the league ladder's bands; drawn from the run exactly as
// `crownline season sim --json` prints it, as one self-contained HTML page.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tools::Report {

// `leagues`: the ladder's league names from the bottom, for the bands of the league chart.
std::string SeasonReportHtml(const nlohmann::ordered_json& season, const std::vector<std::string>& leagues);

} // namespace Tools::Report
