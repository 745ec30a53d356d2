/*
 * Keeps track of one current load screen and builds screens from a list of templates. The static
 * calls look up the manager cached in the world and forward to it. Show and Hide then choose by
 * the current screen's state whether a request joins the running transition, turns it round or
 * replaces the screen. They share _activeLoadScreen and _activeHandle, which must be set and
 * cleared together. When a hide finishes, its clean-up destroys the screen and switches the
 * manager's object off until the next show.
 */
#include "game/core/LoadScreenManager.h"

#include <string>

namespace Game::Core {

const char* LoadScreensName(LoadScreens type) {
    switch (type) {
    case LoadScreens::None:
        return "None";
    case LoadScreens::FadeInOut:
        return "FadeInOut";
    case LoadScreens::BlackInOutFast:
        return "BlackInOutFast";
    case LoadScreens::ImageFillInOut:
        return "ImageFillInOut";
    case LoadScreens::BackgroundFillInOut:
        return "BackgroundFillInOut";
    }
    return "?";
}

const char* SceneTypesName(SceneTypes type) {
    switch (type) {
    case SceneTypes::Undefined:
        return "Undefined";
    case SceneTypes::SplashScreen:
        return "SplashScreen";
    case SceneTypes::MainMenu:
        return "MainMenu";
    case SceneTypes::LevelScene:
        return "LevelScene";
    }
    return "?";
}

LoadScreenManager::LoadScreenManager(std::vector<LoadScreenTemplate> templates)
    : _loadScreenPrefabs(std::move(templates)) {}

void LoadScreenManager::SingletonAwake() {
    // Up only while a screen is.
    Object().SetActive(false);
}

namespace {
LoadScreenManager* Manager(Engine::World& world) {
    return world.CachedInstance<LoadScreenManager>();
}
} // namespace

// Without a manager the callback still runs, within the call, so a caller that continues its work
// there is not left waiting; the null result tells that no screen is up.
LoadScreen* LoadScreenManager::ShowLoadScreen(Engine::World& world, LoadScreens type, Callback callback) {
    if (auto* m = Manager(world))
        return m->Show(type, std::move(callback));
    world.Log().Warning("LoadScreenManager doesn't exist, can't perform show. Callback was executed");
    if (callback)
        callback();
    return nullptr;
}

LoadScreen* LoadScreenManager::ShowLoadScreen(Engine::World& world, LoadScreen* instance, Callback callback) {
    if (auto* m = Manager(world))
        return m->Show(instance, std::move(callback));
    world.Log().Warning("LoadScreenManager doesn't exist, can't perform show. Callback was executed");
    if (callback)
        callback();
    return nullptr;
}

LoadScreen* LoadScreenManager::HideLoadScreen(Engine::World& world, Callback callback, LoadScreens exitType) {
    if (auto* m = Manager(world))
        return m->Hide(std::move(callback), exitType);
    world.Log().Warning("LoadScreenManager doesn't exist, can't perform hide. Callback was executed");
    if (callback)
        callback();
    return nullptr;
}

LoadScreen* LoadScreenManager::HideLoadScreen(Engine::World& world, LoadScreen* exitInstance,
                                              Callback callback) {
    if (auto* m = Manager(world))
        return m->Hide(exitInstance, std::move(callback));
    world.Log().Warning("LoadScreenManager doesn't exist, can't perform hide. Callback was executed");
    if (callback)
        callback();
    return nullptr;
}

LoadScreen* LoadScreenManager::CreateLoadScreen(Engine::World& world, LoadScreens type) {
    auto* m = Manager(world);
    return m ? m->CreateInstance(type) : nullptr;
}

LoadScreen* LoadScreenManager::GetActiveScreen(Engine::World& world) {
    auto* m = Manager(world);
    return m ? m->ActiveScreen() : nullptr;
}

// Undefined can mean that there is no manager, no current screen, or a screen that has not been
// shown or hidden yet.
LoadScreenState LoadScreenManager::GetActiveScreenState(Engine::World& world) {
    LoadScreen* s = GetActiveScreen(world);
    return s ? s->CurrentState() : LoadScreenState::Undefined;
}

bool LoadScreenManager::IsActive(Engine::World& world) {
    auto* m = Manager(world);
    return m && m->_isActive;
}

LoadScreen* LoadScreenManager::ActiveScreen() const {
    // The handle tells whether the screen's object still exists; the plain pointer alone would
    // dangle if the object were destroyed elsewhere.
    return _activeHandle ? _activeLoadScreen : nullptr;
}

// The first template of a type wins, so the order of the list matters; its front entry is also the
// fallback for a type that is not listed.
const LoadScreenTemplate* LoadScreenManager::Find(LoadScreens type) const {
    for (const auto& t : _loadScreenPrefabs)
        if (t.Type == type)
            return &t;
    return nullptr;
}

LoadScreen* LoadScreenManager::Instantiate(const LoadScreenTemplate& t) {
    Engine::GameObject& object = Object().CreateChild(std::string(LoadScreensName(t.Type)) + " LoadScreen");
    return &t.Make(object);
}

void LoadScreenManager::DestroyScreen(LoadScreen* screen) {
    if (screen)
        screen->Object().Destroy();
}

LoadScreen* LoadScreenManager::Show(LoadScreens type, Callback callback) {
    if (_loadScreenPrefabs.empty()) {
        GetWorld().Log().Error("LoadScreenManager has no load screens configured");
        if (callback)
            callback();
        return nullptr;
    }
    const LoadScreenTemplate* t = Find(type);
    if (!t) {
        t = &_loadScreenPrefabs.front();
        GetWorld().Log().Error(std::string("There is no ") + LoadScreensName(type) +
                               " in array of loadScreensData!\nPicked up " + LoadScreensName(t->Type) +
                               " screen.");
    }
    // A screen that is up or coming up is kept whatever type was asked for, and no second one is
    // made. A screen that is hiding falls through, and the instance overload replaces it.
    if (LoadScreen* active = ActiveScreen()) {
        if (active->CurrentState() == LoadScreenState::Active) {
            if (callback)
                callback();
            return active;
        }
        if (active->CurrentState() == LoadScreenState::Showing) {
            // The callback joins those already waiting and runs when the show in progress ends.
            active->OnLoaderShown.Add(std::move(callback));
            return active;
        }
    }
    return Show(Instantiate(*t), std::move(callback));
}

LoadScreen* LoadScreenManager::Show(LoadScreen* instance, Callback callback) {
    if (!instance) {
        if (callback)
            callback();
        return ActiveScreen();
    }
    // The same instance passed again skips this part and is handled by its own state further down.
    if (LoadScreen* active = ActiveScreen(); active && active != instance) {
        switch (active->CurrentState()) {
        case LoadScreenState::Showing:
            GetWorld().Log().Warning(std::string(LoadScreensName(active->Type())) +
                                     " is already showing, not null callback will be invoked");
            break;
        case LoadScreenState::Hiding:
            // Must come first: it drops the hide listeners only while the state is still Hiding,
            // and HideScreenImmediately changes that to Inactive. Those listeners include the
            // clean-up queued by Hide, which belongs to the old screen and must not run on the new
            // one.
            active->ForceStop();
            active->HideScreenImmediately();
            DestroyScreen(active);
            break;
        case LoadScreenState::Active:
            if (callback)
                callback();
            // The screen already up stays and the passed instance is not shown, so callers should
            // use the returned pointer.
            return active;
        default:
            break;
        }
    }
    _activeLoadScreen = instance;
    _activeHandle = instance->Object().GetHandle();
    // Undoes the switch-off done in SingletonAwake and in the clean-up after a hide.
    Object().SetActive(true);
    _isActive = true;
    switch (instance->CurrentState()) {
    case LoadScreenState::Showing:
        instance->OnLoaderShown.Add(std::move(callback));
        break;
    case LoadScreenState::Hiding:
        // Drops the pending clean-up, which would otherwise destroy this screen after a later
        // hide. ShowScreen then starts from whatever the kind's in transition makes of the present
        // look.
        instance->ForceStop();
        instance->ShowScreen(std::move(callback));
        break;
    case LoadScreenState::Active:
        if (callback)
            callback();
        break;
    default:
        // New screens, still Undefined, and Inactive ones start a normal show here.
        instance->ShowScreen(std::move(callback));
        break;
    }
    return ActiveScreen();
}

LoadScreen* LoadScreenManager::Hide(Callback callback, LoadScreens exitType) {
    LoadScreen* active = ActiveScreen();
    if (!active || active->CurrentState() == LoadScreenState::Inactive) {
        if (callback)
            callback();
        return ActiveScreen();
    }
    // Stays null when no exit type is given or the current screen already has it; the current
    // screen then plays its own out transition.
    LoadScreen* exit = nullptr;
    if (exitType != LoadScreens::None && exitType != active->Type())
        exit = CreateInstance(exitType);
    return Hide(exit, std::move(callback));
}

LoadScreen* LoadScreenManager::Hide(LoadScreen* exitInstance, Callback callback) {
    LoadScreen* active = ActiveScreen();
    if (!active || active->CurrentState() == LoadScreenState::Inactive) {
        if (callback)
            callback();
        return ActiveScreen();
    }
    if (exitInstance && exitInstance != active) {
        // Swap without a gap: the exit screen covers before the old one goes.
        exitInstance->ShowScreenImmediately();
        active->HideScreenImmediately();
        DestroyScreen(active);
        _activeLoadScreen = exitInstance;
        _activeHandle = exitInstance->Object().GetHandle();
        // ShowScreenImmediately left this screen Active, so the switch below starts an ordinary
        // hide on it.
        active = exitInstance;
    }
    // The callback is copied, not moved, because two cases of the switch below still use the
    // original.
    auto cleanUp = [this, callback] {
        Object().SetActive(false);
        _isActive = false;
        // Looked up when the hide ends, and before the pointer and handle are cleared, since
        // ActiveScreen needs both.
        DestroyScreen(ActiveScreen());
        _activeLoadScreen = nullptr;
        _activeHandle = {};
        // Comes last, so a callback that calls Show finds no current screen; run earlier, its new
        // screen would be torn down by the steps above.
        if (callback)
            callback();
    };
    switch (active->CurrentState()) {
    case LoadScreenState::Showing:
        // Callbacks waiting for the show are dropped without being called. HideScreen would end
        // the animation by itself but leave them queued for the next show.
        active->ForceStop();
        active->HideScreen(std::move(cleanUp));
        break;
    case LoadScreenState::Active:
        active->HideScreen(std::move(cleanUp));
        break;
    case LoadScreenState::Hiding:
        // Only the callback is added: a hide begun by this method already has its clean-up queued,
        // and a second one is not needed.
        active->OnLoaderHiden.Add(std::move(callback));
        break;
    default:
        if (callback)
            callback();
        break;
    }
    return ActiveScreen();
}

// Gives null only when there are no templates; an unlisted type gets the first template with a
// warning, so the result may be of another kind than asked.
LoadScreen* LoadScreenManager::CreateInstance(LoadScreens type) {
    if (_loadScreenPrefabs.empty())
        return nullptr;
    const LoadScreenTemplate* t = Find(type);
    if (!t) {
        t = &_loadScreenPrefabs.front();
        GetWorld().Log().Warning(std::string("Didn't find ") + LoadScreensName(type) +
                                 " load screen so took " + LoadScreensName(t->Type));
    }
    LoadScreen* screen = Instantiate(*t);
    // Stays off until ShowScreen or ShowScreenImmediately activates it, which leaves the caller
    // time to set it up.
    screen->Object().SetActive(false);
    return screen;
}

} // namespace Game::Core
