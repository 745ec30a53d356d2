// `--log debug` reaches the matches that `demo` and `sim` play: the bot's lines and the rules' other
// debug lines show on standard error, and without the flag none does.
#include "tools/Cli.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes the arguments by value because argv needs writable char pointers: they point into this
// function's own strings, which live until RunCli returns.
int RunArgs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    return Tools::RunCli(static_cast<int>(argv.size()), argv.data());
}

struct Logged {
    int Code = 0;
    std::vector<std::string> Lines;
};

// Runs one command with both streams captured and keeps the exit code and the lines of standard
// error. Both captures must be ended even though standard output is thrown away: googletest allows
// one capture per stream at a time, and the test calls this twice per case.
Logged RunLogged(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Logged run;
    run.Code = RunArgs(args);
    std::istringstream err(testing::internal::GetCapturedStderr());
    testing::internal::GetCapturedStdout();
    for (std::string line; std::getline(err, line);)
        run.Lines.push_back(line);
    return run;
}

struct LogCase {
    const char* Name;
    std::vector<std::string> Command;
};

TEST(DebugLog, DemoAndSimPassTheCommandLinesLoggerToTheirMatches) {
    // regex_match needs the whole line to fit, so a bot line with other text, or with more after
    // it, is not counted as a deck copy.
    const std::regex botLine("^debug: [0-9]+\\.[0-9]: Бот: скопировал колоду игрока$");
    const LogCase cases[] = {
        {"demo", {"demo", "--seed", "3"}},
        {"sim", {"sim", "--matches", "2", "--jobs", "2", "--seed", "3"}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> debug{"crownline", "--log", "debug"};
        // The log flag goes before the command name, giving for example "crownline --log debug
        // demo --seed 3".
        debug.insert(debug.end(), c.Command.begin(), c.Command.end());
        const Logged withDebug = RunLogged(debug);
        ASSERT_EQ(withDebug.Code, 0);
        int botCopies = 0, otherDebug = 0;
        for (const std::string& line : withDebug.Lines) {
            botCopies += std::regex_match(line, botLine) ? 1 : 0;
            // The two conditions are joined before the ?: picks 1 or 0, so a line counts when it
            // starts with "debug: " and does not contain the bot's prefix.
            otherDebug += line.rfind("debug: ", 0) == 0 && line.find("Бот:") == std::string::npos ? 1 : 0;
        }
        // One deck copy per match the command plays.
        EXPECT_EQ(botCopies, c.Command.front() == "sim" ? 2 : 1);
        EXPECT_GT(otherDebug, 0) << "the rules' own debug lines come along";

        std::vector<std::string> info{"crownline"};
        info.insert(info.end(), c.Command.begin(), c.Command.end());
        const Logged plain = RunLogged(info);
        ASSERT_EQ(plain.Code, 0);
        // rfind with position 0 can match at the line's start only, so 0 means a debug line and
        // anything else means another line.
        for (const std::string& line : plain.Lines)
            EXPECT_NE(line.rfind("debug: ", 0), 0u) << line;
    }
}

} // namespace
