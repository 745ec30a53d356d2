// The start-up version check, the JSON backups it keeps and the order of backup versions.
#include "game/meta/VersionValidator.h"

#include "format/SaveSamples.h"
#include "game/core/App.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveJSONSerializer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;

namespace {

using Backup = Game::VersionValidator::BackupSaveFile;

// Runs the version check against a real folder and looks at the files it leaves. Constructing the
// validator does the work: it compares the version in the state with the running one, writes a
// JSON copy of an older state and then stores the new version in the same state. The static
// functions list, find and remove those copies and need only the data folder. Further tests tie
// the running version to the build script and fix how versions are ordered.
class VersionValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / "versions" / info->name();
        fs::remove_all(_dir);
        Game::SaveSystemSettings settings;
        settings.PathToFiles = _dir;
        // Built after the old folder is gone, so each test begins with a fresh state whose version
        // is empty.
        _system = std::make_unique<Game::SaveSystem>(_log, settings);
    }
    std::vector<fs::path> BackupFiles() const {
        std::vector<fs::path> out;
        // The space at the end is part of the folder's name. Without it the folder would never be
        // found, and the tests that expect no backups would pass for the wrong reason.
        const fs::path folder = _dir / "backup gdata ";
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                out.push_back(e.path());
        return out;
    }

    fs::path _dir;
    Engine::Logger _log;
    std::unique_ptr<Game::SaveSystem> _system;
};

TEST_F(VersionValidatorTest, FirstStartSetsTheVersionWithoutABackup) {
    auto& s = _system->Data();
    ASSERT_EQ(s.GameVersion, "");
    const Game::VersionValidator v(s, "1.5.0", *_system, _log);
    // An empty version still counts as a change and is filled in, but there is no earlier state
    // worth copying.
    EXPECT_TRUE(v.NewVersion());
    EXPECT_EQ(s.GameVersion, "1.5.0");
    EXPECT_TRUE(BackupFiles().empty());
}

TEST_F(VersionValidatorTest, AnUpdateKeepsAJsonCopyOfTheOldVersionOnce) {
    auto& s = _system->Data();
    // Assigns through the reference, so the save system's own state becomes the sample that the
    // validator then copies.
    s = Samples::Rich(); // version 1.4.2
    const Game::VersionValidator v(s, "1.5.0", *_system, _log);
    EXPECT_TRUE(v.NewVersion());
    EXPECT_EQ(s.GameVersion, "1.5.0");
    const auto files = BackupFiles();
    ASSERT_EQ(files.size(), 1u);
    // The old version, a space and the save file's name. The ending stays .kvx although the
    // content is JSON text.
    EXPECT_EQ(files[0].filename().string(), "1.4.2 savedata.kvx");
    std::ifstream in(files[0]);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The copy must hold 1.4.2, so it has to be written before the state takes the new version.
    EXPECT_NE(text.find("\n  \"GameVersion\": \"1.4.2\",\n"),
              std::string::npos); // indented, old version inside
    EXPECT_EQ(Game::SaveJSONSerializer::FromText(text)->WinStreak, 2);

    const auto written = fs::last_write_time(files[0]);
    const Game::VersionValidator second(s, "1.5.0", *_system, _log);
    EXPECT_FALSE(second.NewVersion());
    EXPECT_EQ(BackupFiles().size(), 1u);
    // An unchanged write time shows that the second check did not write the same backup again,
    // which the file count alone could not tell.
    EXPECT_EQ(fs::last_write_time(files[0]), written);
}

TEST_F(VersionValidatorTest, AVersionTextCannotPlaceTheBackupOutsideItsFolder) {
    auto& s = _system->Data();
    s.GameVersion = "../../escaped";
    const Game::VersionValidator v(s, "2.0", *_system, _log);
    const auto files = BackupFiles();
    ASSERT_EQ(files.size(), 1u);
    // Each slash becomes an underscore, so "../../escaped" turns into the single file name part
    // ".._.._escaped".
    EXPECT_EQ(files[0].filename().string(), ".._.._escaped savedata.kvx");
    // From the backup folder, two steps up lead to the parent of the test folder. This is where
    // the file would land if the slashes were kept.
    EXPECT_FALSE(fs::exists(_dir.parent_path() / "escaped savedata.kvx"));
}

