// Replays through the window off screen and headless: a recorded match played again reaches the same
// board and result in both, whatever the window's shape; a malformed replay, one of an older format
// and one of other content stop with the file and the field; a playback leaves the data alone.
#include "PastTutorials.h"
#include "app/GameApp.h"
#include "tools/ReplayCommand.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("crownline_replay_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    App::GameOptions Options(int width = 270, int height = 480) const {
        App::GameOptions o;
        o.Data = _dir / "data";
        o.Video = "dummy";
        o.Width = width;
        o.Height = height;
        return o;
    }
    int Record(const std::string& script, bool demo, int width = 270, int height = 480) {
        std::ofstream(_dir / "script.json") << script;
        App::GameOptions o = Options(width, height);
        o.Script = _dir / "script.json";
        o.Shots = _dir / "recorded";
        o.Autoplay = demo ? 1 : -1;
        AppTests::WritePastTutorialsSave(o);
        std::ostringstream out, err;
        const int code = App::RunGame(o, out, err);
        _errors = err.str();
        return code;
    }
    int Play(const fs::path& replay, int width = 270, int height = 480) {
        App::GameOptions o = Options(width, height);
        o.Replay = replay;
        o.Shots = _dir / "played";
        std::ostringstream out, err;
        const int code = App::RunGame(o, out, err);
        _out = out.str();
        _errors = err.str();
        return code;
    }
    nlohmann::json Dump(const std::string& folder, const std::string& name) const {
        std::ifstream in(_dir / folder / (name + ".json"));
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }
    fs::path LastReplay() const { return _dir / "data" / "last_replay.json"; }
    // `crownline replay FILE`: no window at all.
    int PlayHeadless(const fs::path& replay) {
        std::ostringstream out, err;
        const int code = Tools::RunReplayCommand(replay, {}, out, err);
        _headlessOut = out.str();
        _errors = err.str();
        return code;
    }
    std::string _headlessOut;

    fs::path _dir;
    std::string _out, _errors;
};

// Into the shop, three cards dragged towards the board, the speed at x4, Space to fight, a while of
// the round; the replay then runs on its own to the recording's last frame.
constexpr const char* DragsAndAFight = R"([
    {"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3}, {"tap": [540, 320]},
    {"until": "state:MainState", "timeout": 20}, {"wait": 1.5},
    {"drag": [[126, 330], [430, 900]], "seconds": 0.5}, {"wait": 0.5},
    {"drag": [[332, 330], [440, 1100]], "seconds": 0.5}, {"wait": 0.5},
    {"drag": [[538, 330], [450, 1250]], "seconds": 0.5}, {"wait": 0.5},
    {"tap": [815, 1810]}, {"tap": [815, 1810]},
    {"key": "Space"}, {"wait": 3}, {"key": "1"}, {"wait": 4}, {"dump": "end"}
])";

TEST_F(ReplayRunTest, RecordedDragsAndAFightReplayToTheSameBoard) {
    ASSERT_EQ(Record(DragsAndAFight, false), 0) << _errors;
    const nlohmann::json recorded = Dump("recorded", "end");
    // The recording did what it meant to: a tower stands, the fight was pressed, at x4.
    ASSERT_NE(recorded["phase"], "Shop");
    EXPECT_EQ(recorded["speed"], 4);
    int towers = 0;
    for (const auto& t : recorded["match"]["board"]["player"])
        towers += !t.is_null();
    ASSERT_GE(towers, 1);
    ASSERT_TRUE(fs::exists(LastReplay()));

    const std::string replayText = Read(LastReplay());
    const std::string saveText = Read(_dir / "data" / "savedata.kvx");
    ASSERT_EQ(Play(LastReplay()), 0) << _errors;
    EXPECT_EQ(_out, "replay: stopped at wave 1 of 5 (the recording ended before the match did)\n");
    const nlohmann::json played = Dump("played", "replay");
    EXPECT_EQ(played["battleFrame"], recorded["battleFrame"]);
    EXPECT_EQ(played["match"], recorded["match"]);
    EXPECT_EQ(played["phase"], recorded["phase"]);
    EXPECT_EQ(played["speed"], 4);
    // A playback records nothing and saves nothing in the person's folder.
    EXPECT_EQ(Read(LastReplay()), replayText);
    EXPECT_EQ(Read(_dir / "data" / "savedata.kvx"), saveText);
    // The file holds the acts, not the fingers: the drops as slot indices, the speed and the fight.
    const auto replay = nlohmann::json::parse(replayText);
    std::vector<std::string> acts;
    for (const auto& a : replay["actions"]) {
        acts.push_back(a["act"]);
        EXPECT_FALSE(a.contains("at")) << a;
    }
    EXPECT_NE(std::find(acts.begin(), acts.end(), "place"), acts.end());
    EXPECT_NE(std::find(acts.begin(), acts.end(), "set speed"), acts.end());
    EXPECT_NE(std::find(acts.begin(), acts.end(), "fight"), acts.end());
    // Headless, the same match to the same end.
    ASSERT_EQ(PlayHeadless(LastReplay()), 0) << _errors;
    EXPECT_EQ(_headlessOut, _out);
}

