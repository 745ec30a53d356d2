// The save system against a real folder: first start, reload, malformed files kept aside, files
// that cannot be read kept untouched, failed writes tried again, saves through links, the focus-loss
// save and the maintenance helpers with their messages. Disk failures are injected through the
// storage the save system reads and writes with.
#include "game/meta/SaveSystem.h"

#include "format/SaveDump.h"
#include "format/SaveSamples.h"
#include "game/core/App.h"
#include "game/meta/AtomicFile.h"
#include "game/meta/SaveJSONSerializer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The files themselves, until a test makes reading or writing fail.
struct FaultyStorage : Game::SaveStorage {
    // Fails the next FailingReads calls with ReadErrno and then reads the real file. With 2, the
    // first two calls fail and the third goes to the disk. Failed calls are counted in Reads too,
    // so a test can see the number of attempts.
    Game::FileReadResult Read(const fs::path& path) const override {
        ++Reads;
        if (FailingReads > 0) {
            --FailingReads;
            Game::FileReadResult r;
            r.Errno = ReadErrno;
            r.Error = "cannot open " + path.string() + ": " + std::strerror(ReadErrno);
            return r;
        }
        return SaveStorage::Read(path);
    }
    // Reports failure through the returned text and touches nothing on disk when DiskFull is set.
    // Unlike the read failures this does not run out: every write fails until the test clears the
    // flag.
    std::string Write(const fs::path& path, std::string_view bytes) const override {
        ++Writes;
        if (DiskFull)
            return "cannot write " + path.string() + ".tmp-1-0: " + std::strerror(ENOSPC);
        return SaveStorage::Write(path, bytes);
    }

    // The counters are mutable because the storage interface's Read and Write are const.
    mutable int FailingReads = 0;
    int ReadErrno = EMFILE;
    bool DiskFull = false;
    mutable int Reads = 0;
    mutable int Writes = 0;
};

// Gives each test its own folder, a log captured as lines and a storage whose faults it controls.
// Calling Start again on the same folder stands for restarting the game: the new save system sees
// only what reached the disk, so tests check persistence by starting once more.
class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / "save-system" / info->name();
        // The folder is cleared before the test because nothing removes it afterwards; files left
        // by an earlier run would otherwise be loaded as this run's save.
        fs::remove_all(_dir);
        _log.SetSink([this](Engine::LogLevel level, std::string_view line) {
            // Each line gets a one-letter level in front, so a test that expects "E Save failed"
            // also checks that it was logged as an error.
            const char* tag = level == Engine::LogLevel::Error     ? "E "
                              : level == Engine::LogLevel::Warning ? "W "
                                                                   : "I ";
            _lines.push_back(tag + std::string(line));
        });
    }

    Game::SaveSystemSettings Settings(bool verbose = false) {
        Game::SaveSystemSettings settings;
        settings.PathToFiles = _dir;
        settings.VerboseLogging = verbose;
        // The clock stands still at 2024-11-30T23:59:58, so all starts of a test happen in the
        // same second. The test with two unreadable files depends on this.
        settings.Now = [] { return Game::DateTime{638'686'079'980'000'000, Game::DateTimeKind::Local}; };
        settings.Storage = _storage;
        // Failed reads are tried again without a pause, which keeps the tests with repeated
        // failures fast.
        settings.RetryDelay = std::chrono::milliseconds(0);
        return settings;
    }
    // The constructor loads the file or creates it, so the state and the log lines can be checked
    // as soon as this returns.
    std::unique_ptr<Game::SaveSystem> Start(bool verbose = false) {
        return std::make_unique<Game::SaveSystem>(_log, Settings(verbose));
    }
    // A save file holding a player's progress.
    std::string WriteProgress(int winStreak) {
        Game::SaveData progress = Samples::Rich();
        progress.WinStreak = winStreak;
        const std::string bytes = Game::SaveBinarySerializer().Write(progress);
        WriteRaw(bytes);
        return bytes;
    }
    // For messages whose end varies, such as a path or a system error. Searching backwards from
    // position 0 can only match at the very beginning, which makes this a prefix test.
    bool LoggedStart(const std::string& start) const {
        return std::any_of(_lines.begin(), _lines.end(),
                           [&](const auto& l) { return l.rfind(start, 0) == 0; });
    }
    // Counts by prefix, level letter included, for tests where the number of reports matters.
    int Count(const std::string& start) const {
        return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                              [&](const auto& l) { return l.rfind(start, 0) == 0; }));
    }

    fs::path SaveFile() const { return _dir / "savedata.kvx"; }
    // A file that cannot be opened gives an empty string, the same as an empty file, so a test
    // that expects empty content has to check separately that the file exists.
    static std::string ReadAll(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    void WriteRaw(const std::string& bytes) {
        // Tests remove the whole folder between cases, and opening the stream would fail without
        // it. The temporary stream closes at the end of its statement, so the bytes are on disk
        // before a save system starts.
        fs::create_directories(_dir);
        std::ofstream(SaveFile(), std::ios::binary) << bytes;
    }
    // Matches a whole line including its level letter; a message with extra text at the end does
    // not count.
    bool Logged(const std::string& line) const {
        return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
    }
    // Directory order is unspecified, so callers may rely on the number of files but not on which
    // comes first. The folder must exist, or the iterator throws.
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
    // One storage object serves every save system of the test, so a fault set or cleared here
    // takes effect in a system that is already running.
    std::shared_ptr<FaultyStorage> _storage = std::make_shared<FaultyStorage>();
};

