/*
 * Runs the loader scene's start sequence in a fixed order: saved state first, then the systems,
 * then the leaderboard, and last a scheduled wait that asks the scene switcher for the first
 * scene.
 */
#include "game/core/AppStart.h"

#include "game/core/App.h"
#include "game/core/SceneSystem.h"
#include "game/core/audio/VibrationsManager.h"
#include "game/meta/VersionValidator.h"
#include "game/shop/CashManager.h"
#include "game/social/UsersConfigSO.h"

namespace Game::Core {

void AppStart::Start() {
    SkipSplashScreenAnim = false;
    BeforeSplashScreenAppear();
    RunAllSystems();
    SetupLeaderboard();
    GetWorld().GetScheduler().Start(Routines(), SplashWait());
}

void AppStart::BeforeSplashScreenAppear() {
    App& app = App::Of(*this);
    VersionValidator validator(app.Save().Data(), app.Settings().Version, app.Save(), app.Logger());
    app.Cash();
    Audio::VibrationsManager::Create(app);
    app.VSyncCount = 0;
    app.TargetFrameRate = 120;
    // Comes last so that the steps above can still write to the diagnostic channel.
    app.DisableDefaultLogger();
}

void AppStart::RunAllSystems() {
    if (!SystemsRoot)
        return;
    const std::size_t count = SystemsRoot->ChildCount();
    // Detaching child 0 moves the next one to index 0, so three children take three passes at the
    // same index. The second test stops the loop if the holder empties early.
    for (std::size_t i = 0; i < count && SystemsRoot->ChildCount() > 0; ++i)
        SystemsRoot->Child(0).SetParent(nullptr);
}

void AppStart::SetupLeaderboard() {
    App& app = App::Of(*this);
    Social::SetupLeaderboard(app.Save().Data(), app.Users(), app.Random, app.Now());
}

Engine::Task AppStart::SplashWait() {
    co_await Engine::NextFrame();
    co_await Engine::Wait(SplashScreenDurationTime, Engine::Clock::Real);
    LoadStartScene();
}

void AppStart::LoadStartScene() {
    SceneSystem::Instance(GetWorld())
        ->LoadSceneSwitch(SceneNameToLoad, SceneTypeToLoad, LoadScreens::FadeInOut);
}

} // namespace Game::Core
