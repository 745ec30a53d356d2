// `crownline content check` on the shipped content and on a broken copy, through the command line.
#include "tools/Cli.h"
#include "tools/ContentCommands.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the command line with its standard streams captured.
struct CliRun {
    // Stays -1 until the check has run, so it cannot be mistaken for exit code 0 or 2.
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Rewinds first, since the check leaves the position at the end of what it wrote, and C requires a
// reposition between writing and reading one stream.
std::string Slurp(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}

// A null directory means the default content folder. The temporary files vanish when closed, so
// their text is copied out before that.
CliRun RunCheck(const fs::path* directory) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run;
    run.Code = Tools::RunContentCheck(directory ? *directory : Tools::DefaultContentDirectory(), out, err);
    run.Out = Slurp(out);
    run.Err = Slurp(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

// Takes the strings by value because argv needs writable pointers; they stay valid until the call
// returns.
int RunArgs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    return Tools::RunCli(static_cast<int>(argv.size()), argv.data());
}

TEST(ContentCheck, ShippedContentPassesWithAOneLineSummary) {
    const CliRun run = RunCheck(nullptr);
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(run.Out.starts_with("content OK: 20 towers, 20 cards, ")) << run.Out;
    // Exactly one newline means the summary is one complete line.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
    // Through the parsed command line, with and without the folder.
    EXPECT_EQ(RunArgs({"crownline", "content", "check"}), 0);
    EXPECT_EQ(
        RunArgs({"crownline", "content", "check", (fs::path(CROWNLINE_SOURCE_DIR) / "content").string()}), 0);
}

TEST(ContentCheck, BrokenCopyFailsWithEveryErrorAndExitCodeTwo) {
    // The process id keeps parallel runs apart, and the removal below clears leftovers from an
    // earlier run that had the same id.
    const fs::path dir = fs::temp_directory_path() / ("crownline_check_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(Tools::DefaultContentDirectory()))
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), dir / entry.path().filename());
    fs::remove(dir / "skills.json");
    {
        std::ifstream in(dir / "towers.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Finds the first match, which must belong to the first tower because the expected error
        // names index 0.
        const auto at = text.find("\"Rarity\": \"Default\"");
        ASSERT_NE(at, std::string::npos);
        // 19 is the length of the matched text, quotes included.
        text.replace(at, 19, "\"Rarity\": \"Legend\"");
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the check reads it.
        std::ofstream(dir / "towers.json") << text;
    }

    const CliRun run = RunCheck(&dir);
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Out, "");
    // Both faults come from one run, towers before skills, and the last line counts them.
    EXPECT_EQ(run.Err, "towers.json: /Towers/0/Rarity: unknown TowerRarityTypes name \"Legend\"\n"
                       "skills.json: /: cannot open the file\n"
                       "content check failed: 2 errors in " +
                           dir.string() + "\n");
    EXPECT_EQ(RunArgs({"crownline", "content", "check", dir.string()}), 2);
    // A folder that does not exist gives the same exit code as broken content.
    EXPECT_EQ(RunArgs({"crownline", "content", "check", (dir / "missing").string()}), 2);
    fs::remove_all(dir);
}

} // namespace
