// The replay file: what a recording writes reads back the same; a malformed file fails with the file
// and the JSON path of the first bad field; a file of another format or of other content is refused.
#include "game/match/Replay.h"

#include "game/meta/SaveJSONSerializer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Game::PlayerAction;

// A sound replay that the tests below write, read back or damage in one place. The broken cases
// count on its order of actions, so moving an entry changes what indices such as /actions/5 point
// at.
Game::Replay Sample() {
    Game::Replay r;
    r.Seed = 18446744073709551557ull; // above 2^63: seeds use the whole 64 bits
    r.Level = 3;
    r.Demo = true;
    // The tests pass this same string to ParseReplay as the content in use, so the content check
    // lets an undamaged sample through.
    r.Content = "0123456789abcdef";
    // Filled in through this pointer before it is handed to the replay.
    auto save = std::make_shared<Game::SaveData>();
    save->LastPlayedLevelIndex = 3;
    save->WinStreak = 2;
    r.Save = save;
    // Every kind of action once, with and without a battle step.
    r.Actions = {{12, -1, PlayerAction::PlaceCard(0, 2)},
                 {13, -1, PlayerAction::SellCard(4, 1)},
                 {13, 0, PlayerAction::Reroll()},
                 {13, 3, PlayerAction::SetSpeed(4)},
                 {20, -1, PlayerAction::Fight()},
                 {30, 1, PlayerAction::TakeUpgrade(2)},
                 {31, -1, PlayerAction::NewOffer()},
                 {40, 0, PlayerAction::FireSkill(Game::SkillTypes::GrowingHead)},
                 {41, -1, PlayerAction::Pause()},
                 {42, -1, PlayerAction::Resume()}};
    // Must not be less than the frame of the last action, which is 42; the case with 5 frames is
    // refused for that.
    r.Frames = 400;
    r.End = {{"result", "Win"}, {"wave", 5}};
    return r;
}

// Skill is compared only for FireSkill. The other fields are compared for every kind, so a field
// that a kind does not use must also come back with its starting value.
bool SameAction(const PlayerAction& a, const PlayerAction& b) {
    return a.Kind == b.Kind && a.ShopSlot == b.ShopSlot && a.BoardSlot == b.BoardSlot && a.Card == b.Card &&
           (a.Kind != Game::PlayerActionKind::FireSkill || a.Skill == b.Skill) && a.Speed == b.Speed;
}

TEST(ReplayTest, WhatIsWrittenReadsBackTheSame) {
    const Game::Replay r = Sample();
    // Goes through text and not just the JSON object, so number formatting and parsing are
    // covered, the large seed above all.
    const auto loaded = Game::ParseReplay(Game::ReplayToJson(r).dump(), "r.json", r.Content);
    ASSERT_TRUE(loaded.Value) << loaded.Error;
    const Game::Replay& back = *loaded.Value;
    EXPECT_EQ(back.Seed, r.Seed);
    EXPECT_EQ(back.Level, 3);
    EXPECT_TRUE(back.Demo);
    EXPECT_EQ(back.Content, r.Content);
    // The sizes have to match before the loop indexes both lists.
    ASSERT_EQ(back.Actions.size(), r.Actions.size());
    for (std::size_t i = 0; i < r.Actions.size(); ++i) {
        EXPECT_EQ(back.Actions[i].Frame, r.Actions[i].Frame) << i;
        EXPECT_EQ(back.Actions[i].Step, r.Actions[i].Step) << i;
        EXPECT_TRUE(SameAction(back.Actions[i].Action, r.Actions[i].Action)) << i;
    }
    EXPECT_EQ(back.Frames, 400);
    EXPECT_EQ(back.End, r.End);
    ASSERT_TRUE(back.Save);
    // The saves are compared in their JSON form, which covers exactly the fields that the
    // serializer writes.
    EXPECT_EQ(Game::SaveDataToJson(*back.Save), Game::SaveDataToJson(*r.Save));
}

// One way to damage a replay and the start of the error it must give. Break is a plain function
// pointer, so its lambdas can capture nothing.
struct BadReplay {
    const char* Name;
    // Applied to a sound replay's JSON.
    void (*Break)(nlohmann::json&);
    // Only the beginning of the message, so an entry may stop early, as "/frames: fewer than"
    // does.
    const char* Error;
};

// gtest finds this by the argument's type and prints the case's name instead of its raw bytes.
void PrintTo(const BadReplay& c, std::ostream* os) {
    *os << c.Name;
}

