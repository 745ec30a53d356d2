// The battle speed through the window's session (headless): x2 and x4 play the same match as x1, exchange
// for exchange and frame for frame, in a half and a quarter of the real time of each wave; the shop phase
// keeps its real pace at any speed.
#include "app/SceneSession.h"
#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/config/EnemySettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/core/UIManager.h"
#include "game/ui/canvases/GameCanvas.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a demonstration match did, in the battle's frames.
struct MatchRun {
    // One line per exchange of blows and per wave start and end, with the battle frame it fell on.
    std::vector<std::string> Trace;
    // Real (session) frames each wave took, from its start to its end.
    std::vector<long> WaveRealFrames;
    nlohmann::json Summary;
    long BattleFrames = 0;
};

class BattleSpeedTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const fs::path& dir : _dirs)
            fs::remove_all(dir);
    }

    // A whole match of the smart auto-player at `speed`, chosen in the first shop. Frames are capped so a
    // broken run ends the test instead of hanging it.
    MatchRun Play(int speed, long maxFrames = 400000) {
        const fs::path dir = fs::temp_directory_path() /
                             ("crownline_speed_" + std::to_string(speed) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        _dirs.push_back(dir);
        App::SceneSessionSetup setup;
        setup.Content = CROWNLINE_SOURCE_DIR "/content";
        setup.DataFolder = dir / "data";
        setup.Autoplay = true;
        setup.Seed = 5;
        setup.FixedClockStart = 1'700'000'000'000'000;
        App::SceneSession session(_log, setup);
        EXPECT_TRUE(session.IsReady());
        MatchRun run;
        long frames = 0;
        const auto until = [&](const auto& done) {
            while (!done() && frames < maxFrames) {
                session.StepFrame();
                ++frames;
            }
            return done();
        };
        EXPECT_TRUE(until([&] { return session.Holds("canvas:MainMenuCanvas"); }));
        // The menu takes its taps once its opening is over.
        for (int i = 0; i < 360; ++i)
            session.StepFrame();
        session.Touches().Press(0, {540, 320});
        session.StepFrame();
        session.Touches().Release(0, {540, 320});
        session.StepFrame();
        EXPECT_TRUE(until([&] { return session.Holds("state:MainState"); }));
        Game::Battle* battle = session.CurrentBattle();
        if (!battle) {
            ADD_FAILURE() << "no battle";
            return run;
        }
        dynamic_cast<Game::UI::GameCanvas&>(*session.Context().UI().ActiveCanvas()).SetSpeed(speed);

        long waveStart = 0;
        const auto at = [battle] { return "@" + std::to_string(battle->Time.FrameCount()) + " "; };
        Engine::SubscriptionSet subs;
        subs.Add(battle->LevelOnStartWave.Subscribe([&] {
            waveStart = session.BattleFrame();
            run.Trace.push_back(at() + "start");
        }));
        subs.Add(battle->LevelOnFinishWave.Subscribe([&](bool won) {
            run.WaveRealFrames.push_back(session.BattleFrame() - waveStart);
            run.Trace.push_back(at() + (won ? "won" : "lost"));
        }));
        subs.Add(battle->OnBeforeExchange.Subscribe([&](Game::Enemy& enemy, Game::Tower& tower) {
            run.Trace.push_back(at() + "enemy " + std::to_string(static_cast<int>(enemy.Config().Type)) +
                                " " + std::to_string(enemy.Health()) + "/" + std::to_string(enemy.Attack()) +
                                " vs " + (tower.IsBotTower() ? "bot " : "player ") + tower.Config().Name +
                                " " + std::to_string(tower.Health()) + "/" + std::to_string(tower.Attack()));
        }));
        EXPECT_TRUE(until([&] { return session.Holds("phase:GameOver"); })) << "x" << speed;
        run.Summary = session.Dump()["match"];
        run.BattleFrames = static_cast<long>(battle->Time.FrameCount());
        return run;
    }

    Engine::Logger _log;
    std::vector<fs::path> _dirs;
};

TEST_F(BattleSpeedTest, TheSameMatchAtEverySpeedOnlySooner) {
    const MatchRun x1 = Play(1);
    ASSERT_FALSE(x1.Summary["result"].is_null());
    ASSERT_GE(x1.WaveRealFrames.size(), 2u);
    for (const int speed : {2, 4}) {
        SCOPED_TRACE("x" + std::to_string(speed));
        const MatchRun run = Play(speed);
        EXPECT_EQ(run.Summary, x1.Summary);
        EXPECT_EQ(run.BattleFrames, x1.BattleFrames);
        ASSERT_EQ(run.Trace.size(), x1.Trace.size());
        for (std::size_t i = 0; i < run.Trace.size(); ++i)
            ASSERT_EQ(run.Trace[i], x1.Trace[i]) << "event " << i;
        // Each wave takes 1/speed of its real time at x1, give or take the frame it ends in.
        ASSERT_EQ(run.WaveRealFrames.size(), x1.WaveRealFrames.size());
        for (std::size_t w = 0; w < run.WaveRealFrames.size(); ++w)
            EXPECT_NEAR(static_cast<double>(run.WaveRealFrames[w]),
                        static_cast<double>(x1.WaveRealFrames[w]) / speed, 1.0)
                << "wave " << w;
    }
}

} // namespace
