// Scripted runs through the scenes: the loader's splash, the main menu, the battle and back.
#include "ScriptRunFixture.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// The match plays itself (demonstration mode).
class SceneRunTest : public AppTests::ScriptRunFixture {
protected:
    int Run(const std::string& script, std::string& errors) {
        App::GameOptions o = Options();
        o.Autoplay = 1;
        return ScriptRunFixture::Run(script, errors, o);
    }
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
        {"tap": [540, 335]}, {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"dump": "back"}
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
