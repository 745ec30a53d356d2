#pragma once
// The window's session (scenes, menu, battle) over the shipped content and a save of its own, stepped
// frame by frame with the test's touches: the base of tests that drive the game as a person would
// without a picture.
#include "PastTutorials.h"
#include "app/SceneSession.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace AppTests {

template <class Base = ::testing::Test> class SceneSessionFixture : public Base {
protected:
    // The auto-player (demonstration mode) takes the match to its fights unless told otherwise. The
    // player is past the tutorials unless `newPlayer`.
    void StartSession(std::uint64_t seed, bool autoplay = true, std::int64_t fixedClockStart = 0,
                      bool newPlayer = false) {
        _dir = std::filesystem::temp_directory_path() /
               ("crownline_session_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        App::SceneSessionSetup setup;
        setup.Content = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
        setup.DataFolder = _dir;
        setup.Seed = seed;
        setup.Autoplay = autoplay;
        setup.FixedClockStart = fixedClockStart;
        Session = std::make_unique<App::SceneSession>(Log, setup);
        if (!newPlayer && Session->IsReady())
            PassTutorials(Session->Context().Save().Data());
    }
    void TearDown() override {
        Session.reset();
        if (!_dir.empty())
            std::filesystem::remove_all(_dir);
        Base::TearDown();
    }

    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 120.0f); ++i) {
            if (done())
                return true;
            Session->StepFrame();
        }
        return done();
    }
    bool StepUntil(const std::string& condition, float seconds) {
        return StepUntil([&] { return Session->Holds(condition); }, seconds);
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i)
            Session->StepFrame();
    }
    void Tap(Engine::Vec2 at) {
        Session->Touches().Press(0, at);
        Session->StepFrame();
        Session->Touches().Release(0, at);
        Session->StepFrame();
    }

    Engine::Logger Log{[](Engine::LogLevel, std::string_view) {}};
    std::unique_ptr<App::SceneSession> Session;
    std::filesystem::path _dir;
};

} // namespace AppTests
