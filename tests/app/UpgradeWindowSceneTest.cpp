// The hero upgrade window in a scripted run through the scenes, nobody else playing: a tap beside the
// cards takes nothing, a tap where a card is drawn takes that card.
#include "ScriptRunFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class UpgradeWindowSceneTest : public AppTests::ScriptRunFixture {};

TEST_F(UpgradeWindowSceneTest, ATapWhereACardIsDrawnTakesThatCardAndTapsBesideOrPausedNothing) {
    std::string errors;
    // Menu, Play, three shop cards onto the board (the fight button wants a tower, and the offer differs
    // from run to run: a card may be an item that needs one), Fight, then the window:
    // a tap on the backdrop under the new-offer button, one on the first card while paused, then one
    // on the middle card.
    const int code = Run(R"({"steps": [
        {"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3}, {"tap": [540, 320]},
        {"until": "state:MainState", "timeout": 20}, {"wait": 1.5},
        {"drag": [[126, 330], [443, 1189]], "seconds": 0.6}, {"wait": 0.5},
        {"drag": [[332, 330], [440, 1050]], "seconds": 0.6}, {"wait": 0.5},
        {"drag": [[538, 330], [450, 890]], "seconds": 0.6}, {"wait": 0.5},
        {"tap": [880, 95]},
        {"until": "canvas:HeroUpgradeCanvas", "timeout": 10}, {"dump": "offer"},
        {"tap": [540, 480]}, {"wait": 0.2},
        {"key": "Escape"}, {"wait": 0.5}, {"tap": [190, 900]}, {"wait": 0.2}, {"dump": "paused"},
        {"key": "Escape"}, {"wait": 0.5}, {"dump": "beside"},
        {"tap": [540, 1080]}, {"wait": 0.1}, {"dump": "taken"},
        {"until": "phase:Fight", "timeout": 10}, {"dump": "fight"}]})",
                         errors);
    ASSERT_EQ(code, 0) << errors;

    const auto offer = Dump("offer")["heroUpgrades"];
    ASSERT_TRUE(offer["open"].get<bool>());
    ASSERT_EQ(offer["cards"].size(), 3u);
    EXPECT_EQ(offer["cards"][1]["at"], nlohmann::json::array({540, 1080}));
    EXPECT_TRUE(offer["owned"].empty());
    const std::string middle = offer["cards"][1]["key"];

    const auto paused = Dump("paused");
    EXPECT_EQ(paused["state"], "PauseState");
    EXPECT_FALSE(paused["heroUpgrades"]["open"].get<bool>());
    EXPECT_TRUE(paused["heroUpgrades"]["owned"].empty());
    const auto beside = Dump("beside")["heroUpgrades"];
    EXPECT_TRUE(beside["open"].get<bool>());
    EXPECT_TRUE(beside["owned"].empty());

    EXPECT_EQ(Dump("taken")["heroUpgrades"]["owned"], nlohmann::json({{middle, 1}}));
    const auto fight = Dump("fight");
    EXPECT_FALSE(fight["heroUpgrades"]["open"].get<bool>());
    EXPECT_EQ(fight["heroUpgrades"]["owned"], nlohmann::json({{middle, 1}}));
}

} // namespace
