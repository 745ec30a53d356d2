/*
 * Offers direct and asynchronous scene switches with no load screen, one screen for both ways, or
 * separate screens for covering and uncovering, plus reloads that reuse the active scene's name
 * and the current type. The calls return nothing, so a caller follows a switch through the events,
 * the progress getters and IsBusy. A switch passes through two private tasks in turn, one for the
 * load and one for the scripts, each with its own flag.
 */
#pragma once
// SceneSystem: switches between the game's scenes. A switch covers the screen with a load screen,
// loads the target behind it (the load polled once per frame), waits for the scene's script
// initialization, uncovers the screen and announces the scene fully ready. While busy it refuses new
// requests. A kept-alive service of the application; its class-level events are members here.
#include "engine/Event.h"
#include "engine/scene/Singleton.h"
#include "game/core/LoadScreen.h"
#include "game/core/SceneTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Core {

class App;

// A copy of a scene's name and handle id that stays readable after the scene itself is gone.
// Equality needs both to match, so two loads of the same name differ if their handles do.
struct SceneRef {
    std::string Name;
    int Handle = 0;
    friend bool operator==(const SceneRef&, const SceneRef&) = default;
};

class SceneSystem : public Engine::KeptSingleton<SceneSystem> {
public:
    static constexpr const char* TypeName = "SceneSystem";
    static constexpr const char* MAIN_MENU_SCENE = "MainMenu";
    static constexpr const char* GAME_SCENE = "GameScene";
    static constexpr const char* LOADER_SCENE = "_Loader";

    // Gates the progress and start messages, and also the error written when a request is refused.
    bool VerboseLogs = false;

    Engine::Event<> OnSceneFullReady;
    Engine::Event<const SceneRef&> OnSceneUnloaded;
    // Raised once a request is accepted and before the scene is requested; the scene pools are
    // cleared on it.
    Engine::Event<> OnSceneStartLoading;

    // Follows the world's load event, whereas the scene type changes only when the load step ends,
    // so the two may briefly disagree.
    SceneRef ActiveScene;
    SceneRef PreviousScene;

    void LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType);
    void LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreens loadScreen);
    void LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreens loadScreenIn,
                         LoadScreens loadScreenOut);
    void LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreens loadScreenIn,
                         LoadScreen* loadScreenOut);
    // Takes ready-made screens; a null exit screen means the entry screen is used for hiding as
    // well.
    void LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreen* loadScreenIn,
                         LoadScreen* loadScreenOut);
    void AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType);
    void AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreens loadScreen);
    void AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreens loadScreenIn,
                              LoadScreens loadScreenOut);
    void AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreens loadScreenIn,
                              LoadScreen* loadScreenOut);
    void AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType, LoadScreen* loadScreenIn,
                              LoadScreen* loadScreenOut);
    void ReloadActiveScene(bool async);
    void ReloadActiveScene(LoadScreens loadScreenType, bool async);

    SceneTypes CurrentSceneType() const { return _currentSceneType; }
    // Covers both phases of a switch. It is still false while a load screen is being shown ahead
    // of the load, because the flags are set only from StartLoad on.
    bool IsBusy() const { return _sceneLoading || _scriptsInitialization; }
    bool IsSceneLoading() const { return _sceneLoading; }
    bool IsScriptsInitializing() const { return _scriptsInitialization; }
    float TotalSceneLoadProgress() const { return _totalSceneLoadProgress; }
    // The last value polled from the scene's Initialization, without the load's share; it is not
    // reset between switches.
    float TotalInitialisationProgress() const { return _totalInitialisationProgress; }
    LoadScreen* HideLoadScreenTransition() const;

protected:
    void SingletonAwake() override;
    void Start() override;

private:
    void SwitchWithScreen(const std::string& name, SceneTypes type, bool async, LoadScreens in);
    void SwitchWithInstances(const std::string& name, SceneTypes type, bool async, LoadScreen* in,
                             LoadScreen* out);
    void StartLoad(const std::string& name, SceneTypes type, bool async);
    void SetHideScreen(LoadScreen* screen);
    Engine::Task SceneLoadStep(SceneTypes type);
    Engine::Task InitializationStep();

    App* _app = nullptr;
    SceneTypes _currentSceneType = SceneTypes::Undefined;
    bool _sceneLoading = false;
    bool _scriptsInitialization = false;
    // Filled by asynchronous loads only and emptied when the load step ends.
    std::vector<std::shared_ptr<Engine::AsyncOperation>> _scenesLoad;
    LoadScreen* _hideLoadScreenTransition = nullptr;
    // Guards the raw pointer above; SetHideScreen changes both together, and they must stay a
    // pair.
    Engine::GameObject::Handle _hideHandle;
    float _totalSceneLoadProgress = 0.0f;
    float _totalInitialisationProgress = 0.0f;
    // The delayed ready event and both tasks are started on this lifetime.
    Engine::Lifetime _steps;
    // Holds the subscriptions to the world's events, whose handlers capture this object.
    Engine::SubscriptionSet _platform;
};

} // namespace Game::Core
