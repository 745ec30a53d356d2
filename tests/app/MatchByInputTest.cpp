// Whole matches played by input alone: the script taps and drags at fixed layout positions through
// the menu and the battle, as a finger would, with the auto-player off. Nothing here calls into the
// game's models; the result is read back from the run's dumps and shots.
#include "ScriptRunFixture.h"

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Point {
    float X, Y;
};

// Where things are on the logical layout (1080 x 1920, origin bottom-left, y up). Read once from
// the shop screen's layout and the battle camera's projection of the player's board slots, and kept
// as numbers so that the scripts stay input alone. Adjust here when the layout moves.
namespace Layout {
constexpr Point PlayButton{540, 320};
constexpr Point FightButton{880, 95};
// The shop row, slot 0 to 4.
constexpr std::array<Point, 5> ShopCards{{{128, 330}, {334, 330}, {540, 330}, {746, 330}, {952, 330}}};
// The player's board slots, from the Royal tower down to the front slot (closed at the start).
constexpr std::array<Point, 6> BoardSlots{
    {{457, 1400}, {450, 1303}, {443, 1189}, {434, 1054}, {422, 891}, {409, 689}}};
// A dragged card settles this far above the finger.
constexpr float CardAboveFinger = 192;
} // namespace Layout

json At(Point p) {
    return json::array({p.X, p.Y});
}

// A script composed step by step.
class MatchScript {
public:
    MatchScript& Add(json step) {
        _steps.push_back(std::move(step));
        return *this;
    }
    // Menu -> Play -> the battle's first shop.
    MatchScript& EnterBattle() {
        Add({{"until", "canvas:MainMenuCanvas"}, {"timeout", 20}}).Add({{"wait", 3}});
        Add({{"tap", At(Layout::PlayButton)}}).Add({{"until", "state:MainState"}, {"timeout", 20}});
        return *this;
    }
    // Press a shop card, lift it, hold the finger where the card settles on the board slot, let go.
    // A card the purse does not cover stays put; one the slot does not take flies back.
    MatchScript& DragCard(int card, int slot) {
        const Point from = Layout::ShopCards[static_cast<std::size_t>(card)];
        const Point to = Layout::BoardSlots[static_cast<std::size_t>(slot)];
        Add({{"press", At(from)}}).Add({{"wait", 0.15}});
        Add({{"move", At({to.X, to.Y - Layout::CardAboveFinger})}, {"seconds", 0.1}}).Add({{"wait", 0.5}});
        Add({{"release", true}}).Add({{"wait", 0.25}});
        return *this;
    }
    // One shop round of a blind strategy: every card, dearest places last in the row first, onto the
    // first slot that takes it. Slots fill from the Royal tower down, so the occupied ones come first
    // and a card of a type already standing merges before it takes a free slot.
    MatchScript& BuyRound() {
        Add({{"until", "phase:Shop"}, {"timeout", 400}});
        // The shop's cards arrive one after another.
        Add({{"wait", 1.5}});
        for (int card = 4; card >= 0; --card)
            for (int slot = 0; slot < static_cast<int>(Layout::BoardSlots.size()); ++slot)
                DragCard(card, slot);
        return *this;
    }
    MatchScript& TapFight() { return Add({{"tap", At(Layout::FightButton)}}); }
    std::string Text() const { return _steps.dump(); }

private:
    json _steps = json::array();
};

class MatchByInputTest : public AppTests::ScriptRunFixture {
protected:
    int Run(const MatchScript& script, std::uint64_t seed, std::string& errors) {
        App::GameOptions o = Options();
        o.Seed = seed;
        return ScriptRunFixture::Run(script.Text(), errors, o);
    }
};

