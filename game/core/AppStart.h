#pragma once
// AppStart: the start sequence of the loader scene, run once when the scene starts: the saved
// state's version check, the currency owner, the frame-rate policy and the quiet diagnostic channel;
// then the long-lived systems leave their holder one by one (which brings each to life in holder
// order), the leaderboard part of the save is prepared, and after one frame plus the splash time
// (real time) the first scene is asked for behind the fade screen.
#include "engine/scene/GameObject.h"
#include "game/core/SceneTypes.h"

#include <string>

namespace Game::Core {

class AppStart : public Engine::Component {
public:
    float SplashScreenDurationTime = 1.0f;
    bool SkipSplashScreenAnim = true;
    std::string SceneNameToLoad = "MainMenu";
    SceneTypes SceneTypeToLoad = SceneTypes::MainMenu;
    Engine::GameObject* SystemsRoot = nullptr;

    void BeforeSplashScreenAppear();
    void RunAllSystems();
    void SetupLeaderboard();
    void LoadStartScene();

protected:
    void Start() override;

private:
    Engine::Task SplashWait();
};

} // namespace Game::Core
