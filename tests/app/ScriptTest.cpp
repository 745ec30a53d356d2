/*
 * Feeds script texts to App::ParseScript and checks the two outcomes it can have: an empty Error
 * with the steps in order, or an Error with no steps. The second argument is only a label put in
 * front of messages and step locations, so these tests need no file on disk. Accepted scripts are
 * compared field by field, while refused ones run through tables of text and expected message. The
 * last test goes through App::LoadScript, with a path that cannot be read.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace {

// One step of each kind in a single script, to pin which field carries its data: a tap's point is
// in From, a drag's end in To, and the key name, the awaited condition and the dump's name are all
// in Text. Seconds holds a wait's length, a drag's duration or an until's timeout.
TEST(ScriptTest, ReadsEveryStepKind) {
    const auto r = App::ParseScript(R"({"steps": [
        {"wait": 0.5}, {"tap": [540, 240]}, {"drag": [[100, 200], [300, 900]], "seconds": 0.5},
        {"key": "Escape"}, {"until": "phase:Fight", "timeout": 3}, {"shot": "board-1"}, {"dump": "state_1.a"}]})",
                                    "s.json");
    ASSERT_EQ(r.Error, "");
    // Must be an ASSERT: the lines below index up to Steps[6], which would read past the end of a
    // shorter list.
    ASSERT_EQ(r.Steps.size(), 7u);
    EXPECT_EQ(r.Steps[0].Kind, App::StepKind::Wait);
    EXPECT_FLOAT_EQ(r.Steps[0].Seconds, 0.5f);
    EXPECT_EQ(r.Steps[1].From, (Engine::Vec2{540, 240}));
    EXPECT_EQ(r.Steps[2].Kind, App::StepKind::Drag);
    EXPECT_EQ(r.Steps[2].To, (Engine::Vec2{300, 900}));
    EXPECT_FLOAT_EQ(r.Steps[2].Seconds, 0.5f);
    EXPECT_EQ(r.Steps[3].Text, "Escape");
    EXPECT_EQ(r.Steps[4].Text, "phase:Fight");
    EXPECT_FLOAT_EQ(r.Steps[4].Seconds, 3.0f);
    EXPECT_EQ(r.Steps[5].Kind, App::StepKind::Shot);
    EXPECT_EQ(r.Steps[6].Text, "state_1.a");
    // Where is the label plus the step's JSON path, counted from zero, so the seventh step is
    // /steps/6. In a bare array the path has no /steps part, as the /0 and /1 messages of the next
    // test show.
    EXPECT_EQ(r.Steps[6].Where, "s.json: /steps/6");
    // A bare array of steps is a script too.
    EXPECT_EQ(App::ParseScript(R"([{"wait": 0}])", "a.json").Steps.size(), 1u);
}

TEST(ScriptTest, MalformedScriptsNameTheFieldAndFailWhole) {
    struct Case {
        const char* Text;
        const char* Error;
    };
    // The ranges are tested at their edges: a wait may be 0 but not -1 or 86401, while a timeout
    // must be above 0. 1e300 is valid JSON but too large for a float, so it is refused as a
    // position. A condition needs a known value as well as a known prefix: replay:over fails.
    const Case cases[] = {
        {"{", "s.json: /: invalid JSON: parse error at line 1, column 2"},
        {R"({"step": []})", "s.json: /step: unknown field"},
        {R"({})", "s.json: /steps: missing"},
        {R"({"steps": 3})", "s.json: /steps: expected an array of steps"},
        {R"([{"wait": 1}, 5])", "s.json: /1: expected a step object"},
        {R"([{"wait": -1}])", "s.json: /0/wait: expected seconds from 0 to 86400"},
        {R"([{"wait": 86401}])", "s.json: /0/wait: expected seconds from 0 to 86400"},
        {R"([{"until": "phase:Fight", "timeout": 1e6}])",
         "s.json: /0/timeout: expected seconds above 0 and at most 86400"},
        {R"([{"tap": [1e300, 2]}])", "s.json: /0/tap: expected a position [x, y]"},
        {R"([{"wait": "1"}])", "s.json: /0/wait: expected a number of seconds"},
        {R"([{"tap": [1]}])", "s.json: /0/tap: expected a position [x, y]"},
        {R"([{"tap": [1, 2], "wait": 1}])", "s.json: /0: one action per step"},
        {R"([{"jump": 1}])", "s.json: /0: no action"},
        {R"([{"tap": [1, 2], "seconds": 1}])", "s.json: /0/seconds: unknown field"},
        {R"([{"drag": [[1, 2]]}])", "s.json: /0/drag: expected [[x1, y1], [x2, y2]]"},
        {R"([{"drag": [[1, 2], [3]]}])", "s.json: /0/drag/1: expected a position [x, y]"},
        {R"([{"key": "F13"}])", "s.json: /0/key: expected a key name"},
        {R"([{"until": "phase:Fight"}])", "s.json: /0/timeout: missing"},
        {R"([{"until": "phase:Fight", "timeout": 0}])", "s.json: /0/timeout: expected seconds above 0"},
        {R"([{"until": "Fight", "timeout": 1}])", "s.json: /0/until: expected \"scene:NAME\""},
        {R"([{"until": "replay:over", "timeout": 1}])", "s.json: /0/until: expected \"scene:NAME\""},
        // Names become file names: never a path out of the shots folder.
        {R"({"steps": [{"shot": "../../etc/x"}]})", "s.json: /steps/0/shot: expected a plain name"},
        {R"([{"dump": "a/b"}])", "s.json: /0/dump: expected a plain name"},
        {R"([{"shot": ".."}])", "s.json: /0/shot: expected a plain name"},
        {R"([{"shot": ""}])", "s.json: /0/shot: expected a plain name"},
    };
    for (const Case& c : cases) {
        const auto r = App::ParseScript(c.Text, "s.json");
        // rfind from position 0 matches only at the start, so the expected text may stop early and
        // leave the rest of the message free to change. An empty Error gives npos and fails the
        // check.
        EXPECT_EQ(r.Error.rfind(c.Error, 0), 0u) << c.Text << " gave: " << r.Error;
        // Good steps before the bad one are dropped too: [{"wait": 1}, 5] fails at /1 and must not
        // return the wait.
        EXPECT_TRUE(r.Steps.empty()) << c.Text;
    }
}

TEST(ScriptTest, ASpelledOutDragKeepsTheFingerDownAcrossOtherSteps) {
    const auto r = App::ParseScript(R"([
        {"press": [128, 330]}, {"move": [400, 900], "seconds": 1.5}, {"wait": 1}, {"shot": "mid-drag"},
        {"move": [500, 900]}, {"release": true}, {"tap": [880, 95]}])",
                                    "s.json");
    ASSERT_EQ(r.Error, "");
    ASSERT_EQ(r.Steps.size(), 7u);
    EXPECT_EQ(r.Steps[0].Kind, App::StepKind::Press);
    EXPECT_EQ(r.Steps[0].From, (Engine::Vec2{128, 330}));
    EXPECT_EQ(r.Steps[1].Kind, App::StepKind::Move);
    EXPECT_EQ(r.Steps[1].To, (Engine::Vec2{400, 900}));
    EXPECT_FLOAT_EQ(r.Steps[1].Seconds, 1.5f);
    // This move gives no seconds, so it gets the default of 0.25.
    EXPECT_FLOAT_EQ(r.Steps[4].Seconds, 0.25f);
    EXPECT_EQ(r.Steps[5].Kind, App::StepKind::Release);

    struct Case {
        const char* Text;
        const char* Error;
    };
    // Whether a finger is down is followed from step to step while parsing, so a wrong order is
    // reported before anything runs. With press, release, release, the first release lifts the
    // finger and the second, at /2, is refused.
    const Case cases[] = {
        {R"([{"move": [1, 2]}])", "s.json: /0: no finger is down (press first)"},
        {R"([{"release": true}])", "s.json: /0: no finger is down (press first)"},
        {R"([{"press": [1, 2]}, {"release": true}, {"release": true}])",
         "s.json: /2: no finger is down (press first)"},
        {R"([{"press": [1, 2]}, {"press": [3, 4]}])", "s.json: /1: the finger is still down from a press"},
        {R"([{"press": [1, 2]}, {"wait": 1}, {"tap": [3, 4]}])",
         "s.json: /2: the finger is still down from a press"},
        {R"([{"press": [1, 2]}, {"drag": [[1, 2], [3, 4]]}])",
         "s.json: /1: the finger is still down from a press"},
        {R"([{"press": [1]}])", "s.json: /0/press: expected a position [x, y]"},
        {R"([{"press": [1, 2]}, {"move": [3, 4], "seconds": -1}])",
         "s.json: /1/seconds: expected seconds from 0 to 86400"},
        {R"([{"press": [1, 2]}, {"release": false}])", "s.json: /1/release: expected true"},
        {R"([{"press": [1, 2], "seconds": 1}])", "s.json: /0/seconds: unknown field"},
    };
    for (const Case& c : cases) {
        const auto bad = App::ParseScript(c.Text, "s.json");
        EXPECT_EQ(bad.Error.rfind(c.Error, 0), 0u) << c.Text << " gave: " << bad.Error;
        EXPECT_TRUE(bad.Steps.empty()) << c.Text;
    }
}

TEST(ScriptTest, AMissingFileIsNamed) {
    const auto r = App::LoadScript("/nonexistent/crownline/script.json");
    // Compared whole, unlike the tables above: the path itself takes the label's place and no JSON
    // path follows, as nothing was parsed.
    EXPECT_EQ(r.Error, "/nonexistent/crownline/script.json: cannot read the file");
}

} // namespace
