// `crownline save dump|import|new` as the functions behind them: round trips through the JSON
// form, and one clear error with exit code 2 for unreadable input.
#include "tools/SaveCommands.h"

#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/meta/SaveLimits.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder named after it and two temporary files that stand for the command's
// output and error streams. TearDown closes the streams but leaves the folder, so the files of a
// failed test can still be looked at.
class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / "save-commands" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder outlives the run, so what an earlier run left is removed first; otherwise an
        // old file could make a test pass or fail.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        _out = std::tmpfile();
        _err = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(_out);
        std::fclose(_err);
    }
    // Reads from the start each time, so a second call returns the earlier text again together
    // with anything added since. The character is kept as an int so that a byte of 0xFF is not
    // taken for EOF.
    static std::string Text(std::FILE* f) {
        std::rewind(f);
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }
    // Opened as binary so that the bytes of a save file come back unchanged.
    static std::string ReadAll(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    fs::path _dir;
    std::FILE* _out = nullptr;
    std::FILE* _err = nullptr;
};

TEST_F(SaveCommandsTest, DumpThenImportGivesTheSameState) {
    const fs::path save = _dir / "savedata.kvx";
    Put(save, Game::SaveBinarySerializer().Write(Samples::Rich()));
    ASSERT_EQ(Tools::RunSaveDump(save, _out, _err), 0) << Text(_err);
    const std::string json = Text(_out);
    EXPECT_EQ(json, Game::SaveJSONSerializer::ToText(Samples::Rich()));
    Put(_dir / "save.json", json);
    // The "out" folder does not exist yet, so the import has to create it.
    ASSERT_EQ(Tools::RunSaveImport(_dir / "save.json", _dir / "out" / "imported.kvx",
                                   Game::DefaultSaveLibraryName, _err),
              0)
        << Text(_err);
    const std::string bytes = ReadAll(_dir / "out" / "imported.kvx");
    auto r = Game::SaveBinarySerializer().Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(r.Data) << r.Error;
    // The states are compared through their text dumps and not through the bytes of the two save
    // files.
    EXPECT_EQ(Samples::Dump(*r.Data), Samples::Dump(Samples::Rich()));
}

// JSON -> save file -> JSON: the file in between keeps the maps' order, so the text comes back as is.
TEST_F(SaveCommandsTest, ImportThenDumpKeepsTheOrderOfTheMapKeys) {
    auto j = Game::SaveDataToJson(Game::SaveData());
    j["Currencies"] = nlohmann::ordered_json::parse(R"({"Tokens": 2.5, "SoftCurrency": 9.0})");
    j["InGameCurrencies"] = nlohmann::ordered_json::parse(R"({"Exp": 1.0, "HardCurrency": 0.0})");
    const auto card = nlohmann::ordered_json::parse(R"({"Level": 2, "PartsAmount": 5})");
    // The two card maps hold the same keys in different orders, so no single sorting rule could
    // give both back. With ordered_json, a list of pairs that start with a string becomes an
    // object with its keys in the order written.
    j["TowersCards"] = {{"zeta", card}, {"alpha", card}, {"mid", card}};
    j["BotTowerCards"] = {{"mid", card}, {"alpha", card}, {"zeta", card}};
    // The final comparison is on text, so the two-space indent and the closing newline must match
    // what the dump command prints.
    const std::string json = j.dump(2) + "\n";
    Put(_dir / "save.json", json);
    ASSERT_EQ(
        Tools::RunSaveImport(_dir / "save.json", _dir / "imported.kvx", Game::DefaultSaveLibraryName, _err),
        0)
        << Text(_err);
    ASSERT_EQ(Tools::RunSaveDump(_dir / "imported.kvx", _out, _err), 0) << Text(_err);
    EXPECT_EQ(Text(_out), json);
}

