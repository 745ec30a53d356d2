// The JSON reader on texts of growing size: time per byte must stay flat (linear in the text), for
// wide objects (the save's maps, read in file order) and for nesting up to the limit and beyond it.
#include "game/config/JsonReader.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using Game::ContentLoading::JsonReadError;
using Game::ContentLoading::MaxJsonDepth;
using Game::ContentLoading::ReadJson;

std::string WideObject(std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": [" + std::to_string(i) + ", {\"x\": 1.5}]";
    return text + "}";
}

// Many records, each nested down to the depth limit.
std::string DeepRecords(std::size_t records) {
    const std::size_t depth = MaxJsonDepth - 1;
    std::string record = std::string(depth, '[') + "1" + std::string(depth, ']');
    std::string text = "[";
    for (std::size_t i = 0; i < records; ++i)
        text += (i ? "," : "") + record;
    return text + "]";
}

template <class BasicJson> void BM_ReadWideObject(benchmark::State& state) {
    const std::string text = WideObject(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        JsonReadError error;
        benchmark::DoNotOptimize(ReadJson<BasicJson>(text, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK_TEMPLATE(BM_ReadWideObject, nlohmann::json)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 16)
    ->Complexity();
BENCHMARK_TEMPLATE(BM_ReadWideObject, nlohmann::ordered_json)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 16)
    ->Complexity();

void BM_ReadDeepRecords(benchmark::State& state) {
    const std::string text = DeepRecords(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        JsonReadError error;
        benchmark::DoNotOptimize(ReadJson<nlohmann::json>(text, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDeepRecords)->RangeMultiplier(8)->Range(1 << 6, 1 << 12)->Complexity();

// Refused at the limit: the cost does not grow with how deep the text goes.
void BM_RefuseTooDeep(benchmark::State& state) {
    const auto depth = static_cast<std::size_t>(state.range(0));
    const std::string text = std::string(depth, '[') + std::string(depth, ']');
    for (auto _ : state) {
        JsonReadError error;
        benchmark::DoNotOptimize(ReadJson<nlohmann::json>(text, error));
    }
}
BENCHMARK(BM_RefuseTooDeep)->RangeMultiplier(10)->Range(1000, 1000000);

} // namespace