// Each entry starts from an undamaged sample. Where an entry changes several fields, the expected
// error also fixes which of them is reported first.
const BadReplay BadReplays[] = {
    // The format of the first version (touches and keys) is refused for its version alone.
    {"OlderFormat",
     [](nlohmann::json& j) {
         // The missing actions and the unknown inputs would be errors too, so the version has to
         // be judged before the other fields.
         j["version"] = 1;
         j.erase("actions");
         j["inputs"] = nlohmann::json::array();
     },
     "r.json: /version: recorded in format 1, this game plays format 2 only"},
    {"VersionNotANumber", [](nlohmann::json& j) { j["version"] = "2"; },
     "r.json: /version: expected the format version 2"},
    {"OtherContent", [](nlohmann::json& j) { j["content"] = "fedcba9876543210"; },
     "r.json: /content: recorded with other content"},
    {"NoContent", [](nlohmann::json& j) { j.erase("content"); }, "r.json: /content: missing"},
    {"NoSeed", [](nlohmann::json& j) { j.erase("seed"); }, "r.json: /seed: missing"},
    {"NegativeSeed", [](nlohmann::json& j) { j["seed"] = -1; }, "r.json: /seed: expected a whole number"},
    {"UnknownField", [](nlohmann::json& j) { j["cheat"] = true; }, "r.json: /cheat: unknown field"},
    {"ActionsNotAList", [](nlohmann::json& j) { j["actions"] = 3; }, "r.json: /actions: expected an array"},
    {"FrameNotANumber", [](nlohmann::json& j) { j["actions"][1]["frame"] = "soon"; },
     "r.json: /actions/1/frame: expected a whole number"},
    {"FramesGoBack", [](nlohmann::json& j) { j["actions"][1]["frame"] = 2; },
     "r.json: /actions/1/frame: earlier than the action before it"},
    {"StepsGoBack",
     [](nlohmann::json& j) {
         // Actions 2 and 3 share frame 13 with steps 0 and 3. They become steps 2 and 0, so the
         // order goes back within one frame. The error still names the frame field.
         j["actions"][3]["step"] = 0;
         j["actions"][2]["step"] = 2;
     },
     "r.json: /actions/3/frame: earlier than the action before it"},
    {"UnknownAct", [](nlohmann::json& j) { j["actions"][0]["act"] = "poke"; },
     "r.json: /actions/0/act: expected"},
    // A position instead of the slots: actions carry indices only.
    {"PositionNotSlots",
     [](nlohmann::json& j) {
         // The action now lacks a field and has a strange one. The strange one is what must be
         // reported.
         j["actions"][0].erase("board");
         j["actions"][0]["at"] = {430, 900};
     },
     "r.json: /actions/0/at: unknown field"},
    {"NoBoardSlot", [](nlohmann::json& j) { j["actions"][0].erase("board"); },
     "r.json: /actions/0/board: missing"},
    {"NegativeCard", [](nlohmann::json& j) { j["actions"][5]["card"] = -1; },
     "r.json: /actions/5/card: expected a whole number"},
    {"UnknownSkill", [](nlohmann::json& j) { j["actions"][7]["skill"] = "Meteor"; },
     "r.json: /actions/7/skill: expected a skill type name"},
    {"ActionsPastTheEnd", [](nlohmann::json& j) { j["frames"] = 5; }, "r.json: /frames: fewer than"},
    {"SaveOfTheWrongShape", [](nlohmann::json& j) { j["save"]["WinStreak"] = "many"; },
     "r.json: /save/WinStreak: expected an integer"},
    {"SaveMissing", [](nlohmann::json& j) { j.erase("save"); }, "r.json: /save: missing"},
};

class BadReplayTest : public ::testing::TestWithParam<BadReplay> {};

// Runs once for each entry of BadReplays.
TEST_P(BadReplayTest, FailsNamingTheFileAndTheField) {
    // Built anew for each case, so one case's damage cannot reach the next.
    nlohmann::json j = Game::ReplayToJson(Sample());
    GetParam().Break(j);
    // The sample's own content is given as the expected one, so only the cases that touch the
    // content field fail on it.
    const auto loaded = Game::ParseReplay(j.dump(), "r.json", Sample().Content);
    EXPECT_FALSE(loaded.Value);
    // rfind with position 0 looks only at the start of the string, which makes this a "starts
    // with" check.
    EXPECT_EQ(loaded.Error.rfind(GetParam().Error, 0), 0u) << loaded.Error;
}

// The case's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Replay, BadReplayTest, ::testing::ValuesIn(BadReplays),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(ReplayTest, TextThatIsNotJsonFailsNamingTheFile) {
    const auto loaded = Game::ParseReplay("{\"seed\": ", "r.json");
    EXPECT_FALSE(loaded.Value);
    // Text that cannot be parsed has no field to name, so the path is the root. The comparison
    // stops before the parser's own wording.
    EXPECT_EQ(loaded.Error.rfind("r.json: /: invalid JSON: parse error at line 1", 0), 0u) << loaded.Error;
}

// The fingerprint follows every byte of every content file and nothing else in the folder.
TEST(ReplayTest, TheContentFingerprintChangesWithAnyContentFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("crownline_fingerprint_" + std::to_string(::getpid()));
    // Clears what a broken-off run with the same process id may have left, as a stray JSON file
    // would change the fingerprint.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next fingerprint is taken.
    const auto put = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    put("towers.json", "{\"a\": 1}");
    put("levels.json", "{\"b\": 2}");
    const std::string first = Game::ContentFingerprint(dir);
    EXPECT_EQ(first.size(), 16u);
    // A second look at unchanged files must give the same value, or the comparisons below would
    // prove nothing.
    EXPECT_EQ(Game::ContentFingerprint(dir), first);
    put("README.md", "notes");
    EXPECT_EQ(Game::ContentFingerprint(dir), first) << "only the JSON files are content";
    put("levels.json", "{\"b\": 3}");
    // The edit turns 2 into 3 and keeps the file's length, so the size alone could not show it.
    const std::string edited = Game::ContentFingerprint(dir);
    EXPECT_NE(edited, first);
    // The same bytes under another name are other content.
    fs::rename(dir / "levels.json", dir / "levels2.json");
    EXPECT_NE(Game::ContentFingerprint(dir), edited);
    fs::remove_all(dir);
}

} // namespace
