#include "app/platform/SdlUrl.h"
#include "game/platform/EmailHelper.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The system's link handler on Linux is xdg-open, found on the PATH: a stand-in of ours there writes
// down what it was given and answers as it is told.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("crownline_open_url_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        const char* path = std::getenv("PATH");
        _path = path ? path : "";
        ::setenv("PATH", (_dir.string() + ":" + _path).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", _path.c_str(), 1);
        fs::remove_all(_dir);
    }
    void Handler(int exitCode) {
        const fs::path script = _dir / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (_dir / "given").string()
                              << "'\nexit " << exitCode << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string Given() const {
        std::ifstream in(_dir / "given");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path _dir;
    std::string _path;
};

TEST_F(OpenUrlTest, TheMailLinkReachesTheSystemHandlerWhole) {
    std::vector<std::string> lines;
    Engine::Logger log([&](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    // Quotes, a dollar and backquotes: nothing of the text may reach a shell unescaped.
    const std::string link = Game::Platform::MailtoLink("feedback@crownline.example", "Crownline feedback",
                                                        "It's great; 'quotes' & \"more\"\n$HOME `ls`");
    Handler(0);
    ASSERT_TRUE(App::OpenUrlWithSdl(link, log));
    // The handler runs on its own; give it a moment to write.
    for (int i = 0; i < 500 && Given().empty(); ++i)
        ::usleep(10000);
    EXPECT_EQ(Given(), link);
    EXPECT_TRUE(lines.empty());
}

} // namespace
