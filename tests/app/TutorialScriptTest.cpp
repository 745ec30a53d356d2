// The shipped tutorial script (scripts/shots/tutorial.json) as a new player's first battle and the
// menu after it: it taps and drags only where the tutorial's hints point (besides the menu's play
// button, one tap beside a hint and the results' and popups' buttons), and ends with every lesson
// done and the merged tower standing.
#include "ScriptRunFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

class TutorialScript : public AppTests::ScriptRunFixture {};

TEST_F(TutorialScript, FollowingOnlyTheHintsCompletesTheBattleAndMenuTutorials) {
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
    // Then the match's end, the menu and its lessons, also by their hints alone.
    const nlohmann::json menu = Dump("tutorial-menu-done");
    ASSERT_TRUE(menu.contains("tutorial")) << menu.dump();
    const auto completed = menu["tutorial"]["completed"].get<std::vector<std::string>>();
    for (const std::string id :
         {"battle_life_lost", "menu_upgrade_card", "menu_back_to_lobby", "menu_profile"})
        EXPECT_NE(std::find(completed.begin(), completed.end(), id), completed.end()) << id;
}

TEST_F(TutorialScript, AHintStepWithoutAHintStopsTheRunAndSaysWhere) {
    std::string errors;
    EXPECT_EQ(Run(R"([{"until": "canvas:MainMenuCanvas", "timeout": 20}, {"tap": "hint"}])", errors), 2);
    EXPECT_NE(errors.find("/1: no tutorial hint to tap on screen"), std::string::npos) << errors;
}

} // namespace