// A match recorded in a portrait window plays back to the same board in a landscape one, where the
// side panels stand beside the board: the replay holds slots, not places on the screen.
TEST_F(ReplayRunTest, APortraitRecordingPlaysBackInALandscapeWindow) {
    ASSERT_EQ(Record(DragsAndAFight, false, 1080, 1920), 0) << _errors;
    const nlohmann::json recorded = Dump("recorded", "end");
    int towers = 0;
    for (const auto& t : recorded["match"]["board"]["player"])
        towers += !t.is_null();
    ASSERT_GE(towers, 1);
    ASSERT_EQ(Play(LastReplay(), 1920, 1080), 0) << _errors;
    const nlohmann::json played = Dump("played", "replay");
    EXPECT_EQ(played["match"], recorded["match"]);
    EXPECT_EQ(played["battleFrame"], recorded["battleFrame"]);
}

TEST_F(ReplayRunTest, ADemoMatchReplaysToItsResult) {
    ASSERT_EQ(Record(R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3}, {"tap": [540, 320]},
        {"until": "phase:GameOver", "timeout": 1500}, {"dump": "over"}
    ])",
                     true),
              0)
        << _errors;
    const nlohmann::json recorded = Dump("recorded", "over");
    const std::string result = recorded["match"]["result"];
    ASSERT_EQ(Play(LastReplay()), 0) << _errors;
    if (result == "Win")
        EXPECT_EQ(_out, "replay: Win after 5 waves\n");
    else
        EXPECT_EQ(_out.rfind("replay: Lose at wave ", 0), 0u) << _out;
    EXPECT_EQ(Dump("played", "replay")["match"], recorded["match"]);
    // The auto-player's acts are in the file: the headless playback runs no auto-player.
    EXPECT_GT(nlohmann::json::parse(Read(LastReplay()))["actions"].size(), 5u);
    ASSERT_EQ(PlayHeadless(LastReplay()), 0) << _errors;
    EXPECT_EQ(_headlessOut, _out);
}

// The same demonstration at x4 (the speed button tapped twice in the first shop) is the match played at
// x1, and its replay plays back to it.
TEST_F(ReplayRunTest, ADemoMatchAtX4IsTheMatchAtX1AndReplaysToIt) {
    const auto demo = [&](const std::string& speedTaps) {
        fs::remove_all(_dir / "data");
        const std::string script = R"([
            {"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3}, {"tap": [540, 320]},
            {"until": "state:MainState", "timeout": 20}, )" +
                                   speedTaps + R"(
            {"until": "phase:GameOver", "timeout": 1500}, {"dump": "over"}
        ])";
        EXPECT_EQ(Record(script, true), 0) << _errors;
        return Dump("recorded", "over");
    };
    const nlohmann::json atX1 = demo(R"({"wait": 1.5},)");
    const nlohmann::json atX4 = demo(R"({"wait": 1.5}, {"tap": [815, 1810]}, {"tap": [815, 1810]},)");
    ASSERT_FALSE(atX1["match"]["result"].is_null());
    EXPECT_EQ(atX1["speed"], 1);
    EXPECT_EQ(atX4["speed"], 4);
    EXPECT_EQ(atX4["match"], atX1["match"]);
    EXPECT_LT(atX4["battleFrame"].get<long>(), atX1["battleFrame"].get<long>()) << "sooner";
    ASSERT_EQ(Play(LastReplay()), 0) << _errors;
    EXPECT_EQ(Dump("played", "replay")["match"], atX1["match"]);
    EXPECT_EQ(Dump("played", "replay")["battleFrame"], atX4["battleFrame"]);
}