// Raising the project's version is what makes the next start keep a backup of the old state.
TEST(BuiltVersionTest, TheRunningVersionIsTheProjectVersion) {
    std::ifstream in(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "CMakeLists.txt");
    const std::string cmake{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch m;
    // The match refers to characters inside the cmake string, which must therefore stay alive and
    // unchanged while m is used. A failed search ends the test here, before empty groups are
    // compared.
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(crownline VERSION ([0-9.]+))")));
    EXPECT_EQ(Game::Core::BuiltVersion(), m[1].str());
    EXPECT_EQ(Game::Core::AppSettings{}.Version, m[1].str());
}

TEST_F(VersionValidatorTest, AStartAfterAVersionChangeKeepsABackupAndTakesTheBuiltVersion) {
    Game::SaveData old = Samples::Rich();
    old.GameVersion = "0.0.1-old";
    // If the two versions were equal, no backup would be due and the checks below would prove
    // nothing.
    ASSERT_NE(old.GameVersion, std::string(Game::Core::BuiltVersion()));
    // The fixture's system is closed before its file is replaced, so that the application is the
    // only one working on the folder.
    _system.reset();
    std::ofstream(_dir / "savedata.kvx", std::ios::binary) << Game::SaveBinarySerializer().Write(old);

    Game::Core::AppSettings settings;
    settings.Save.PathToFiles = _dir;
    Game::Core::App app(settings, _log);
    app.Start();
    app.StepFrame();
    // Checked before Save is called, to show that start-up and one frame were enough to load the
    // save.
    ASSERT_TRUE(app.HasSave());
    EXPECT_EQ(app.Save().Data().GameVersion, std::string(Game::Core::BuiltVersion()));
    const auto files = BackupFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(), "0.0.1-old savedata.kvx");
}

TEST(VersionOrderTest, VersionsCompareByNumericGroups) {
    struct Case {
        const char* A;
        const char* B;
        int Expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1},   {"1.2", "1.2.0", -1},  {"1.2.0", "1.2", 1},
        {"v2.0", "2.0", 0}, {"1..3", "1.5.3", 0},  {"1..3", "2.0.0", -1}, {"1.4.2 ", "1.4.2", 0},
        {"2", "10", -1},    {"1.2.3", "1.2.3", 0}, {"abc", "1.0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((Backup{c.A, {}}.CompareTo(Backup{c.B, {}})), c.Expected) << c.A << " vs " << c.B;
    EXPECT_EQ((Backup{"1.2", "/x/1.2 savedata.kvx"}.ToString()), "Version: 1.2\nFile: /x/1.2 savedata.kvx");
}

TEST_F(VersionValidatorTest, BackupsAreListedFoundByVersionAndRemoved) {
    EXPECT_TRUE(Game::VersionValidator::GetBackups(_dir).empty());
    EXPECT_FALSE(Game::VersionValidator::GetTopVersion(_dir));
    // Each pass puts an old version into the state and lets the validator back it up. The
    // validator then sets 9.9, so the version has to be set again for the next pass.
    for (const char* version : {"1.2", "1.10"}) {
        auto& s = _system->Data();
        s.GameVersion = version;
        Game::VersionValidator(s, "9.9", *_system, _log);
    }
    const auto backups = Game::VersionValidator::GetBackups(_dir);
    ASSERT_EQ(backups.size(), 2u);
    for (const auto& b : backups)
        EXPECT_EQ(b.PathToFile.filename().string(), b.Version + "savedata.kvx");
    const auto top = Game::VersionValidator::GetTopVersion(_dir);
    ASSERT_TRUE(top);
    // By number 10 is above 2, so 1.10 is the top version, although as plain text 1.2 would sort
    // after it.
    EXPECT_EQ(top->Version, "1.10 ");
    EXPECT_EQ(top->PathToFile, _dir / "backup gdata " / "1.10 savedata.kvx");
    // The version is looked up in the form in which it is listed, with the space at the end.
    const auto found = Game::VersionValidator::GetBackup(_dir, "1.2 ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->PathToFile.filename().string(), "1.2 savedata.kvx");
    EXPECT_FALSE(Game::VersionValidator::GetBackup(_dir, "3.0"));
    Game::VersionValidator::RemoveBackups(_dir);
    EXPECT_TRUE(Game::VersionValidator::GetBackups(_dir).empty());
}

} // namespace
