/*
 * Builds an application on its own temporary folder and drives it by hand, with its log lines
 * captured for inspection. A test calls Make first, optionally with changed Settings, then Start
 * or StartToMenu, and moves time on with Step or RunUntil. The loaded content is shared between
 * tests, while the folder, log and application belong to one test.
 */
#pragma once
// A whole application over the shipped content and a fresh data folder, stepped frame by frame.
#include "game/battle/Battle.h"
#include "game/battle/board/BoardLayout.h"
#include "game/config/GameConfig.h"
#include "game/core/App.h"
#include "game/core/LoadScreenManager.h"
#include "game/core/SceneSystem.h"
#include "game/core/TimeManager.h"
#include "game/core/UIManager.h"
#include "game/match/MatchContent.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace CoreTests {

inline const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// Loaded on the first call and kept until the process ends, so the raw pointers that Settings
// takes from it outlive each application.
inline const Game::MatchContent& Content() {
    static const std::unique_ptr<const Game::MatchContent> content =
        std::move(Game::LoadMatchContent(ContentDir).Content);
    return *content;
}

// RunUntil below converts seconds with the same 120, and tests count frames by it, so the two must
// change together.
inline constexpr float Frame = 1.0f / 120.0f;

class AppFixture : public ::testing::Test {
protected:
    AppFixture() : log([this](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); }) {
        static std::atomic<int> counter{0};
        // Process id plus counter keeps parallel runs and successive tests apart; the folder is
        // cleared in case an earlier process had the same id.
        dir = std::filesystem::temp_directory_path() /
              ("crownline_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
    }
    ~AppFixture() override {
        // The application goes before the folder it works in, and the error_code overload keeps a
        // failed delete from throwing out of the destructor.
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    Game::Core::AppSettings Settings(float splash = 0.25f) {
        Game::Core::AppSettings s;
        s.Save.PathToFiles = dir;
        s.Save.Now = [] { return Game::DateTime{638'686'079'980'000'000, Game::DateTimeKind::Local}; };
        s.Config = Content().Config.get();
        s.Users = Content().Users;
        s.Leagues = Content().Leagues;
        // The battle scene's battle on the screen models, as the window builds it.
        s.MakeBattle = [](Game::Core::App& context) {
            return std::make_unique<Game::Battle>(
                Game::BattleSetup::Of(Content(), context.Save().Data(), context.Cash(), context.Events,
                                      context.Logger(), context.Random.NextUInt()));
        };
        s.SplashSeconds = splash;
        s.Version = "1.2.0";
        return s;
    }
    Game::Core::App& Make(Game::Core::AppSettings s) {
        // The new application is built before the assignment destroys the old one, so a test
        // making several should reset app in between.
        app = std::make_unique<Game::Core::App>(std::move(s), log);
        return *app;
    }
    Game::Core::App& Make() { return Make(Settings()); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            app->StepFrame(Frame);
    }
    // Steps until the predicate holds; false after `seconds` of frames.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        return app->RunUntil(done, static_cast<long>(seconds * 120.0f));
    }
    bool InScene(const std::string& name) {
        return app->ActiveSceneName() == name && !app->Scenes().IsBusy() &&
               !Game::Core::LoadScreenManager::IsActive(app->World);
    }
    // Start, then wait for the menu to be fully up.
    void StartToMenu() {
        app->Start();
        ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu"); }));
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared ahead of log, whose callback appends here; app comes last and is therefore
    // destroyed first.
    std::vector<std::string> lines;
    Engine::Logger log;
    std::filesystem::path dir;
    std::unique_ptr<Game::Core::App> app;
};

} // namespace CoreTests
