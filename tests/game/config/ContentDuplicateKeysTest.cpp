// A key written twice in any content file fails the load, naming the file and the key: a designer's
// copy-paste slip must not let the second value silently win.
#include "game/match/MatchContent.h"
#include "support/ShippedContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ContentDuplicateKeys : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("crownline_duplicates_" + std::to_string(getpid()) + "_" +
                                            fs::path(GetParam()).stem().string());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        for (const auto& entry : fs::directory_iterator(TestSupport::ShippedContentDir))
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), _dir / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path _dir;
};

TEST_P(ContentDuplicateKeys, FailsTheLoadNamingTheFileAndTheKey) {
    const fs::path file = _dir / GetParam();
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every content file is one object: the first key, written twice, leads it.
    const auto open = text.find('{');
    ASSERT_NE(open, std::string::npos);
    const auto keyStart = text.find('"', open);
    const auto keyEnd = text.find('"', keyStart + 1);
    const std::string key = text.substr(keyStart + 1, keyEnd - keyStart - 1);
    text.insert(open + 1, "\"" + key + "\": 0, ");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    const auto loaded = Game::LoadMatchContent(_dir);
    EXPECT_FALSE(loaded.Content);
    ASSERT_FALSE(loaded.Errors.empty());
    EXPECT_EQ(loaded.Errors.front(), GetParam() + ": /" + key + ": duplicate field");
}

// Every shipped content file, by name.
std::vector<std::string> ContentFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TestSupport::ShippedContentDir))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, ContentDuplicateKeys, ::testing::ValuesIn(ContentFiles()),
                         [](const auto& testInfo) { return fs::path(testInfo.param).stem().string(); });

} // namespace