TEST_F(SaveSystemTest, FirstStartWritesAFreshStateAtOnce) {
    auto system = Start(true);
    EXPECT_EQ(system->Data().GameVersion, "");
    // Nothing has called SaveData yet: the file exists because construction alone writes the fresh
    // state.
    ASSERT_TRUE(fs::exists(SaveFile()));
    EXPECT_TRUE(Logged("I save path: " + SaveFile().string()));
    EXPECT_TRUE(Logged("I New save was created! No save file was found."));
    // The second start must take the other branch, finding the file and reading back the same
    // state.
    auto again = Start(true);
    EXPECT_TRUE(Logged("I Found save file -> read data."));
    EXPECT_EQ(Samples::Dump(again->Data()), Samples::Dump(system->Data()));
}

// The event comes before the write and hands listeners the live state. If the order were reversed,
// the LoseStreak of 9 set by the listener would be missing from the restarted system.
TEST_F(SaveSystemTest, LosingFocusSavesTheStateAfterOnDataSave) {
    auto system = Start(true);
    system->Data().WinStreak = 5;
    int raised = 0;
    auto sub = system->OnDataSave.Subscribe([&](Game::SaveData& s) {
        ++raised;
        s.LoseStreak = 9; // changes made by listeners reach the file
    });
    // Gaining focus must neither raise the event nor save; only losing it does.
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
    // Cuts the valid file after 1, 98, 195 bytes and so on. The length stays below the full size,
    // so the intact file is never among the malformed cases.
    for (std::size_t n = 1; n < valid.size(); n += 97)
        cases.emplace_back("truncated to " + std::to_string(n), valid.substr(0, n));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(_dir);
        WriteRaw(bytes);
        // The log is cleared for each case, or lines from the case before could satisfy or break
        // the checks below.
        _lines.clear();
        auto system = Start();
        EXPECT_EQ(system->Data().GameVersion, "");
        EXPECT_EQ(system->Data().WinStreak, 0);
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The file set aside must hold the original bytes unchanged, so that nothing the player
        // had is lost by starting fresh.
        EXPECT_EQ(ReadAll(aside[0]), bytes);
        EXPECT_TRUE(Logged("W Unreadable save file was moved to " + aside[0].string()));
        // The fresh state is on disk, so the next save works.
        system->SaveData();
        EXPECT_FALSE(Logged("E Missing current Save path!"));
        EXPECT_TRUE(Start()->Data().GameVersion == "");
    }
}

