// The balance report opens in a real browser (headless chromium): the page renders as a picture that is
// not blank, and it asks for nothing outside its own file (every request the browser would make goes
// into the browser's network log, which must show none made by the page).
#include "tools/ContentCommands.h"
#include "tools/report/SimReport.h"
#include "tools/sim/Sim.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The addresses the page itself asked for, from the browser's network log: a page's request names its
// origin as initiator (a file's origin is "null"), the browser's own calls home say "not an origin".
std::vector<std::string> PageRequests(const std::filesystem::path& netLog) {
    std::ifstream in(netLog);
    const auto log = nlohmann::json::parse(in, nullptr, false);
    if (log.is_discarded())
        return {"(the network log could not be read)"};
    int startJob = -1;
    for (const auto& [name, id] : log["constants"]["logEventTypes"].items())
        if (name == "URL_REQUEST_START_JOB")
            startJob = id.get<int>();
    std::vector<std::string> urls;
    for (const auto& e : log["events"]) {
        if (e.value("type", -2) != startJob || !e.contains("params"))
            continue;
        const auto& p = e["params"];
        const std::string url = p.value("url", "");
        const std::string initiator = p.value("initiator", "");
        if (!url.empty() && !initiator.empty() && initiator != "not an origin")
            urls.push_back(url + " (from " + initiator + ")");
    }
    return urls;
}

TEST(ReportInBrowser, RendersAndLoadsNothingFromOutside) {
    const char* browser = "/usr/bin/chromium";
    if (access(browser, X_OK) != 0)
        GTEST_SKIP() << "chromium is not installed (./dev test installs it)";
    const auto loaded = Game::LoadMatchContent(Tools::DefaultContentDirectory());
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    std::vector<nlohmann::ordered_json> runs;
    for (auto player : {Game::PlayerStrength::Random, Game::PlayerStrength::Smart}) {
        Tools::SimOptions options;
        options.Matches = 4;
        options.Player = player;
        options.Jobs = 2;
        runs.push_back(nlohmann::ordered_json::parse(
            Tools::FormatSimJson(Tools::RunSim(*loaded.Content, options), options)));
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("crownline-report-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto page = dir / "report.html";
    const auto shot = dir / "shot.png";
    std::ofstream(page) << Tools::Report::SimReportHtml(runs, {});

    const std::string command =
        std::string("timeout 90 ") + browser +
        " --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking"
        " --disable-component-update --disable-sync --disable-default-apps --hide-scrollbars"
        " --user-data-dir=" +
        (dir / "profile").string() + " --log-net-log=" + (dir / "net.json").string() +
        " --window-size=1280,1600 --screenshot=" + shot.string() + " file://" + page.string() + " >" +
        (dir / "browser.log").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    SDL_Surface* loadedShot = IMG_Load(shot.string().c_str());
    ASSERT_NE(loadedShot, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loadedShot, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loadedShot);
    ASSERT_NE(rgba, nullptr);
    std::set<std::uint32_t> colours;
    long inked = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(rgba->pixels);
    const std::uint32_t background = pixels[0];
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint32_t p = pixels[y * (rgba->pitch / 4) + x];
            colours.insert(p);
            inked += p != background ? 1 : 0;
        }
    const double share = static_cast<double>(inked) / (static_cast<double>(rgba->w) * rgba->h);
    SDL_FreeSurface(rgba);
    // Text, bars and tables: many colours and a good part of the page drawn on.
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(share, 0.2);
    for (const std::string& request : PageRequests(dir / "net.json"))
        ADD_FAILURE() << "the page asked for " << request;
    std::filesystem::remove_all(dir);
}

} // namespace
