// Whole-file writes and reads on a real folder: writers that race on one target, flush failures that
// must close their descriptors and be reported, targets reached through symbolic links.
#include "game/meta/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and the means to look at what a write leaves behind:
// the bytes, the names in the folder and the open descriptors.
class AtomicFileTest : public ::testing::Test {
protected:
    // The folder is named after the running test and emptied first, so files of an earlier run
    // cannot appear in Names(). It is not removed afterwards.
    void SetUp() override {
        _dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / "atomic-file" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    // A file that cannot be opened reads as an empty string, so the race test counts a moment
    // without a target as torn.
    static std::string ReadAll(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    // Linux lists a process's open descriptors here. The listing uses a descriptor itself, but
    // does so on each call, so two counts still compare.
    static std::size_t OpenDescriptors() {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(_dir))
            out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path _dir;
};

// Each writer has its own temporary file, so the target is always one writer's whole file, never a
// mix of two or a truncated one.
TEST_F(AtomicFileTest, TwoWritersNeverShareATemporaryFile) {
    const fs::path target = _dir / "savedata.kvx";
    // The two texts differ in letter and in length, 262144 against 196608 bytes, so a mixed or cut
    // file equals neither.
    const std::string a(256 * 1024, 'a'), b(192 * 1024, 'b');
    // The target must exist before the reader starts, because an empty read counts as torn.
    ASSERT_EQ(Game::WriteFileAtomically(target, a), "");
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0}, torn{0};
    auto writer = [&](const std::string& bytes) {
        for (int i = 0; i < 200; ++i)
            if (!Game::WriteFileAtomically(target, bytes).empty())
                ++failures;
    };
    std::thread reader([&] {
        while (!stop) {
            const std::string seen = ReadAll(target);
            if (seen != a && seen != b)
                ++torn;
        }
    });
    // std::thread copies its arguments, so each writer works from its own copy of the bytes.
    std::thread first(writer, a), second(writer, b);
    // Both writers finish before stop is set, so the reader is looking through all 400 writes.
    first.join();
    second.join();
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    const std::string last = ReadAll(target);
    EXPECT_TRUE(last == a || last == b);
    // No temporary file may be left beside the target.
    EXPECT_EQ(Names(), std::vector<std::string>{"savedata.kvx"});
}

TEST_F(AtomicFileTest, AFailedFlushIsReportedAndClosesEveryDescriptor) {
    struct Case {
        const char* Name;
        int FailingCall; // 1: the temporary file's flush, 2: the folder's
        const char* Error;
        // Whether the target already holds the new bytes when the error comes back. A failed
        // folder flush is reported although the new file is in place.
        bool Replaced;
    };
    const Case cases[] = {
        {"file", 1, "cannot flush ", false},
        {"folder", 2, "cannot flush the folder ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path target = _dir / "savedata.kvx";
        // Puts the old text in place for each case, so "before" and "after" tell whether the
        // target was replaced.
        ASSERT_EQ(Game::WriteFileAtomically(target, "before"), "");
        int calls = 0;
        Game::AtomicWriteOptions options;
        // Takes the place of the real flush. It counts the calls and fails the chosen one as the
        // system call would, with -1 and errno set.
        options.Sync = [&](int) {
            if (++calls == c.FailingCall) {
                errno = EIO;
                return -1;
            }
            return 0;
        };
        // Counted after the first write, so only the failing write can change the number.
        const std::size_t open = OpenDescriptors();
        const std::string error = Game::WriteFileAtomically(target, "after", options);
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
        EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
        EXPECT_EQ(OpenDescriptors(), open);
        EXPECT_EQ(ReadAll(target), c.Replaced ? "after" : "before");
        EXPECT_EQ(Names(), std::vector<std::string>{"savedata.kvx"});
    }
}

TEST_F(AtomicFileTest, ALinkedTargetIsReplacedAndTheLinksStay) {
    fs::create_directories(_dir / "real");
    // savedata.kvx -> hop -> real/file.kvx, relative links both.
    fs::create_symlink("hop", _dir / "savedata.kvx");
    // A relative link is followed from the folder it lies in. The file itself does not exist yet,
    // so the first write has to create it through both links.
    fs::create_symlink(fs::path("real") / "file.kvx", _dir / "hop");
    EXPECT_EQ(Game::ResolveLinks(_dir / "savedata.kvx"), _dir / "real" / "file.kvx");
    // The first pass creates the file and the second replaces it. The links must survive both.
    for (const char* bytes : {"first, through a dangling link", "second"}) {
        ASSERT_EQ(Game::WriteFileAtomically(_dir / "savedata.kvx", bytes), "");
        EXPECT_TRUE(fs::is_symlink(_dir / "savedata.kvx"));
        EXPECT_TRUE(fs::is_symlink(_dir / "hop"));
        EXPECT_EQ(ReadAll(_dir / "real" / "file.kvx"), bytes);
    }
    // The listing does not go into "real", so it shows that no temporary file stays beside the
    // links.
    EXPECT_EQ(Names(), (std::vector<std::string>{"hop", "real", "savedata.kvx"}));
}

TEST_F(AtomicFileTest, AReadHasTheWholeFileOrSaysWhyNot) {
    const std::string bytes(300 * 1024, 'x');
    ASSERT_EQ(Game::WriteFileAtomically(_dir / "whole", bytes), "");
    const auto whole = Game::ReadWholeFile(_dir / "whole");
    EXPECT_EQ(whole.State, Game::FileReadResult::Status::Read);
    EXPECT_EQ(whole.Bytes, bytes);

    // A file that is not there has its own state, apart from one that exists but cannot be read.
    EXPECT_EQ(Game::ReadWholeFile(_dir / "missing").State, Game::FileReadResult::Status::Missing);

    fs::create_directories(_dir / "folder");
    const auto folder = Game::ReadWholeFile(_dir / "folder");
    EXPECT_EQ(folder.State, Game::FileReadResult::Status::Failed);
    // Reading a folder as a file fails with this code on Linux, which gives a read error without
    // changing permissions.
    EXPECT_EQ(folder.Errno, EISDIR);
    EXPECT_EQ(folder.Error, "cannot read " + (_dir / "folder").string() + ": Is a directory");
    EXPECT_TRUE(folder.Bytes.empty());
}

} // namespace
