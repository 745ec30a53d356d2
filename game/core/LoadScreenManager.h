#pragma once
// LoadScreenManager: owns the configured load screens, makes an instance when one is shown, runs its
// show and hide and destroys it when it has hidden. Its own object is active only while a screen is
// up. A kept-alive service; the static operations act on the cached instance and, without one, run
// their callback at once with a warning so a scene switch still loads its scene.
#include "engine/scene/Singleton.h"
#include "game/core/LoadScreen.h"

#include <functional>
#include <vector>

namespace Game::Core {

struct LoadScreenTemplate {
    LoadScreens Type = LoadScreens::FadeInOut;
    // Adds the screen's component (with its visuals) to a fresh object.
    std::function<LoadScreen&(Engine::GameObject&)> Make;
};

class LoadScreenManager : public Engine::KeptSingleton<LoadScreenManager> {
public:
    static constexpr const char* TypeName = "LoadScreenManager";
    using Callback = std::function<void()>;

    // The first template is the fallback; at least one is needed.
    explicit LoadScreenManager(std::vector<LoadScreenTemplate> templates = {});

    static LoadScreen* ShowLoadScreen(Engine::World& world, LoadScreens type, Callback callback);
    static LoadScreen* ShowLoadScreen(Engine::World& world, LoadScreen* instance, Callback callback);
    static LoadScreen* HideLoadScreen(Engine::World& world, Callback callback, LoadScreens exitType);
    static LoadScreen* HideLoadScreen(Engine::World& world, LoadScreen* exitInstance, Callback callback);
    static LoadScreen* CreateLoadScreen(Engine::World& world, LoadScreens type);
    static LoadScreen* GetActiveScreen(Engine::World& world);
    static LoadScreenState GetActiveScreenState(Engine::World& world);
    static bool IsActive(Engine::World& world);

    void SetTemplates(std::vector<LoadScreenTemplate> templates) {
        _loadScreenPrefabs = std::move(templates);
    }
    const std::vector<LoadScreenTemplate>& Templates() const { return _loadScreenPrefabs; }

    LoadScreen* Show(LoadScreens type, Callback callback);
    LoadScreen* Show(LoadScreen* instance, Callback callback);
    LoadScreen* Hide(Callback callback, LoadScreens exitType);
    LoadScreen* Hide(LoadScreen* exitInstance, Callback callback);
    LoadScreen* CreateInstance(LoadScreens type);
    LoadScreen* ActiveScreen() const;
    bool Active() const { return _isActive; }

protected:
    void SingletonAwake() override;

private:
    const LoadScreenTemplate* Find(LoadScreens type) const;
    LoadScreen* Instantiate(const LoadScreenTemplate& t);
    void DestroyScreen(LoadScreen* screen);

    std::vector<LoadScreenTemplate> _loadScreenPrefabs;
    LoadScreen* _activeLoadScreen = nullptr;
    Engine::GameObject::Handle _activeHandle;
    bool _isActive = false;
};

} // namespace Game::Core
