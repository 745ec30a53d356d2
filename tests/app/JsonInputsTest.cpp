// Every JSON input the programs read, through the entry its command uses, against the same hostile
// texts: each is refused with one "file: /json/path: problem" line, never a crash or an abort.
#include "app/Script.h"
#include "game/match/Replay.h"
#include "game/meta/SaveBinarySerializer.h"
#include "tools/ContentCommands.h"
#include "tools/SaveCommands.h"
#include "tools/sandbox/Scenario.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds both the nested inputs and the paths expected for them: Repeat("/0", 3) gives "/0/0/0",
// and zero times gives an empty string.
std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// Reads back what a command wrote. The rewind is needed because writing left the position at the
// end, and a stream must be repositioned between writing and reading. Closing the file stays with
// the caller.
std::string Slurp(std::FILE* file) {
    std::rewind(file);
    std::string text;
    // An int keeps EOF apart from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

void Put(const fs::path& path, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on file before a
    // reader opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What one reader made of a text: its exit code where it is a command (0 otherwise), and its first
// message line.
struct Outcome {
    int Code = 0;
    std::string Line;
};

struct Reader {
    // Becomes the first half of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* Name;
    // The name the reader gives the file in its message (a folder-relative or full path).
    std::function<std::string(const fs::path& dir)> FileName;
    std::function<Outcome(const fs::path& dir, const std::string& text)> Read;
};

std::string FirstLine(const std::string& text) {
    // Without a newline find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

const Reader Readers[] = {
    {"Content", [](const fs::path&) { return std::string("levels.json"); },
     [](const fs::path& dir, const std::string& text) {
         // The check takes a whole folder, so the real content is copied in first and only
         // levels.json is replaced. The order matters: copying after Put would overwrite the
         // hostile text with the real file.
         for (const auto& entry : fs::directory_iterator(fs::path(CROWNLINE_SOURCE_DIR) / "content"))
             if (entry.path().extension() == ".json")
                 fs::copy_file(entry.path(), dir / entry.path().filename(),
                               fs::copy_options::overwrite_existing);
         Put(dir / "levels.json", text);
         std::FILE* out = std::tmpfile();
         std::FILE* err = std::tmpfile();
         Outcome o;
         o.Code = Tools::RunContentCheck(dir, out, err);
         o.Line = FirstLine(Slurp(err));
         std::fclose(out);
         std::fclose(err);
         return o;
     }},
    {"Scenario", [](const fs::path&) { return std::string("scenario.json"); },
     [](const fs::path& dir, const std::string& text) {
         Put(dir / "scenario.json", text);
         const auto parsed = Tools::LoadScenarioFile((dir / "scenario.json").string());
         // A parser has no exit code, so a missing value is turned into 2, the code the commands
         // return. One expectation then serves every reader.
         return Outcome{parsed.Value ? 0 : 2, parsed.Errors.empty() ? "" : parsed.Errors.front()};
     }},
    {"Script", [](const fs::path&) { return std::string("script.json"); },
     [](const fs::path&, const std::string& text) {
         const auto script = App::ParseScript(text, "script.json");
         return Outcome{script.Error.empty() ? 0 : 2, script.Error};
     }},
    {"Replay", [](const fs::path&) { return std::string("replay.json"); },
     [](const fs::path&, const std::string& text) {
         const auto replay = Game::ParseReplay(text, "replay.json");
         return Outcome{replay.Value ? 0 : 2, replay.Error};
     }},
    {"SaveJson", [](const fs::path& dir) { return (dir / "save.json").string(); },
     [](const fs::path& dir, const std::string& text) {
         Put(dir / "save.json", text);
         std::FILE* err = std::tmpfile();
         Outcome o;
         // The output path lies in the test's own folder, so TearDown removes anything written
         // there.
         o.Code = Tools::RunSaveImport(dir / "save.json", dir / "out.kvx", Game::DefaultSaveLibraryName, err);
         o.Line = FirstLine(Slurp(err));
         std::fclose(err);
         return o;
     }},
};

struct Hostile {
    const char* Name;
    std::string Text;
    std::string Where; // "/json/path: problem"
};

const std::vector<Hostile>& HostileTexts() {
    // The root is level 1 and has an empty path, so the 65th nested array is the first one
    // refused, and its path has 64 parts. 1e999 is far above the largest double, about 1.8e308,
    // and stands second in its array, hence /a/1.
    static const std::vector<Hostile> texts = {
        {"ArraysNested150000Deep", std::string(150000, '[') + std::string(150000, ']'),
         Repeat("/0", 64) + ": nested deeper than 64 levels"},
        {"ObjectsNested100000Deep", Repeat("{\"a\":", 100000) + "0" + std::string(100000, '}'),
         Repeat("/a", 64) + ": nested deeper than 64 levels"},
        {"NumberBeyondADouble", R"({"a": [1, 1e999]})", "/a/1: number out of range: 1e999"},
        {"DuplicateKey", R"({"k": 1, "k": 2})", "/k: duplicate field"},
    };
    return texts;
}

// The parameter is a pair of indexes: first into Readers, then into HostileTexts().
class JsonInputs : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
protected:
    void SetUp() override {
        // The process id and both indexes keep tests that run side by side out of each other's
        // files.
        _dir = fs::temp_directory_path() /
               ("crownline_json_inputs_" + std::to_string(getpid()) + "_" +
                std::to_string(std::get<0>(GetParam())) + "_" + std::to_string(std::get<1>(GetParam())));
        // A run that was cut short may have left a folder of the same name.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_P(JsonInputs, RefusedWithTheFileAndThePath) {
    const Reader& reader = Readers[std::get<0>(GetParam())];
    const Hostile& hostile = HostileTexts()[std::get<1>(GetParam())];
    const Outcome o = reader.Read(_dir, hostile.Text);
    EXPECT_EQ(o.Code, 2);
    // The whole line is compared, not a part of it. Script with DuplicateKey must give
    // "script.json: /k: duplicate field".
    EXPECT_EQ(o.Line, reader.FileName(_dir) + ": " + hostile.Where);
}

// Five readers times four texts make 20 tests, named like Replay_DuplicateKey. The 4 must follow
// the size of HostileTexts(): a smaller number skips texts, a larger one indexes past the vector's
// end.
INSTANTIATE_TEST_SUITE_P(EveryReader, JsonInputs,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(Readers)),
                                            ::testing::Range<std::size_t>(0, 4)),
                         [](const auto& testInfo) {
                             return std::string(Readers[std::get<0>(testInfo.param)].Name) + "_" +
                                    HostileTexts()[std::get<1>(testInfo.param)].Name;
                         });

} // namespace
