// The replay file: what a recording writes reads back the same, and a malformed file fails with the
// file and the JSON path of the first bad field.
#include "app/Replay.h"

#include "game/meta/SaveJSONSerializer.h"

#include <gtest/gtest.h>

namespace {

// Checks the replay format in both directions from one sound sample. Sample builds a replay in
// memory; the round-trip test writes it to JSON text, parses that and compares the fields. The
// parameterized test damages one spot of the same JSON per case and expects no value and an error
// that starts with the file name and the path. The cases index into the sample's inputs, so
// reordering those changes what the cases break.
App::Replay Sample() {
    App::Replay r;
    r.Seed = 18446744073709551557ull; // above 2^63: seeds use the whole 64 bits
    r.Level = 3;
    r.Demo = true;
    r.DemoSeed = 42;
    auto save = std::make_shared<Game::SaveData>();
    save->LastPlayedLevelIndex = 3;
    save->WinStreak = 2;
    r.Save = save;
    // Frames may repeat but not go back: two inputs share frame 13. Cases below rely on places
    // here: index 1 follows frame 12, so frame 2 there is too early, and index 2 is the key press.
    r.Inputs = {{12, App::ReplayInputKind::Down, 0, {126.5f, 330.0f}, {}},
                {13, App::ReplayInputKind::Move, 0, {200.0f, 600.25f}, {}},
                {13, App::ReplayInputKind::Key, 0, {}, "Space"},
                {20, App::ReplayInputKind::Up, -1, {430.0f, 900.0f}, {}},
                {21, App::ReplayInputKind::Cancel, 3, {1.0f, 2.0f}, {}}};
    // Has to stay above the last input's frame, 21; the case that lowers it to 5 is rejected.
    r.Frames = 400;
    r.End = {{"result", "Win"}, {"wave", 5}};
    return r;
}

TEST(ReplayTest, WhatIsWrittenReadsBackTheSame) {
    const App::Replay r = Sample();
    const auto loaded = App::ParseReplay(App::ReplayToJson(r).dump(), "r.json");
    // An assertion that stops the test, since the value is dereferenced next.
    ASSERT_TRUE(loaded.Value) << loaded.Error;
    const App::Replay& back = *loaded.Value;
    EXPECT_EQ(back.Seed, r.Seed);
    EXPECT_EQ(back.Level, 3);
    EXPECT_TRUE(back.Demo);
    EXPECT_EQ(back.DemoSeed, 42u);
    EXPECT_EQ(back.Inputs, r.Inputs);
    EXPECT_EQ(back.Frames, 400);
    EXPECT_EQ(back.End, r.End);
    ASSERT_TRUE(back.Save);
    // Compared as JSON because the parsed save is a separate object, so comparing the pointers
    // would fail.
    EXPECT_EQ(Game::SaveDataToJson(*back.Save), Game::SaveDataToJson(*r.Save));
}

struct BadReplay {
    const char* Name;
    // Applied to a sound replay's JSON.
    void (*Break)(nlohmann::json&);
    // Only the start of the expected message; entries ending in a colon leave the reason's wording
    // open.
    const char* Error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BadReplay& c, std::ostream* os) {
    *os << c.Name;
}

const BadReplay BadReplays[] = {
    {"NoSeed", [](nlohmann::json& j) { j.erase("seed"); }, "r.json: /seed: missing"},
    {"NegativeSeed", [](nlohmann::json& j) { j["seed"] = -1; }, "r.json: /seed: expected a whole number"},
    {"WrongVersion", [](nlohmann::json& j) { j["version"] = 7; }, "r.json: /version: expected 1"},
    {"UnknownField", [](nlohmann::json& j) { j["cheat"] = true; }, "r.json: /cheat: unknown field"},
    {"InputsNotAList", [](nlohmann::json& j) { j["inputs"] = 3; }, "r.json: /inputs: expected an array"},
    {"FrameNotANumber", [](nlohmann::json& j) { j["inputs"][1]["frame"] = "soon"; },
     "r.json: /inputs/1/frame: expected a whole number"},
    {"FramesGoBack", [](nlohmann::json& j) { j["inputs"][1]["frame"] = 2; },
     "r.json: /inputs/1/frame: earlier than the input before it"},
    {"UnknownTouch", [](nlohmann::json& j) { j["inputs"][0]["touch"] = "poke"; }, "r.json: /inputs/0/touch:"},
    {"PositionNotAPair", [](nlohmann::json& j) { j["inputs"][0]["at"] = {1}; }, "r.json: /inputs/0/at:"},
    {"FingerOutOfRange", [](nlohmann::json& j) { j["inputs"][0]["finger"] = 1000; },
     "r.json: /inputs/0/finger:"},
    {"UnknownKey", [](nlohmann::json& j) { j["inputs"][2]["key"] = "F13"; }, "r.json: /inputs/2/key:"},
    {"InputsPastTheEnd", [](nlohmann::json& j) { j["frames"] = 5; }, "r.json: /frames: fewer than"},
    {"SaveOfTheWrongShape", [](nlohmann::json& j) { j["save"]["WinStreak"] = "many"; },
     "r.json: /save/WinStreak: expected an integer"},
    {"SaveMissing", [](nlohmann::json& j) { j.erase("save"); }, "r.json: /save: missing"},
};

class BadReplayTest : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplayTest, FailsNamingTheFileAndTheField) {
    // Built afresh for each case, so one case's damage can't reach another.
    nlohmann::json j = App::ReplayToJson(Sample());
    GetParam().Break(j);
    const auto loaded = App::ParseReplay(j.dump(), "r.json");
    EXPECT_FALSE(loaded.Value);
    // Searching backwards from position 0 can match only there, so this means "starts with".
    EXPECT_EQ(loaded.Error.rfind(GetParam().Error, 0), 0u) << loaded.Error;
}

// The names become part of the test names, so they must be unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Replay, BadReplayTest, ::testing::ValuesIn(BadReplays),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(ReplayTest, TextThatIsNotJsonFailsNamingTheFile) {
    const auto loaded = App::ParseReplay("{\"seed\": ", "r.json");
    EXPECT_FALSE(loaded.Value);
    EXPECT_EQ(loaded.Error.rfind("r.json: /: invalid JSON: parse error at line 1", 0), 0u) << loaded.Error;
}

} // namespace
