// `crownline play`: the game window beside the program gets the arguments exactly as given, through
// no shell; a missing window is one clear error.
#include "tools/PlayCommand.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PlayCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("crownline_play_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    fs::path _dir;
};

TEST_F(PlayCommandTest, AMissingGameWindowIsOneClearError) {
    std::ostringstream errors;
    EXPECT_EQ(Tools::RunPlay(_dir / "crownline", {"--demo"}, errors), 1);
    EXPECT_EQ(errors.str(), "crownline play: " + (_dir / "crownline-game").string() +
                                " is missing: build the game window (the crownline-game target) beside "
                                "crownline\n");
}

TEST_F(PlayCommandTest, TheWindowBesideGetsTheArgumentsAsGivenWithoutAShell) {
    // A stand-in window that writes out the arguments it received, one a line.
    const fs::path game = _dir / "crownline-game";
    std::ofstream(game) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname "
                           "\"$0\")/args.txt\"\n";
    fs::permissions(game, fs::perms::owner_all);
    const std::vector<std::string> args{"--replay", "my match; touch pwned", "$(touch pwned)", "*", ""};

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ostringstream errors;
        Tools::RunPlay(_dir / "crownline", args, errors);
        ::_exit(99); // reached only when the exec failed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(_dir / "args.txt");
    std::vector<std::string> received;
    for (std::string line; std::getline(in, line);)
        received.push_back(line);
    EXPECT_EQ(received, args);
    EXPECT_FALSE(fs::exists(_dir / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(PlayCommandTest, TheWindowIsLookedForBesideThisProgram) {
    EXPECT_EQ(Tools::GameExecutableBeside("/opt/crownline/bin/crownline"),
              "/opt/crownline/bin/crownline-game");
    // The test binary itself is found through the system, whatever argv[0] said.
    const fs::path self = Tools::ThisExecutable("no-such-name");
    EXPECT_TRUE(fs::exists(self));
    EXPECT_EQ(self.filename(), "tools_tests");
}

} // namespace
