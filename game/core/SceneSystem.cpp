/*
 * Carries out scene switches: each public switch or reload goes through StartLoad, directly or
 * from the callback of a load screen being shown. StartLoad raises the start event, requests the
 * scene and starts SceneLoadStep, which polls the load and then starts InitializationStep. That
 * second task waits for the scene's Initialization, hides the screen and raises OnSceneFullReady.
 * The tasks share the two busy flags, the two progress figures and the remembered hide screen.
 */
#include "game/core/SceneSystem.h"

#include "game/core/App.h"
#include "game/core/Initialization.h"
#include "game/core/LoadScreenManager.h"

#include <cstdio>

namespace Game::Core {

void SceneSystem::SingletonAwake() {
    _app = &App::Of(*this);
    Engine::World& world = GetWorld();
    // The scene this object wakes in is recorded by hand, because the load subscription below only
    // hears of later loads.
    ActiveScene = {world.ActiveScene().Name(), world.ActiveScene().HandleId()};
    _platform.Add(world.OnSceneLoaded.Subscribe([this](Engine::Scene& scene) {
        // The old reference must be saved before ActiveScene is overwritten on the next line.
        PreviousScene = ActiveScene;
        ActiveScene = {scene.Name(), scene.HandleId()};
    }));
    _platform.Add(world.OnSceneUnloaded.Subscribe([this](Engine::Scene& scene) {
        OnSceneUnloaded.Raise(SceneRef{scene.Name(), scene.HandleId()});
    }));
    // Ties the scene pools to this object's own event, so they are dropped when StartLoad raises
    // it, ahead of the load request.
    _app->Pools.ClearScenePoolsOn(OnSceneStartLoading);
}

void SceneSystem::Start() {
    // Started straight in another scene (a test or a designer's shortcut): that scene is ready too.
    if (ActiveScene.Name != LOADER_SCENE)
        GetWorld().GetScheduler().Delay(_steps, 0.5f, Engine::Clock::Real,
                                        [this] { OnSceneFullReady.Raise(); });
}

// The handle is checked before the raw pointer is given out, so a screen whose handle has gone
// empty is answered as null.
LoadScreen* SceneSystem::HideLoadScreenTransition() const {
    return _hideHandle ? _hideLoadScreenTransition : nullptr;
}

void SceneSystem::SetHideScreen(LoadScreen* screen) {
    _hideLoadScreenTransition = screen;
    _hideHandle = screen ? screen->Object().GetHandle() : Engine::GameObject::Handle{};
}

void SceneSystem::LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType) {
    StartLoad(sceneName, sceneType, false);
}
void SceneSystem::LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                  LoadScreens loadScreen) {
    SwitchWithScreen(sceneName, sceneType, false, loadScreen);
}
void SceneSystem::LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                  LoadScreens loadScreenIn, LoadScreens loadScreenOut) {
    SwitchWithScreen(sceneName, sceneType, false, loadScreenIn);
    // Must follow SwitchWithScreen, which sets the covering screen as the one to hide with; this
    // call replaces that choice with the separate exit screen.
    SetHideScreen(LoadScreenManager::CreateLoadScreen(GetWorld(), loadScreenOut));
}
void SceneSystem::LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                  LoadScreens loadScreenIn, LoadScreen* loadScreenOut) {
    SwitchWithScreen(sceneName, sceneType, false, loadScreenIn);
    SetHideScreen(loadScreenOut);
}
void SceneSystem::LoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                  LoadScreen* loadScreenIn, LoadScreen* loadScreenOut) {
    SwitchWithInstances(sceneName, sceneType, false, loadScreenIn, loadScreenOut);
}
void SceneSystem::AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType) {
    StartLoad(sceneName, sceneType, true);
}
void SceneSystem::AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                       LoadScreens loadScreen) {
    SwitchWithScreen(sceneName, sceneType, true, loadScreen);
}
void SceneSystem::AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                       LoadScreens loadScreenIn, LoadScreens loadScreenOut) {
    SwitchWithScreen(sceneName, sceneType, true, loadScreenIn);
    SetHideScreen(LoadScreenManager::CreateLoadScreen(GetWorld(), loadScreenOut));
}
void SceneSystem::AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                       LoadScreens loadScreenIn, LoadScreen* loadScreenOut) {
    SwitchWithScreen(sceneName, sceneType, true, loadScreenIn);
    SetHideScreen(loadScreenOut);
}
void SceneSystem::AsyncLoadSceneSwitch(const std::string& sceneName, SceneTypes sceneType,
                                       LoadScreen* loadScreenIn, LoadScreen* loadScreenOut) {
    SwitchWithInstances(sceneName, sceneType, true, loadScreenIn, loadScreenOut);
}

void SceneSystem::ReloadActiveScene(bool async) {
    const std::string name = GetWorld().ActiveScene().Name();
    StartLoad(name, _currentSceneType, async);
}

void SceneSystem::ReloadActiveScene(LoadScreens loadScreenType, bool async) {
    const std::string name = GetWorld().ActiveScene().Name();
    SwitchWithScreen(name, _currentSceneType, async, loadScreenType);
}

