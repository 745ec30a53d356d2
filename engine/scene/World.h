#pragma once
// World: the scenes of one application run and their frame. It owns the loaded scene and the
// kept-alive scene (objects that survive scene loads), the scene builders (a scene's content is the
// code that builds it, registered by name), the singleton cache and the typed contexts that
// components reach their services through. The application context owns the one World; several
// worlds may run side by side.
//
// Loading replaces the loaded scene as a whole: a synchronous load takes effect at the end of the
// frame it was asked in; an asynchronous one reports progress for a few frames and then takes effect
// at the end of a frame. The old scene's objects are destroyed (OnSceneUnloaded), the new scene is
// built, its objects wake in hierarchy order, then OnSceneLoaded is raised.
#include "engine/Event.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene(World& world, std::string name, int handle)
        : _world(world), _name(std::move(name)), _handle(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return _name; }
    // Distinct for every loaded instance, so a reload is told apart from the scene it replaced.
    int HandleId() const { return _handle; }
    World& GetWorld() const { return _world; }
    bool IsBuilding() const { return _building; }

    GameObject& CreateObject(std::string name);
    std::size_t RootCount() const { return _roots.size(); }
    GameObject& Root(std::size_t index) const { return *_roots[index]; }
    GameObject* Find(const std::string& name);

    template <class T> T* FindObjectOfType(bool includeInactive) {
        for (std::size_t i = 0; i < _roots.size(); ++i)
            if (T* t = _roots[i]->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }

private:
    friend class GameObject;
    friend class World;
    std::unique_ptr<GameObject> TakeRoot(GameObject& root);
    void AdoptRoot(std::unique_ptr<GameObject> root);

    World& _world;
    std::string _name;
    int _handle;
    bool _building = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

// A scene load in progress; Progress runs 0..1 and IsDone is set when the scene has been replaced.
struct AsyncOperation {
    std::string SceneName;
    float Progress = 0.0f;
    bool IsDone = false;
    int FramesDone = 0;
};

class World {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    World(FrameDriver& driver, const Logger& log);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    FrameDriver& Driver() { return _driver; }
    Time& GetTime() { return _driver.GetTime(); }
    Scheduler& GetScheduler() { return _driver.GetScheduler(); }
    const Logger& Log() const { return _log; }

    // Scene content.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return _builders.count(name) != 0; }
    // Frames an asynchronous load takes; its progress grows evenly over them.
    int AsyncLoadFrames = 4;

    // The loaded scene (an empty one named "" before the first load) and the kept-alive scene.
    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }

    // Replaces the loaded scene at the end of this frame. An unknown name logs an error and loads
    // nothing.
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads at once, outside the frame (tests and the first scene of a run).
    void LoadSceneNow(const std::string& name);

    Event<Scene&> OnSceneLoaded;
    Event<Scene&> OnSceneUnloaded;

    // Kept-alive scene first, then the loaded scene.
    template <class T> T* FindObjectOfType(bool includeInactive = false) {
        if (T* t = _persistent->FindObjectOfType<T>(includeInactive))
            return t;
        return _active->FindObjectOfType<T>(includeInactive);
    }

    // The singleton cache: one instance per type.
    template <class T> T* CachedInstance() const {
        auto it = _instances.find(std::type_index(typeid(T)));
        return it == _instances.end() ? nullptr : static_cast<T*>(it->second.first);
    }
    template <class T> void CacheInstance(T* instance) {
        if (instance)
            _instances[std::type_index(typeid(T))] = {instance, static_cast<Component*>(instance)};
        else
            _instances.erase(std::type_index(typeid(T)));
    }

    // Typed contexts: the services a component reaches through its world (the application context).
    template <class T> void SetContext(T* context) { _contexts[std::type_index(typeid(T))] = context; }
    template <class T> T* GetContext() const {
        auto it = _contexts.find(std::type_index(typeid(T)));
        return it == _contexts.end() ? nullptr : static_cast<T*>(it->second);
    }

    // The end of a frame: frees destroyed objects, then applies a due scene load. The frame driver's
    // late pass calls it; hosts stepping without the driver call it themselves.
    void EndFrame();

private:
    friend class GameObject;
    friend class Component;
    void Update();
    void LateUpdate();
    // Every component of the kept and the active scene, in hierarchy order, into the frame's buffer.
    std::vector<Component*>& CollectComponents();
    void Forget(Component& component);
    void Replace(const std::string& name);
    void CollectDestroyed();
    void QueueStart(Component& c) { _pendingStart.push_back(&c); }

    FrameDriver& _driver;
    const Logger& _log;
    std::vector<Component*> _frameComponents;
    std::map<std::string, SceneBuilder> _builders;
    // Before the scenes: the first one takes its handle from here.
    int _nextHandle = 1;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _active;
    std::optional<std::string> _pendingLoad;
    std::vector<std::shared_ptr<AsyncOperation>> _asyncLoads;
    std::vector<Component*> _pendingStart;
    std::map<std::type_index, std::pair<void*, Component*>> _instances;
    std::map<std::type_index, void*> _contexts;
    std::vector<GameObject::Handle> _destroyed;
    Subscription _onUpdate;
    Subscription _onLateUpdate;
};

} // namespace Engine