TEST_F(ReplayRunTest, APlaybackThatEndsOtherwiseIsReported) {
    ASSERT_EQ(Record(DragsAndAFight, false), 0) << _errors;
    auto replay = nlohmann::json::parse(Read(LastReplay()));
    replay["end"]["tokens"] = 999;
    std::ofstream(_dir / "changed.json") << replay.dump();
    // Neither success nor the internal failure 1 nor bad input: the README's 3.
    EXPECT_EQ(Play(_dir / "changed.json"), 3);
    EXPECT_NE(_errors.find("changed.json: the playback ended differently from the recording (first at "
                           "/end/tokens)"),
              std::string::npos)
        << _errors;
    EXPECT_EQ(PlayHeadless(_dir / "changed.json"), 3);
    EXPECT_NE(_errors.find("changed.json: the playback ended differently from the recording (first at "
                           "/end/tokens)"),
              std::string::npos)
        << _errors;
}

// The Menu button of the pause leaves the match; that is no act, so the playback stops paused where
// the recording left, with the same board.
TEST_F(ReplayRunTest, AMatchLeftFromThePauseReplaysToWhereItWasLeft) {
    ASSERT_EQ(Record(R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 3}, {"tap": [540, 320]},
        {"until": "state:MainState", "timeout": 20}, {"wait": 1.5},
        {"drag": [[126, 330], [430, 900]], "seconds": 0.5}, {"wait": 0.5},
        {"key": "Escape"}, {"until": "state:PauseState", "timeout": 5}, {"wait": 0.5}, {"dump": "paused"},
        {"tap": [540, 710]}, {"until": "scene:MainMenu", "timeout": 20}
    ])",
                     false),
              0)
        << _errors;
    const nlohmann::json paused = Dump("recorded", "paused");
    const auto replay = nlohmann::json::parse(Read(LastReplay()));
    EXPECT_EQ(replay["end"], paused["match"]);
    ASSERT_EQ(Play(LastReplay()), 0) << _errors;
    EXPECT_EQ(Dump("played", "replay")["match"], paused["match"]);
    EXPECT_EQ(Dump("played", "replay")["state"], "PauseState");
    ASSERT_EQ(PlayHeadless(LastReplay()), 0) << _errors;
    EXPECT_EQ(_headlessOut, _out);
}

// A replay of another format, or of other content, would play another match: both players refuse it
// before anything starts.
TEST_F(ReplayRunTest, AnOlderFormatOrOtherContentIsRefused) {
    ASSERT_EQ(Record(DragsAndAFight, false), 0) << _errors;
    const auto replay = nlohmann::json::parse(Read(LastReplay()));
    auto older = replay;
    older["version"] = 1;
    std::ofstream(_dir / "older.json") << older.dump();
    auto other = replay;
    other["content"] = "0000000000000000";
    std::ofstream(_dir / "other.json") << other.dump();
    const struct {
        fs::path File;
        std::string Error;
    } cases[] = {
        {_dir / "older.json", ": /version: recorded in format 1, this game plays format 2 only"},
        {_dir / "other.json", ": /content: recorded with other content"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Play(c.File), 2) << c.File;
        EXPECT_EQ(_errors, c.File.string() + c.Error + "\n");
        EXPECT_TRUE(_out.empty()) << _out;
        EXPECT_EQ(PlayHeadless(c.File), 2) << c.File;
        EXPECT_EQ(_errors, c.File.string() + c.Error + "\n");
        EXPECT_TRUE(_headlessOut.empty()) << _headlessOut;
    }
}

TEST_F(ReplayRunTest, AMalformedReplayExitsWith2NamingTheFileAndTheField) {
    std::ofstream(_dir / "bad.json") << R"({"version": 2, "content": "", "seed": 5, "level": 0, "save": {},
        "actions": [{"frame": "x", "act": "fight"}], "frames": 10})";
    EXPECT_EQ(Play(_dir / "bad.json"), 2);
    EXPECT_NE(_errors.find((_dir / "bad.json").string() + ": /actions/0/frame: "), std::string::npos)
        << _errors;
    EXPECT_EQ(Play(_dir / "missing.json"), 2);
    EXPECT_NE(_errors.find("missing.json: cannot read the replay"), std::string::npos) << _errors;
}

} // namespace