// A dump says what the screen says: at the shop the Fight button's label lies on the button, inside
// the layout, and the shop's cards show their names.
TEST_F(MatchByInputTest, AShopDumpListsTheTextsOnScreenWhereTheyAre) {
    MatchScript script;
    script.EnterBattle().Add({{"until", "phase:Shop"}, {"timeout", 20}}).Add({{"wait", 1.5}});
    script.Add({{"dump", "shop"}});
    std::string errors;
    ASSERT_EQ(Run(script, 1, errors), 0) << errors;
    const json texts = Dump("shop")["texts"];
    ASSERT_TRUE(texts.is_array());
    const json* fight = nullptr;
    int belowTheCards = 0;
    for (const json& t : texts) {
        const std::vector<float> r = t["rect"];
        ASSERT_EQ(r.size(), 4u) << t;
        if (t["text"] == "FIGHT")
            fight = &t;
        // The cards' names sit on the cards, above the price buttons.
        if (r[1] > 380 && r[1] < 450 && r[0] < Layout::ShopCards[4].X)
            ++belowTheCards;
    }
    ASSERT_NE(fight, nullptr) << texts;
    const std::vector<float> r = (*fight)["rect"];
    EXPECT_GE(r[0], 0.0f);
    EXPECT_GE(r[1], 0.0f);
    EXPECT_LE(r[0] + r[2], 1080.0f);
    EXPECT_LE(r[1] + r[3], 1920.0f);
    EXPECT_GT(r[2], 0.0f);
    EXPECT_GT(r[3], 0.0f);
    // Over the place a finger taps to fight.
    EXPECT_LT(r[0], Layout::FightButton.X);
    EXPECT_GT(r[0] + r[2], Layout::FightButton.X);
    EXPECT_LT(std::abs(r[1] + r[3] / 2 - Layout::FightButton.Y), 60.0f);
    EXPECT_GE(belowTheCards, 4) << texts;
}

// Found by trying seeds with the strategy above (a scripted run's clock, and so its match, follows the
// seed): the towers it buys hold level 1 with this one. scripts/shots/win.json plays the same
// strategy, so another seed can be tried with crownline-game --script scripts/shots/win.json --seed N.
constexpr std::uint64_t WinningSeed = 27;
constexpr int WavesOfLevel1 = 5;

TEST_F(MatchByInputTest, DraggingCardsOntoTheBoardAndTappingFightWinsTheLevel) {
    MatchScript script;
    script.EnterBattle();
    for (int round = 0; round < WavesOfLevel1; ++round) {
        script.BuyRound().TapFight().Add({{"wait", 0.5}}).Add({{"dump", "fight-" + std::to_string(round)}});
        // The upgrade window takes a card by itself when its timer runs out.
        script.Add({{"until", "phase:Fight"}, {"timeout", 200}});
    }
    // Should a wave be lost after all, the shop timer fights the rounds left on its own.
    script.Add({{"until", "phase:GameOver"}, {"timeout", 900}}).Add({{"wait", 2}});
    script.Add({{"shot", "result"}}).Add({{"dump", "result"}});

    std::string errors;
    ASSERT_EQ(Run(script, WinningSeed, errors), 0) << errors;
    // The fight button only answers once a tower stands: the first drags placed one.
    for (int round = 0; round < WavesOfLevel1; ++round)
        EXPECT_NE(Dump("fight-" + std::to_string(round))["phase"], "Shop") << "round " << round;
    const json result = Dump("result");
    EXPECT_EQ(result["phase"], "GameOver");
    EXPECT_EQ(result["state"], "WinState");
    EXPECT_GT(Deviation("result"), 10.0) << "the result looks blank";
}

TEST_F(MatchByInputTest, NeverPlacingATowerLosesTheLevel) {
    MatchScript script;
    script.EnterBattle().Add({{"until", "phase:Shop"}, {"timeout", 20}}).Add({{"wait", 1.5}});
    // With no tower on the board the fight button does not answer; the shop timer fights instead.
    script.TapFight().Add({{"wait", 1}}).Add({{"dump", "unready"}});
    script.Add({{"until", "phase:GameOver"}, {"timeout", 1500}}).Add({{"wait", 2}});
    script.Add({{"shot", "result"}}).Add({{"dump", "result"}});

    std::string errors;
    ASSERT_EQ(Run(script, WinningSeed, errors), 0) << errors;
    EXPECT_EQ(Dump("unready")["phase"], "Shop");
    const json result = Dump("result");
    EXPECT_EQ(result["phase"], "GameOver");
    EXPECT_EQ(result["state"], "LoseState");
    EXPECT_GT(Deviation("result"), 10.0) << "the result looks blank";
}

} // namespace
