#pragma once
// The designers' balance report: one self-contained HTML page (inline SVG charts and CSS, no scripts)
// drawn from simulator runs exactly as `crownline sim --json` prints them, so the page never shows a
// number the JSON does not hold. A sweep is several runs (levels × auto-player strengths).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tools::Report {

struct RunSettings {
    std::string Command; // the command line that made the runs, to reproduce them
};

// The report of one sweep. Each run is one `sim --json` object.
std::string SimReportHtml(const std::vector<nlohmann::ordered_json>& runs, const RunSettings& settings);

// Two sweeps side by side (`before` and `after`), runs paired by level and player; a difference is
// marked when each side's value lies outside the other's 95 % interval.
std::string CompareReportHtml(const std::vector<nlohmann::ordered_json>& before,
                              const std::vector<nlohmann::ordered_json>& after, const std::string& beforeName,
                              const std::string& afterName);

// The runs of a `sim --json` document: one run object, or {"runs": [...]}. Throws
// std::invalid_argument naming the JSON path of what is missing.
std::vector<nlohmann::ordered_json> RunsOf(const nlohmann::ordered_json& document);

// Writes a report's page to `file`; false, with "COMMAND: --report FILE: ..." on stderr, when it
// cannot be written.
bool WriteReport(const std::string& file, const std::string& html, const char* command);

// The page around a body: title, the shared style.
std::string Page(const std::string& title, const std::string& body);

} // namespace Tools::Report
