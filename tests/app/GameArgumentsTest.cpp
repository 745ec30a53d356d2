/*
 * Checks how the game's command line is read, by giving argument lists to App::ParseGameArguments
 * and comparing what comes back. Each test goes through Parse, which collects the filled options,
 * the exit code and the texts written to the two streams in one Parsed value. The tests cover
 * accepted flags, the two names of the data folder, refused arguments and the version text.
 */
#include "app/GameArguments.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    App::GameOptions Options;
    // Empty when the arguments were accepted and the run may go on. Otherwise it is the code to
    // exit with: 0 after --help or --version, 2 after a refusal.
    std::optional<int> Exit;
    std::string Out, Errors;
};

Parsed Parse(std::vector<const char*> args) {
    // By convention argv starts with the program's name, so the tests list only what follows it.
    // The insertion may move the vector's storage, so data() is taken afterwards.
    args.insert(args.begin(), "crownline-game");
    Parsed p;
    std::ostringstream out, errors;
    p.Exit = App::ParseGameArguments(static_cast<int>(args.size()), args.data(), p.Options, out, errors);
    p.Out = out.str();
    p.Errors = errors.str();
    return p;
}

TEST(GameArgumentsTest, AScriptGoesThroughTheScenesUnlessToldToStartInTheBattle) {
    const Parsed scripted = Parse({"--script", "run.json", "--video", "dummy"});
    ASSERT_FALSE(scripted.Exit);
    EXPECT_TRUE(scripted.Options.Scenes);
    EXPECT_EQ(scripted.Options.Script, "run.json");
    // Neither flag: the default follows where the run starts.
    EXPECT_EQ(scripted.Options.Autoplay, -1);

    const Parsed battle = Parse({"--script", "run.json", "--no-scenes", "--no-autoplay"});
    ASSERT_FALSE(battle.Exit);
    EXPECT_FALSE(battle.Options.Scenes);
    EXPECT_EQ(battle.Options.Autoplay, 0);
    // Autoplay has three values: -1 with neither flag, 0 after --no-autoplay and 1 after --demo.
    EXPECT_EQ(Parse({"--demo"}).Options.Autoplay, 1);
    EXPECT_EQ(Parse({"--renderer", "software"}).Options.RendererKind, "software");
    EXPECT_EQ(battle.Options.RendererKind, "");
}

TEST(GameArgumentsTest, TheDataFolderHasTheToolsNameAndTheOldOneAsAnAlias) {
    for (const char* name : {"--data-dir", "--data"}) {
        const Parsed p = Parse({name, "/tmp/saves", "--seed", "27", "--size", "1920", "1080"});
        ASSERT_FALSE(p.Exit) << name << ": " << p.Errors;
        EXPECT_EQ(p.Options.Data, "/tmp/saves") << name;
        EXPECT_EQ(p.Options.Seed, 27u);
        EXPECT_EQ(p.Options.Width, 1920);
        EXPECT_EQ(p.Options.Height, 1080);
    }
    const Parsed help = Parse({"--help"});
    // An empty optional does not equal 0, so this also fails if the parser would let the run go
    // on.
    EXPECT_EQ(help.Exit, 0);
    EXPECT_NE(help.Out.find("--data-dir"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("--no-scenes"), std::string::npos) << help.Out;
}

TEST(GameArgumentsTest, ArgumentsItCannotTakeExitWithTwoAndSayWhich) {
    struct Case {
        std::vector<const char*> Args;
        // The flag the error text must name, which also labels a failing case.
        const char* Message;
    };
    const Case cases[] = {
        {{"--size", "0", "960"}, "--size"},
        {{"--size", "540"}, "--size"},
        {{"--video", "x11"}, "--video"},
        {{"--renderer", "opengl"}, "--renderer"},
        {{"--seed", "many"}, "--seed"},
        // Scripts go through the scenes by default: the old switch for it is gone.
        {{"--scenes"}, "--scenes"},
        {{"--data-dir"}, "--data-dir"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.Args);
        EXPECT_EQ(p.Exit, 2) << c.Message;
        EXPECT_NE(p.Errors.find(c.Message), std::string::npos) << p.Errors;
    }
}

// The window's title and --version show the version the build was given, not one of their own.
TEST(GameArgumentsTest, TheVersionShownIsTheProjectVersion) {
    std::ifstream in(std::string(CROWNLINE_SOURCE_DIR) + "/CMakeLists.txt");
    // Stream buffer iterators keep the whitespace, so the pattern sees the file as written. A file
    // that does not open gives an empty string, and the search below fails.
    const std::string cmake{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::smatch m;
    // The group takes digits and dots only: "VERSION 1.2.3 LANGUAGES" would give "1.2.3". The
    // match points into cmake, so that string must outlive m.
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(crownline VERSION ([0-9.]+))")));
    const Parsed p = Parse({"--version"});
    EXPECT_EQ(p.Exit, 0);
    EXPECT_EQ(p.Out, "Crownline " + m[1].str() + "\n");
}

} // namespace
