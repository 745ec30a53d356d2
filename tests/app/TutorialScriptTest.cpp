// The shipped tutorial script (scripts/shots/tutorial.json) as a new player's whole first battle: it
// taps and drags only where the tutorial's hints point (besides the menu's play button and one tap
// beside a hint), and ends with every lesson of the battle done and the merged tower standing.
#include "ScriptRunFixture.h"

#include <fstream>
#include <sstream>

namespace {

class TutorialScript : public AppTests::ScriptRunFixture {};

TEST_F(TutorialScript, FollowingOnlyTheHintsCompletesTheFirstBattleTutorial) {
    PastTutorials = false;
    std::ifstream in(CROWNLINE_SOURCE_DIR "/scripts/shots/tutorial.json");
    std::stringstream script;
    script << in.rdbuf();
    std::string errors;
    App::GameOptions o = Options();
    o.Seed = 27;
    ASSERT_EQ(Run(script.str(), errors, o), 0) << errors;
    const nlohmann::json done = Dump("tutorial-done");
    ASSERT_TRUE(done.contains("tutorial")) << done.dump();
    EXPECT_EQ(done["tutorial"]["running"], "");
    const std::vector<std::string> lessons{
        "battle_build_towers",   "battle_tap_card",      "battle_card_info",
        "battle_drag_towers",    "battle_boost_towers",  "battle_tap_fight",
        "battle_choose_upgrade", "battle_drag_level_up", "battle_level_up"};
    EXPECT_EQ(done["tutorial"]["completed"].get<std::vector<std::string>>(), lessons);
    // The second lesson's two drops went onto the first tower: it stands a level up.
    EXPECT_EQ(done["match"]["board"]["player"][0]["level"], 1);
    EXPECT_EQ(done["match"]["wave"], 1);
}

TEST_F(TutorialScript, AHintStepWithoutAHintStopsTheRunAndSaysWhere) {
    std::string errors;
    EXPECT_EQ(Run(R"([{"until": "canvas:MainMenuCanvas", "timeout": 20}, {"tap": "hint"}])", errors), 2);
    EXPECT_NE(errors.find("/1: no tutorial hint to tap on screen"), std::string::npos) << errors;
}

} // namespace
