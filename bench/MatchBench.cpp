// Whole-match benchmarks: five-wave matches of the smart auto-player against the bot on the shipped
// content, on one core and on every core, and the share of wall time per phase of the round.
#include "game/match/Match.h"
#include "game/match/MatchContent.h"
#include "tools/sim/Sim.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace Game;

const MatchContent& Content() {
    static const std::unique_ptr<const MatchContent> content = [] {
        auto loaded = LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
        if (!loaded.Content)
            throw std::runtime_error(loaded.Errors.front());
        return std::move(loaded.Content);
    }();
    return *content;
}

// One match per iteration on this thread; the profile counters give each phase's share of the time.
void BM_WholeMatchOneCore(benchmark::State& state) {
    const MatchContent& content = Content();
    std::uint64_t seed = 1;
    std::array<double, MatchPhaseCount> phases{};
    long frames = 0;
    for (auto _ : state) {
        MatchOptions options;
        options.Seed = Tools::MatchSeed(7, static_cast<int>(seed++));
        options.Profile = state.range(0) != 0;
        Match match(content, options, Engine::NullLogger());
        const MatchStats& stats = match.Run();
        frames += stats.Frames;
        for (std::size_t i = 0; i < phases.size(); ++i)
            phases[i] += stats.PhaseSeconds[i];
        benchmark::DoNotOptimize(stats.Won);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/match"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    double total = 0.0;
    for (double p : phases)
        total += p;
    if (total > 0.0)
        for (std::size_t i = 0; i < phases.size(); ++i)
            state.counters[std::string("%") + MatchPhaseName(static_cast<MatchPhase>(i))] =
                100.0 * phases[i] / total;
}
BENCHMARK(BM_WholeMatchOneCore)->Arg(0)->Arg(1)->ArgName("profile")->Unit(benchmark::kMillisecond);

// A simulator run of 8 matches per worker on every core; items/s is matches per second in total.
void BM_WholeMatchAllCores(benchmark::State& state) {
    const MatchContent& content = Content();
    const int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    Tools::SimOptions options;
    options.Matches = 8 * jobs;
    options.Jobs = jobs;
    for (auto _ : state) {
        const Tools::SimTotals totals = Tools::RunSim(content, options);
        benchmark::DoNotOptimize(totals.Wins);
        ++options.Seed;
    }
    state.SetItemsProcessed(state.iterations() * options.Matches);
    state.counters["jobs"] = jobs;
}
BENCHMARK(BM_WholeMatchAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