TEST_F(SaveCommandsTest, NewWritesAFreshState) {
    // A fixed moment is passed to the command and to the expected state alike, so the result does
    // not depend on the clock.
    const Game::DateTime now{638'686'079'980'000'000, Game::DateTimeKind::Local};
    ASSERT_EQ(Tools::RunSaveNew(_dir / "new.kvx", Game::DefaultSaveLibraryName, now, _err), 0);
    ASSERT_EQ(Tools::RunSaveDump(_dir / "new.kvx", _out, _err), 0);
    Game::SaveData expected(now);
    expected.GameVersion = "";
    EXPECT_EQ(Text(_out), Game::SaveJSONSerializer::ToText(expected));
}

TEST_F(SaveCommandsTest, UnreadableInputIsOneErrorAndExitTwo) {
    Put(_dir / "junk.kvx", "definitely not a save");
    EXPECT_EQ(Tools::RunSaveDump(_dir / "junk.kvx", _out, _err), 2);
    EXPECT_EQ(Text(_err), (_dir / "junk.kvx").string() +
                              ": not a readable save file: offset 1: not a serialized stream header\n");
    // On failure nothing may reach the output stream, where a caller could take it for a dump.
    EXPECT_EQ(Text(_out), "");

    // Reopening with "w+" empties the stream. Text reads from the start, so without this the first
    // message would come back in front of the next one.
    std::freopen(nullptr, "w+", _err);
    EXPECT_EQ(Tools::RunSaveDump(_dir / "missing.kvx", _out, _err), 2);
    EXPECT_EQ(Text(_err), (_dir / "missing.kvx").string() + ": no such file\n");
    // A folder is not mistaken for a missing file.
    std::freopen(nullptr, "w+", _err);
    EXPECT_EQ(Tools::RunSaveDump(_dir, _out, _err), 2);
    EXPECT_EQ(Text(_err), _dir.string() + ": is a folder, not a file\n");

    // A bad import leaves an existing save file untouched.
    const fs::path target = _dir / "keep.kvx";
    // The content need not be a save: the import is refused, and the test only checks that these
    // bytes are still there.
    Put(target, "previous");
    Put(_dir / "bad.json", R"({"TowersCards": {"archer": {"Level": "high"}}})");
    std::freopen(nullptr, "w+", _err);
    // The JSON itself is well formed; it is the text "high" where a number belongs that is
    // refused, and the error gives the path down to that field.
    EXPECT_EQ(Tools::RunSaveImport(_dir / "bad.json", target, Game::DefaultSaveLibraryName, _err), 2);
    EXPECT_EQ(Text(_err),
              (_dir / "bad.json").string() + ": /TowersCards/archer/Level: expected an integer\n");
    EXPECT_EQ(ReadAll(target), "previous");
}

// What the game would refuse to load is not written: the same bounds as the reader's, one error.
TEST_F(SaveCommandsTest, ImportRefusesAStateTheGameWouldNotLoad) {
    const fs::path target = _dir / "keep.kvx";
    Put(target, "previous");
    // The sample may bring users of its own, so the expected message below takes its count from
    // the list and not from the 110,000 added here.
    Game::SaveData huge = Samples::Rich();
    for (int i = 0; i < 110'000; ++i)
        huge.UsersData.push_back(Samples::User(i, "user" + std::to_string(i)));
    Put(_dir / "huge.json", Game::SaveJSONSerializer::ToText(huge));
    EXPECT_EQ(Tools::RunSaveImport(_dir / "huge.json", target, Game::DefaultSaveLibraryName, _err), 2);
    EXPECT_EQ(Text(_err), (_dir / "huge.json").string() + ": UsersData: " +
                              std::to_string(huge.UsersData.size()) + " entries, at most 20000\n");
    // The limit is checked before the target is replaced, so the earlier file survives the
    // refusal.
    EXPECT_EQ(ReadAll(target), "previous");

    // At the bound the file is written and loads.
    huge.UsersData.resize(Game::SaveLimits::MaxUsers);
    // The same state cut down to exactly MaxUsers must pass, which shows that the bound itself is
    // allowed and that the number of users was the only thing refused.
    Put(_dir / "full.json", Game::SaveJSONSerializer::ToText(huge));
    ASSERT_EQ(Tools::RunSaveImport(_dir / "full.json", target, Game::DefaultSaveLibraryName, _err), 0)
        << Text(_err);
    const std::string bytes = ReadAll(target);
    const auto r = Game::SaveBinarySerializer().Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(r.Data) << r.Error;
    EXPECT_EQ(r.Data->UsersData.size(), Game::SaveLimits::MaxUsers);
}

} // namespace