// With the clock standing still, a name built from the time alone would be the same for both
// files, and the second would replace the first. The first start leaves a fresh save behind, which
// the second junk text then overwrites.
TEST_F(SaveSystemTest, TwoUnreadableFilesInOneSecondAreBothKept) {
    WriteRaw("junk one");
    Start();
    WriteRaw("junk two");
    Start();
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // Which file comes first is not known, so the test asks only that the contents differ.
    EXPECT_NE(ReadAll(aside[0]), ReadAll(aside[1]));
}

// Covers a write that reports failure and one cut off by the end of the process. In both cases the
// last complete file, with a streak of 3, must be what the next start loads.
TEST_F(SaveSystemTest, AFailedOrInterruptedWriteLeavesThePreviousFileIntact) {
    auto system = Start();
    system->Data().WinStreak = 3;
    ASSERT_TRUE(system->SaveData());
    const std::string before = ReadAll(SaveFile());

    _storage->DiskFull = true;
    // The 4 exists only in memory, because the write fails. Reading it back after the restart
    // would mean that the failed save had reached the file.
    system->Data().WinStreak = 4;
    EXPECT_FALSE(system->SaveData());
    EXPECT_EQ(ReadAll(SaveFile()), before);
    EXPECT_TRUE(LoggedStart("E Save failed: "));
    _storage->DiskFull = false;

    // The process died half way through saves: partial temporary files and the old file remain.
    for (const char* name : {"savedata.kvx.tmp", "savedata.kvx.tmp-4242-7"})
        std::ofstream(_dir / name, std::ios::binary) << before.substr(0, before.size() / 2);
    // This name also begins with the save file's name and .tmp but is not one of its temporary
    // files. Clean-up by that prefix alone would delete it.
    std::ofstream(_dir / "savedata.kvx.tmpfile", std::ios::binary) << "not ours";
    auto restarted = Start();
    EXPECT_EQ(restarted->Data().WinStreak, 3);
    EXPECT_FALSE(fs::exists(_dir / "savedata.kvx.tmp"));
    EXPECT_FALSE(fs::exists(_dir / "savedata.kvx.tmp-4242-7"));
    EXPECT_TRUE(fs::exists(_dir / "savedata.kvx.tmpfile"));
    EXPECT_TRUE(AsideFiles().empty());
}

