// `crownline report compare A.json B.json --report FILE.html`: two simulator runs side by side.
#include "game/config/JsonReader.h"
#include "tools/Cli.h"
#include "tools/report/SimReport.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Tools {

namespace {

// Filled by the option parser; the two input names also serve as the runs' labels in the report.
struct CompareArgs {
    std::string Before, After, Report;
};

// The runs of one `sim --json` file, or nothing with the error printed.
std::optional<std::vector<nlohmann::ordered_json>> ReadRuns(const std::string& file) {
    namespace CL = Game::ContentLoading;
    // Reading goes in three stages: text, JSON, runs. Each that fails prints a line and gives
    // nullopt, so a caller needs no message of its own.
    const auto text = CL::ReadTextFile(file);
    if (!text) {
        std::fprintf(stderr, "%s: the file could not be read\n", file.c_str());
        return std::nullopt;
    }
    CL::JsonReadError error;
    const auto document = CL::ReadJson<nlohmann::ordered_json>(*text, error);
    if (!document) {
        std::fprintf(stderr, "%s\n", error.Line(file).c_str());
        return std::nullopt;
    }
    // RunsOf reports a document it cannot use by throwing invalid_argument, which becomes the same
    // kind of line here. Other exceptions pass through.
    try {
        return Report::RunsOf(*document);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
        return std::nullopt;
    }
}

int RunCompare(const CompareArgs& args) {
    // Both files are read before either result is tested, so two bad files are both reported in
    // one go.
    const auto before = ReadRuns(args.Before);
    const auto after = ReadRuns(args.After);
    if (!before || !after)
        return 2;
    const std::string html = Report::CompareReportHtml(*before, *after, args.Before, args.After);
    // 1 means the report could not be written, as against 2 for unusable input.
    return Report::WriteReport(args.Report, html, "crownline report compare") ? 0 : 1;
}

} // namespace

void RegisterReportCommand(CliContext& cli) {
    auto* report = cli.App.add_subcommand("report", "designers' reports drawn from simulator runs");
    // `report` does nothing alone, so leaving out the subcommand is a parse error.
    report->require_subcommand(1);
    // Shared with the callback and the action, because parsing fills the fields after this
    // function returns.
    auto args = std::make_shared<CompareArgs>();
    auto* compare = report->add_subcommand("compare", "two `sim --json` runs side by side, as one HTML file");
    compare->add_option("BEFORE", args->Before, "the first run's JSON")->required();
    compare->add_option("AFTER", args->After, "the second run's JSON")->required();
    compare->add_option("--report", args->Report, "the HTML file to write")->required();
    compare->callback([&cli, args] { cli.Action = [args] { return RunCompare(*args); }; });
}

} // namespace Tools
