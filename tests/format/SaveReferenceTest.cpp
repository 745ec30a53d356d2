// Compatibility with the platform's standard binary formatter, run as the Mono reference fixture:
// files it writes load completely in ours, and files ours writes load completely in it, compared
// field by field (and the BotUser sharing checked on both sides).
#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/meta/SaveBinarySerializer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, not an error, so the first test checks for
// emptiness before it parses. Binary mode keeps the platform from translating line ends inside the
// save bytes.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Runs the reference fixture once with the given arguments.
void RunReference(const std::string& args) {
#if defined(CROWNLINE_MONO) && defined(CROWNLINE_SAVE_REFERENCE)
    // The two program paths are quoted here; callers quote every path inside `args` themselves, or
    // a directory with a space in its name would split into two arguments.
    const std::string cmd =
        std::string("\"") + CROWNLINE_MONO + "\" \"" + CROWNLINE_SAVE_REFERENCE + "\" " + args;
    // A non-zero exit status fails the test and prints the whole command. The fatal assertion
    // returns only from this helper, so the calling test still runs its next lines.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
#else
    (void)args;
    // A build configured without the fixture fails these tests instead of skipping them.
    FAIL() << "the reference formatter was not built: install mono-mcs and mono-runtime and configure again";
#endif
}

// Empties the directory first, so a .txt or .err left by an earlier run can't decide a check. Each
// test passes its own name, and so never deletes the files of another.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

const char* const ReferenceCases[] = {"fresh", "rich", "absent", "unicode", "order"};

// The fixture writes each state twice, as a save and as text. Our serializer loads the save, and
// its dump must equal the fixture's text, so a field lost or misread on loading shows up as a
// difference in the text.
TEST(SaveReferenceTest, FilesOfTheReferenceLoadCompletely) {
    const fs::path dir = FreshDir("reference-writes");
    RunReference("write \"" + dir.string() + "\"");
    Game::SaveBinarySerializer serializer;
    for (const char* name : ReferenceCases) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadAll(dir / (std::string(name) + ".kvx"));
        ASSERT_FALSE(bytes.empty());
        // The span only views `bytes`, which therefore has to stay alive and unchanged during the
        // read.
        auto r = serializer.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        ASSERT_TRUE(r.Data) << r.Error;
        EXPECT_EQ(Samples::Dump(*r.Data), ReadAll(dir / (std::string(name) + ".txt")));
        // A state may have no player at all, hence the guard before the level is looked at.
        if (r.Data->PlayerData) {
            EXPECT_EQ(r.Data->PlayerData->Level, 0); // not stored
        }
    }
}

// Collects the keys in iteration order without sorting, so the comparisons below see the order the
// container really keeps. Works for enum and string keys alike.
template <class M> std::vector<typename M::key_type> Keys(const M& m) {
    std::vector<typename M::key_type> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    return keys;
}

// The standard formatter lists a dictionary's pairs in the dictionary's own order; a file it wrote,
// read and written back by us, must come back to it in that order, not sorted.
TEST(SaveReferenceTest, AReferenceFileWithUnsortedKeysKeepsItsKeyOrderWhenWrittenBack) {
    using enum Game::Core::Currencies;
    const fs::path dir = FreshDir("reference-order");
    RunReference("write \"" + dir.string() + "\"");
    const std::string original = ReadAll(dir / "order.kvx");
    const std::string expected = ReadAll(dir / "order.txt");
    Game::SaveBinarySerializer serializer;
    auto r = serializer.Read(std::as_bytes(std::span(original.data(), original.size())));
    ASSERT_TRUE(r.Data) << r.Error;
    const Game::SaveData& s = *r.Data;
    // The expected lists are in neither numeric nor alphabetical order; "zeta" before "alpha"
    // would come out reversed from a sorted map. Loading is checked here by itself, so a failure
    // further down points to the writing.
    EXPECT_EQ(Keys(s.Currencies), (std::vector{Trophy, SoftCurrency, Exp, HardCurrency, Tokens}));
    EXPECT_EQ(Keys(s.InGameCurrencies), (std::vector{Tokens, Exp}));
    EXPECT_EQ(Keys(s.TowersCards), (std::vector<std::string>{"zeta", "alpha", "mid", "Beta"}));
    EXPECT_EQ(Keys(s.BotTowerCards), (std::vector<std::string>{"mid", "zeta", "alpha"}));

    const fs::path back = dir / "written-back.kvx";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the fixture opens it.
    std::ofstream(back, std::ios::binary) << serializer.Write(s);
    RunReference("read \"" + back.string() + "\"");
    EXPECT_FALSE(fs::exists(back.string() + ".err")) << ReadAll(back.string() + ".err");
    // Both texts come from the fixture, one for its own file and one for ours, so our dump code
    // plays no part in this comparison.
    EXPECT_EQ(ReadAll(back.string() + ".txt"), expected);
}

TEST(SaveReferenceTest, FilesOfOursLoadCompletelyInTheReference) {
    const fs::path dir = FreshDir("ours-writes");
    // The states are kept because each is needed twice: to write its file, and to dump it for
    // comparison after the fixture has run.
    std::vector<std::pair<std::string, Game::SaveData>> cases;
    Game::SaveData fresh(Game::DateTime{638'000'000'000'000'000, Game::DateTimeKind::Local});
    fresh.GameVersion = "";
    cases.emplace_back("fresh", fresh);
    cases.emplace_back("rich", Samples::Rich());
    Game::SaveData absent;
    absent.AnalyticsData.reset();
    absent.PlayerData.reset();
    // Two absent users in a row and then a default one, so the reader must count the run of nulls
    // correctly to place the last record.
    absent.UsersData = {nullptr, nullptr, std::make_shared<Game::UserData>()};
    absent.BotUser = std::make_shared<Game::UserData>();
    absent.BotUser->Nickname = "lone bot";
    absent.LastOnlineTime = {0, Game::DateTimeKind::Unspecified};
    cases.emplace_back("absent", absent);
    Game::SaveData unicode;
    unicode.GameVersion = "2.0-β";
    unicode.PlayerData->Nickname = "Игрок 🙂 日本語";
    unicode.TowersCards["башня"] = {1, 2};
    unicode.TutorialsCompleted = {"ünïcödé", ""};
    unicode.UsersData.push_back(Samples::User(1, "Ñandú \"quoted\" \\ back"));
    // Points at the same record as the list entry, not at a copy, so the file has to express one
    // object referred to twice.
    unicode.BotUser = unicode.UsersData[0];
    unicode.UsersData.push_back(unicode.PlayerData); // the player may stand in the list as its derived record
    unicode.LastOnlineTime = {638'712'864'000'000'000, Game::DateTimeKind::Utc};
    cases.emplace_back("unicode", unicode);
    cases.emplace_back("typical", Samples::Typical());

    Game::SaveBinarySerializer serializer;
    // All files go to the fixture in one command, so it starts once for the whole set.
    std::string args = "read";
    for (const auto& [name, data] : cases) {
        const fs::path file = dir / (name + ".kvx");
        std::ofstream(file, std::ios::binary) << serializer.Write(data);
        args += " \"" + file.string() + "\"";
    }
    RunReference(args);
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = dir / (name + ".kvx");
        // The fixture reports a file it couldn't load in an .err beside it, and that text becomes
        // the failure message.
        EXPECT_FALSE(fs::exists(file.string() + ".err")) << ReadAll(file.string() + ".err");
        EXPECT_EQ(ReadAll(file.string() + ".txt"), Samples::Dump(data));
    }
}

} // namespace
