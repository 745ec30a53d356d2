// Scripted runs through the scenes: the loader's splash, the main menu, the battle and back.
#include "SdlFixture.h"
#include "app/GameApp.h"

#include <SDL_image.h>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SceneRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("crownline_scenes_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    int Run(const std::string& script, std::string& errors) {
        std::ofstream(_dir / "script.json") << script;
        App::GameOptions o;
        o.Script = _dir / "script.json";
        o.Shots = _dir / "shots";
        o.Data = _dir / "data";
        o.Video = "dummy";
        o.Width = 540;
        o.Height = 960;
        o.Scenes = 1;
        o.Autoplay = 1;
        std::ostringstream err;
        const int code = App::RunGame(o, err);
        errors = err.str();
        return code;
    }
    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(_dir / "shots" / (name + ".json"));
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }
    // How much the brightness of a shot varies; a blank frame has none.
    double Deviation(const std::string& name) const {
        SDL_Surface* loaded = IMG_Load((_dir / "shots" / (name + ".png")).string().c_str());
        if (!loaded)
            return -1.0;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        double sum = 0, sum2 = 0;
        const int n = s->w * s->h;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const std::uint32_t p = static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
                const double l =
                    0.3 * AppTests::Red(p) + 0.59 * AppTests::Green(p) + 0.11 * AppTests::Blue(p);
                sum += l;
                sum2 += l * l;
            }
        SDL_FreeSurface(s);
        return std::sqrt(std::max(sum2 / n - (sum / n) * (sum / n), 0.0));
    }

    fs::path _dir;
};

// Play at the foot of the battle page, the pause menu's Menu button (logical layout, y up).
constexpr const char* PlayTap = "[540, 320]";
constexpr const char* PauseMenuTap = "[540, 710]";

TEST_F(SceneRunTest, LoaderToTheBattleThroughPauseAndBackToTheMenu) {
    const std::string script = std::string(R"([
        {"shot": "splash"}, {"dump": "splash"},
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3},
        {"shot": "menu"}, {"dump": "menu"},
        {"tap": )") + PlayTap + R"(},
        {"until": "scene:GameScene", "timeout": 10}, {"until": "state:MainState", "timeout": 10},
        {"wait": 8}, {"shot": "battle"}, {"dump": "battle"},
        {"key": "Escape"}, {"until": "state:PauseState", "timeout": 5}, {"dump": "paused"},
        {"key": "Escape"}, {"wait": 1}, {"dump": "resumed"},
        {"key": "Escape"}, {"until": "state:PauseState", "timeout": 5}, {"wait": 1},
        {"tap": )" + PauseMenuTap +
                               R"(},
        {"until": "scene:MainMenu", "timeout": 10}, {"until": "canvas:MainMenuCanvas", "timeout": 10},
        {"wait": 1}, {"shot": "back"}, {"dump": "back"}
    ])";
    std::string errors;
    ASSERT_EQ(Run(script, errors), 0) << errors;

    EXPECT_EQ(Dump("splash")["scene"], "_Loader");
    EXPECT_EQ(Dump("menu")["state"], "BattleState");
    const auto battle = Dump("battle");
    EXPECT_EQ(battle["canvas"], "GameCanvas");
    // Eight seconds in, the auto-player has pressed fight.
    EXPECT_NE(battle["phase"], "Shop");
    EXPECT_EQ(Dump("paused")["scene"], "GameScene");
    EXPECT_NE(Dump("resumed")["state"], "PauseState");
    EXPECT_EQ(Dump("back")["scene"], "MainMenu");
    for (const char* shot : {"splash", "menu", "battle", "back"})
        EXPECT_GT(Deviation(shot), 10.0) << shot << " looks blank";
}

TEST_F(SceneRunTest, TheMatchPlaysItselfToItsResultAndContinueLeadsToTheMenu) {
    const std::string script = std::string(R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3}, {"tap": )") +
                               PlayTap + R"(},
        {"until": "phase:GameOver", "timeout": 1500}, {"wait": 3}, {"shot": "result"}, {"dump": "result"},
        {"tap": [540, 660]}, {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"dump": "back"}
    ])";
    std::string errors;
    ASSERT_EQ(Run(script, errors), 0) << errors;
    const std::string state = Dump("result")["state"];
    EXPECT_TRUE(state == "WinState" || state == "LoseState") << state;
    EXPECT_EQ(Dump("back")["scene"], "MainMenu");
    EXPECT_GT(Deviation("result"), 10.0);
}

TEST_F(SceneRunTest, ConditionsAreTheScenesNotTheBattle) {
    std::string errors;
    // The menu shows no battle canvas, so waiting for one times out with the step named.
    EXPECT_EQ(Run(R"([{"until": "canvas:MainMenuCanvas", "timeout": 10},
                      {"until": "state:MainState", "timeout": 1}])",
                  errors),
              2);
    EXPECT_NE(errors.find("/1: timed out after 1 s waiting for state:MainState"), std::string::npos)
        << errors;
}

} // namespace
