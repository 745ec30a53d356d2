// The save file, ours against the platform's standard formatter (the Mono reference fixture), on the
// same typical full save: 31 simulated users, 29 league users, 20 cards on each side. The reference
// times itself in its own process (after a warm-up) and its figures are reported here as manual
// times, side by side with ours; the file sizes are counters.
#include "game/meta/SaveBinarySerializer.h"
#include "tests/format/SaveSamples.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string& TypicalBytes() {
    static const std::string bytes = Game::SaveBinarySerializer().Write(Samples::Typical());
    return bytes;
}

struct ReferenceFigures {
    double WriteUs = 0, ReadUs = 0;
    long Size = 0;
};

// Compiles the fixture and lets it time writing and reading our file's graph; once per run.
const std::optional<ReferenceFigures>& Reference() {
    static const std::optional<ReferenceFigures> figures = []() -> std::optional<ReferenceFigures> {
        const fs::path dir = fs::temp_directory_path() / "crownline-save-bench";
        fs::create_directories(dir);
        const fs::path exe = dir / "Assembly-CSharp.exe";
        const fs::path src =
            fs::path(CROWNLINE_SOURCE_DIR) / "tests" / "format" / "reference" / "SaveReference.cs";
        const std::string compile =
            "mcs -nologo -warn:0 -out:\"" + exe.string() + "\" \"" + src.string() + "\"";
        if (std::system(compile.c_str()) != 0)
            return std::nullopt;
        const fs::path file = dir / "typical.kvx";
        std::ofstream(file, std::ios::binary) << TypicalBytes();
        const std::string run = "mono \"" + exe.string() + "\" bench \"" + file.string() + "\" 3000";
        std::FILE* p = popen(run.c_str(), "r");
        if (!p)
            return std::nullopt;
        ReferenceFigures f;
        const int n = std::fscanf(p, "write_us=%lf read_us=%lf size=%ld", &f.WriteUs, &f.ReadUs, &f.Size);
        if (pclose(p) != 0 || n != 3)
            return std::nullopt;
        return f;
    }();
    return figures;
}

void SaveWriteOurs(benchmark::State& state) {
    const Game::SaveData data = Samples::Typical();
    const Game::SaveBinarySerializer serializer;
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes = serializer.Write(data);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void SaveReadOurs(benchmark::State& state) {
    const Game::SaveBinarySerializer serializer;
    const std::string& bytes = TypicalBytes();
    for (auto _ : state) {
        auto r = serializer.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        if (!r.Data)
            state.SkipWithError(r.Error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void SaveReference(benchmark::State& state, bool write) {
    const auto& f = Reference();
    for (auto _ : state) {
        if (!f) {
            state.SkipWithError("the reference formatter did not run (mono-mcs and mono-runtime needed)");
            break;
        }
        state.SetIterationTime((write ? f->WriteUs : f->ReadUs) / 1e6);
    }
    if (f)
        state.counters["file_bytes"] = static_cast<double>(f->Size);
}

void SaveWriteReference(benchmark::State& state) {
    SaveReference(state, true);
}
void SaveReadReference(benchmark::State& state) {
    SaveReference(state, false);
}

} // namespace

BENCHMARK(SaveWriteOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveWriteReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveReadOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveReadReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