// Running out of descriptors (or any failure to open or read) says nothing about the file: the
// progress in it must survive the run.
TEST_F(SaveSystemTest, AFileThatCannotBeReadIsKeptUntouchedAndNeverWrittenOver) {
    // Every one of these errors must lead to the same result: the reason for the failed read
    // appears in the message but does not change what happens to the file.
    for (const int error : {EMFILE, ENFILE, EACCES, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        fs::remove_all(_dir);
        const std::string progress = WriteProgress(7);
        _lines.clear();
        // Far more failures than there are attempts, so no retry can succeed.
        _storage->FailingReads = 1000;
        _storage->ReadErrno = error;
        _storage->Reads = 0;
        auto system = Start();
        EXPECT_EQ(_storage->Reads, 3) << "retried before giving up";
        EXPECT_EQ(system->Data().GameVersion, "");
        EXPECT_EQ(system->Data().WinStreak, 0);
        // Set at start and kept for the whole run. It is what separates this case from a malformed
        // file, which is moved aside and replaced.
        EXPECT_TRUE(system->KeepsUnreadableFile());
        EXPECT_EQ(system->Notice(), Game::SaveSystem::UnreadableNotice);
        EXPECT_TRUE(Logged("E Save file could not be read after 3 attempts (cannot open " +
                           SaveFile().string() + ": " + std::strerror(error) +
                           "); it is kept as it is, this run plays on a fresh state and saves nothing"));
        EXPECT_TRUE(AsideFiles().empty());
        EXPECT_EQ(ReadAll(SaveFile()), progress);

        // Even once the disk answers again, this run writes nothing over the file.
        _storage->FailingReads = 0;
        system->Data().WinStreak = 1;
        EXPECT_FALSE(system->SaveData());
        system->OnApplicationFocus(false);
        // One line comes from the direct save and one from the focus loss, so both ways of saving
        // are blocked.
        EXPECT_EQ(Count("E Save skipped: " + SaveFile().string() + " could not be read at start"), 2);
        EXPECT_EQ(ReadAll(SaveFile()), progress);

        // The next start reads the progress.
        EXPECT_EQ(Start()->Data().WinStreak, 7);
    }
}

// Two failures leave exactly the third and last attempt, which reads the real file. After that the
// run is an ordinary one: no notice, saves allowed, and a warning for each failed attempt.
TEST_F(SaveSystemTest, AMomentaryReadFailureIsRetried) {
    WriteProgress(7);
    _storage->FailingReads = 2;
    auto system = Start();
    EXPECT_EQ(system->Data().WinStreak, 7);
    EXPECT_FALSE(system->KeepsUnreadableFile());
    EXPECT_EQ(system->Notice(), "");
    EXPECT_EQ(Count("W Save file read failed (attempt "), 2);
    system->Data().WinStreak = 8;
    EXPECT_TRUE(system->SaveData());
    EXPECT_EQ(Start()->Data().WinStreak, 8);
}

// A save path that is a folder cannot be read on any disk: kept, not moved aside.
TEST_F(SaveSystemTest, ASaveFileThatIsAFolderIsKept) {
    // No fault is injected here; the real storage fails because the path is a folder. The folder
    // inside it shows at the end that nothing was emptied or replaced.
    fs::create_directories(SaveFile() / "inside");
    auto system = Start();
    EXPECT_TRUE(system->KeepsUnreadableFile());
    EXPECT_TRUE(
        LoggedStart("E Save file could not be read after 3 attempts (cannot read " + SaveFile().string()));
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_FALSE(system->SaveData());
    EXPECT_TRUE(fs::is_directory(SaveFile() / "inside"));
}

// A full disk right after a malformed file went aside, or on a first start, leaves no save file yet;
// every later save tries again, and once there is room the state reaches the disk.
TEST_F(SaveSystemTest, AFailedWriteIsReportedAndTriedAgainAtEachSave) {
    for (const bool malformedBefore : {true, false}) {
        SCOPED_TRACE(malformedBefore ? "after moving a malformed file aside" : "first start");
        fs::remove_all(_dir);
        if (malformedBefore)
            WriteRaw("not a save");
        _lines.clear();
        _storage->DiskFull = true;
        auto system = Start();
        EXPECT_FALSE(fs::exists(SaveFile()));
        EXPECT_EQ(system->Notice(), Game::SaveSystem::WriteFailedNotice);
        system->Data().WinStreak = 5;
        EXPECT_FALSE(system->SaveData());
        system->OnApplicationFocus(false);
        // The three failures are the write at start, the direct save and the focus loss. Each
        // tries the disk again instead of giving up after the first.
        EXPECT_EQ(Count("E Save failed: cannot write "), 3);

        _storage->DiskFull = false;
        system->OnApplicationFocus(false);
        // This message belongs to a save file that was deleted on purpose. A file that is absent
        // because its write failed must not be treated that way, or no later save would create it.
        EXPECT_FALSE(Logged("E Missing current Save path!"));
        EXPECT_EQ(system->Notice(), "");
        EXPECT_EQ(Start()->Data().WinStreak, 5);
        // Only the malformed file goes aside, and only once; the failed writes that follow add no
        // more files.
        EXPECT_EQ(AsideFiles().size(), malformedBefore ? 1u : 0u);
    }
}

TEST_F(SaveSystemTest, ASaveReachedThroughALinkIsWrittenWhereTheLinkPoints) {
    fs::create_directories(_dir / "elsewhere");
    // A relative link is resolved from the folder that holds it, so it leads to
    // elsewhere/progress.kvx inside the test folder. The folder is made first, but the file does
    // not exist yet.
    fs::create_symlink(fs::path("elsewhere") / "progress.kvx", SaveFile());
    const fs::path target = _dir / "elsewhere" / "progress.kvx";
    {
        // The link points at nothing yet: the fresh state is created at its target.
        auto system = Start();
        ASSERT_TRUE(fs::is_regular_file(target));
        system->Data().WinStreak = 6;
        ASSERT_TRUE(system->SaveData());
    }
    // Renaming a finished temporary file onto the link's own path would replace the link with a
    // plain file, so the save has to work on the path the link leads to.
    EXPECT_TRUE(fs::is_symlink(SaveFile()));
    EXPECT_EQ(Start()->Data().WinStreak, 6);

    // A malformed target goes aside next to itself; the link stays and gets the fresh state.
    std::ofstream(target, std::ios::binary) << "damaged";
    auto system = Start();
    EXPECT_TRUE(fs::is_symlink(SaveFile()));
    EXPECT_EQ(fs::read_symlink(SaveFile()), fs::path("elsewhere") / "progress.kvx");
    EXPECT_EQ(system->Data().WinStreak, 0);
    // The name is built from the target, not from the link, so the damaged file stays in its own
    // folder. Only the beginning is compared because the ending varies.
    EXPECT_TRUE(LoggedStart("W Unreadable save file was moved to " + target.string() + ".unreadable-"));
    system->Data().WinStreak = 2;
    ASSERT_TRUE(system->SaveData());
    EXPECT_TRUE(fs::is_symlink(SaveFile()));
    EXPECT_EQ(Start()->Data().WinStreak, 2);
}

// The player sees what the save system reports, on top of every screen.
TEST_F(SaveSystemTest, TheApplicationShowsTheSaveNotice) {
    Engine::Logger log;
    WriteProgress(7);
    _storage->FailingReads = 1000;
    Game::Core::AppSettings settings;
    // These settings carry the shared storage, so the faults set by this test reach the save
    // system inside the application.
    settings.Save = Settings();
    Game::Core::App app(settings, log);
    // The notice stays hidden until Save is called, even though the reads are already set to fail.
    EXPECT_FALSE(app.SaveNotice().IsActiveSelf());
    app.Save();
    EXPECT_TRUE(app.SaveNotice().IsActiveSelf());
    EXPECT_EQ(app.SaveNotice().Text(), Game::SaveSystem::UnreadableNotice);

    // The second application finds no folder and no file, so its trouble is the failed first
    // write, which has a different text from the failed read.
    fs::remove_all(_dir);
    _storage->FailingReads = 0;
    _storage->DiskFull = true;
    Game::Core::App full(settings, log);
    full.Save();
    EXPECT_EQ(full.SaveNotice().Text(), Game::SaveSystem::WriteFailedNotice);
    _storage->DiskFull = false;
    // Losing focus saves again. Now that the disk has room the write succeeds, and the notice must
    // go away without a restart.
    full.OnApplicationFocus(false);
    EXPECT_FALSE(full.SaveNotice().IsActiveSelf());
}

// After a deletion the running system must not bring the file back, so the save on focus loss
// stops with an error. A second deletion only reports that there is nothing to delete.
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
    // The relative path is taken from the data folder, and the two missing folders on the way are
    // created. The serializer given here decides the format, so loading must be given the same
    // one.
    ASSERT_TRUE(system->SaveData<Game::SaveData>(rich, fs::path("nested") / "deeper" / "copy.json", &json));
    auto back = system->LoadData<Game::SaveData>(fs::path("nested") / "deeper" / "copy.json", &json);
    ASSERT_TRUE(back);
    EXPECT_EQ(Samples::Dump(*back), Samples::Dump(rich));
    // A missing file gives an empty result, which the caller has to check before using it.
    EXPECT_FALSE(system->LoadData<Game::SaveData>("missing.kvx"));
    // The save file's serializer is the default.
    ASSERT_TRUE(system->SaveData<Game::SaveData>(rich, "other.kvx"));
    EXPECT_EQ(Samples::Dump(*system->LoadData<Game::SaveData>("other.kvx")), Samples::Dump(rich));
    // Takes a full path, unlike the relative names above. The file itself stays, with a length of
    // 0.
    system->ClearFileContent(_dir / "other.kvx");
    EXPECT_EQ(fs::file_size(_dir / "other.kvx"), 0u);
}

} // namespace
