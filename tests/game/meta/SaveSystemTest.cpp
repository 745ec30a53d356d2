// The save system against a real folder: first start, reload, unreadable files kept aside, atomic
// writes, the focus-loss save and the maintenance helpers with their messages.
#include "game/meta/SaveSystem.h"

#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/meta/AtomicFile.h"
#include "game/meta/SaveJSONSerializer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / "save-system" / info->name();
        fs::remove_all(_dir);
        _log.SetSink([this](Engine::LogLevel level, std::string_view line) {
            const char* tag = level == Engine::LogLevel::Error     ? "E "
                              : level == Engine::LogLevel::Warning ? "W "
                                                                   : "I ";
            _lines.push_back(tag + std::string(line));
        });
    }

    std::unique_ptr<Game::SaveSystem> Start(bool verbose = false) {
        Game::SaveSystemSettings settings;
        settings.PathToFiles = _dir;
        settings.VerboseLogging = verbose;
        settings.Now = [] { return Game::DateTime{638'686'079'980'000'000, Game::DateTimeKind::Local}; };
        return std::make_unique<Game::SaveSystem>(_log, settings);
    }

    fs::path SaveFile() const { return _dir / "savedata.kvx"; }
    static std::string ReadAll(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    void WriteRaw(const std::string& bytes) {
        fs::create_directories(_dir);
        std::ofstream(SaveFile(), std::ios::binary) << bytes;
    }
    bool Logged(const std::string& line) const {
        return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
    }
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(_dir))
            if (e.path().filename().string().rfind("savedata.kvx.unreadable-", 0) == 0)
                out.push_back(e.path());
        return out;
    }

    fs::path _dir;
    Engine::Logger _log;
    std::vector<std::string> _lines;
};

TEST_F(SaveSystemTest, FirstStartWritesAFreshStateAtOnce) {
    auto system = Start(true);
    EXPECT_EQ(system->Data().GameVersion, "");
    ASSERT_TRUE(fs::exists(SaveFile()));
    EXPECT_TRUE(Logged("I save path: " + SaveFile().string()));
    EXPECT_TRUE(Logged("I New save was created! No save file was found."));
    auto again = Start(true);
    EXPECT_TRUE(Logged("I Found save file -> read data."));
    EXPECT_EQ(Samples::Dump(again->Data()), Samples::Dump(system->Data()));
}

TEST_F(SaveSystemTest, LosingFocusSavesTheStateAfterOnDataSave) {
    auto system = Start(true);
    system->Data().WinStreak = 5;
    int raised = 0;
    auto sub = system->OnDataSave.Subscribe([&](Game::SaveData& s) {
        ++raised;
        s.LoseStreak = 9; // changes made by listeners reach the file
    });
    system->OnApplicationFocus(true);
    EXPECT_EQ(raised, 0);
    system->OnApplicationFocus(false);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Logged("I data was saved"));
    auto again = Start();
    EXPECT_EQ(again->Data().WinStreak, 5);
    EXPECT_EQ(again->Data().LoseStreak, 9);
}

TEST_F(SaveSystemTest, UnreadableFilesLoadAsAFreshStateWithTheOldFileKeptAside) {
    const std::string valid = Game::SaveBinarySerializer().Write(Samples::Rich());
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"random bytes", "\x13\x37 not a save \xFF\x00\x01"},
        {"a JSON backup", Game::SaveJSONSerializer::ToText(Samples::Rich())}};
    for (std::size_t n = 1; n < valid.size(); n += 97)
        cases.emplace_back("truncated to " + std::to_string(n), valid.substr(0, n));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(_dir);
        WriteRaw(bytes);
        _lines.clear();
        auto system = Start();
        EXPECT_EQ(system->Data().GameVersion, "");
        EXPECT_EQ(system->Data().WinStreak, 0);
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), bytes);
        EXPECT_TRUE(Logged("W Unreadable save file was moved to " + aside[0].string()));
        // The fresh state is on disk, so the next save works.
        system->SaveData();
        EXPECT_FALSE(Logged("E Missing current Save path!"));
        EXPECT_TRUE(Start()->Data().GameVersion == "");
    }
}

TEST_F(SaveSystemTest, TwoUnreadableFilesInOneSecondAreBothKept) {
    WriteRaw("junk one");
    Start();
    WriteRaw("junk two");
    Start();
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadAll(aside[0]), ReadAll(aside[1]));
}

TEST_F(SaveSystemTest, AFailedOrInterruptedWriteLeavesThePreviousFileIntact) {
    auto system = Start();
    system->Data().WinStreak = 3;
    system->SaveData();
    const std::string before = ReadAll(SaveFile());

    // The write fails: the temporary file cannot be created.
    fs::create_directories(Game::TemporaryPathFor(SaveFile()));
    system->Data().WinStreak = 4;
    system->SaveData();
    EXPECT_EQ(ReadAll(SaveFile()), before);
    EXPECT_TRUE(std::any_of(_lines.begin(), _lines.end(),
                            [](const auto& l) { return l.rfind("E Save failed: ", 0) == 0; }));
    fs::remove(Game::TemporaryPathFor(SaveFile()));

    // The process died half way through a save: a partial temporary file and the old file remain.
    std::ofstream(Game::TemporaryPathFor(SaveFile()), std::ios::binary)
        << before.substr(0, before.size() / 2);
    auto restarted = Start();
    EXPECT_EQ(restarted->Data().WinStreak, 3);
    EXPECT_FALSE(fs::exists(Game::TemporaryPathFor(SaveFile())));
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SaveSystemTest, SavingAfterTheFileWasDeletedWritesNothing) {
    auto system = Start();
    system->DeleteSaveFile();
    EXPECT_TRUE(Logged("W Save file was successfuly deleted"));
    system->DeleteSaveFile();
    EXPECT_TRUE(Logged("E There is no save file to delete"));
    system->OnApplicationFocus(false);
    EXPECT_TRUE(Logged("E Missing current Save path!"));
    EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(SaveSystemTest, FileHelpersWorkRelativeToTheDataFolder) {
    auto system = Start();
    const Game::SaveJSONSerializer json;
    const Game::SaveData rich = Samples::Rich();
    ASSERT_TRUE(system->SaveData<Game::SaveData>(rich, fs::path("nested") / "deeper" / "copy.json", &json));
    auto back = system->LoadData<Game::SaveData>(fs::path("nested") / "deeper" / "copy.json", &json);
    ASSERT_TRUE(back);
    EXPECT_EQ(Samples::Dump(*back), Samples::Dump(rich));
    EXPECT_FALSE(system->LoadData<Game::SaveData>("missing.kvx"));
    // The save file's serializer is the default.
    ASSERT_TRUE(system->SaveData<Game::SaveData>(rich, "other.kvx"));
    EXPECT_EQ(Samples::Dump(*system->LoadData<Game::SaveData>("other.kvx")), Samples::Dump(rich));
    system->ClearFileContent(_dir / "other.kvx");
    EXPECT_EQ(fs::file_size(_dir / "other.kvx"), 0u);
}

} // namespace
