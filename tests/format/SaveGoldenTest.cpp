// The stored forms do not move: our writer's bytes and JSON text for fixed states, and files the
// reference formatter wrote, read and written back, equal files committed earlier.
#include "format/SaveSamples.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveJSONSerializer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const fs::path Golden = fs::path(CROWNLINE_SOURCE_DIR) / "tests" / "format" / "golden";

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    EXPECT_TRUE(f) << p;
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::shared_ptr<Game::SaveData> ReadBinary(const std::string& bytes) {
    auto r = Game::SaveBinarySerializer().Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
    EXPECT_TRUE(r.Data) << r.Error;
    return r.Data;
}

struct State {
    const char* Name;
    std::function<Game::SaveData()> Make;
};
const State States[] = {{"rich", Samples::Rich}, {"typical", Samples::Typical}, {"sparse", Samples::Sparse}};

TEST(SaveGoldenTest, OurBytesAndTextForFixedStatesAreTheCommittedOnes) {
    const Game::SaveBinarySerializer serializer;
    for (const State& s : States) {
        SCOPED_TRACE(s.Name);
        const Game::SaveData data = s.Make();
        const std::string bytes = serializer.Write(data);
        EXPECT_TRUE(bytes == ReadAll(Golden / (std::string(s.Name) + ".kvx"))) << "binary form changed";
        const std::string text = Game::SaveJSONSerializer::ToText(data);
        EXPECT_EQ(text, ReadAll(Golden / (std::string(s.Name) + ".json")));

        // Each form read back and written again gives the same bytes and text.
        auto fromBytes = ReadBinary(bytes);
        ASSERT_TRUE(fromBytes);
        EXPECT_TRUE(serializer.Write(*fromBytes) == bytes) << "binary round trip changed the bytes";
        auto fromText = Game::SaveJSONSerializer::FromText(text);
        EXPECT_EQ(Game::SaveJSONSerializer::ToText(*fromText), text);
    }
}

// What `crownline save dump` prints for a reference file, and the bytes of that file written back.
TEST(SaveGoldenTest, ReferenceFilesWrittenBackAndDumpedAreTheCommittedOnes) {
    for (const char* name : {"reference-fresh", "reference-rich", "reference-absent"}) {
        SCOPED_TRACE(name);
        auto data = ReadBinary(ReadAll(Golden / (std::string(name) + ".kvx")));
        ASSERT_TRUE(data);
        EXPECT_TRUE(Game::SaveBinarySerializer().Write(*data) ==
                    ReadAll(Golden / (std::string(name) + ".rewritten.kvx")))
            << "written back differently";
        EXPECT_EQ(Game::SaveJSONSerializer::ToText(*data), ReadAll(Golden / (std::string(name) + ".json")));
    }
}

} // namespace