// Shows the screen first and loads from its callback. The name is captured by value because the
// callback may run after the caller's string is gone. The shown screen is also remembered for
// hiding, so one screen serves both ways unless an overload replaces it.
void SceneSystem::SwitchWithScreen(const std::string& name, SceneTypes type, bool async, LoadScreens in) {
    LoadScreen* shown = LoadScreenManager::ShowLoadScreen(
        GetWorld(), in, [this, name, type, async] { StartLoad(name, type, async); });
    SetHideScreen(shown);
}

void SceneSystem::SwitchWithInstances(const std::string& name, SceneTypes type, bool async, LoadScreen* in,
                                      LoadScreen* out) {
    LoadScreenManager::ShowLoadScreen(GetWorld(), in,
                                      [this, name, type, async] { StartLoad(name, type, async); });
    // Without an exit instance the entry screen also does the uncovering.
    SetHideScreen(out ? out : in);
}

// A request made while either flag is set is dropped, not queued, and leaves no trace unless
// VerboseLogs is on. A direct load adds nothing to _scenesLoad, so SceneLoadStep finds an empty
// list and goes straight to its closing part.
void SceneSystem::StartLoad(const std::string& name, SceneTypes type, bool async) {
    if (_sceneLoading || _scriptsInitialization) {
        if (VerboseLogs)
            GetWorld().Log().Error("Scene is already loading or scripts is not initialized yet!");
        return;
    }
    OnSceneStartLoading.Raise();
    // _currentSceneType still holds the scene being left here, since SceneLoadStep updates it
    // later. So LevelScene to MainMenu raises the return event, while MainMenu to MainMenu raises
    // neither, and reloading a level raises the level event again.
    if (type == SceneTypes::LevelScene)
        _app->Events.StartLevelSceneLoading();
    else if (type == SceneTypes::MainMenu && _currentSceneType == SceneTypes::LevelScene)
        _app->Events.ReturnMainManuFromLevel();
    if (VerboseLogs)
        GetWorld().Log().Info("Начинаю загрузку " + name + "!");
    if (async) {
        if (auto op = GetWorld().LoadSceneAsync(name))
            _scenesLoad.push_back(std::move(op));
    } else {
        GetWorld().LoadScene(name);
    }
    _sceneLoading = true;
    GetWorld().GetScheduler().Start(_steps, SceneLoadStep(type));
}

Engine::Task SceneSystem::SceneLoadStep(SceneTypes type) {
    for (std::size_t i = 0; i < _scenesLoad.size(); ++i) {
        while (!_scenesLoad[i]->IsDone) {
            float sum = 0.0f;
            for (const auto& op : _scenesLoad)
                sum += op->Progress;
            // The mean over all operations: two at 0.5 and 1.0 would give 0.75, and a single one
            // gives its own progress. The division is only reached inside the loop, so the list is
            // never empty here.
            _totalSceneLoadProgress = sum / static_cast<float>(_scenesLoad.size());
            if (VerboseLogs) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "прогресс сцены: %g!",
                              static_cast<double>(_totalSceneLoadProgress));
                GetWorld().Log().Info(buf);
            }
            co_await Engine::NextFrame();
        }
    }
    _totalSceneLoadProgress = 1.0f;
    _currentSceneType = type;
    // Set before _sceneLoading is cleared below, so IsBusy has no false moment between the two
    // steps and no new request can slip in.
    _scriptsInitialization = true;
    GetWorld().GetScheduler().Start(_steps, InitializationStep());
    _scenesLoad.clear();
    _sceneLoading = false;
}

Engine::Task SceneSystem::InitializationStep() {
    co_await Engine::NextFrame();
    Engine::World& world = GetWorld();
    LoadScreen* screen =
        LoadScreenManager::IsActive(world) ? LoadScreenManager::GetActiveScreen(world) : nullptr;
    // The handle is kept beside the pointer because the screen may be destroyed during one of the
    // frame waits below; it is tested before each use.
    Engine::GameObject::Handle screenHandle =
        screen ? screen->Object().GetHandle() : Engine::GameObject::Handle{};
    for (;;) {
        // Looked up again every frame rather than kept across the wait. A scene without an
        // Initialization leaves the loop at once.
        Initialization* init = Initialization::Current(world);
        if (!init || init->IsDone())
            break;
        _totalInitialisationProgress = init->GetInitProgress();
        // Loading has already finished at 1.0, so the screen gets values from the upper half: an
        // initialization at 0.4 shows (0.4 + 1.0) / 2 = 0.7.
        if (screen && screenHandle)
            screen->OnUpdateLoadProgress((_totalInitialisationProgress + _totalSceneLoadProgress) / 2.0f);
        co_await Engine::NextFrame();
    }
    if (screen && screenHandle) {
        screen->OnUpdateLoadProgress(1.0f);
        LoadScreenManager::HideLoadScreen(world, HideLoadScreenTransition(), nullptr);
    } else if (LoadScreen* prepared = HideLoadScreenTransition()) {
        prepared->Object().Destroy();
        SetHideScreen(nullptr);
    }
    // Cleared before the event is raised, so a listener of OnSceneFullReady can start the next
    // switch straight away. The event does not wait for the hide started above to finish.
    _scriptsInitialization = false;
    OnSceneFullReady.Raise();
}

} // namespace Game::Core
