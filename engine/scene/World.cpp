/*
 * Drives one world's frame and its scene changes. The driver's update event starts queued
 * components and then updates the running ones; its late event runs the late pass and finishes in
 * EndFrame, which frees destroyed objects before it applies due loads. LoadScene and
 * LoadSceneAsync only record a request for EndFrame, while LoadSceneNow goes straight to Replace.
 * A pass works on raw component pointers, which hold because destroyed objects wait in a queue of
 * handles until the end of the frame.
 */
#include "engine/scene/World.h"

#include <algorithm>

namespace Engine {

Scene::~Scene() {
    _roots.clear();
}

GameObject& Scene::CreateObject(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *object;
    // The returned reference stays valid when _roots grows, because only the owning pointers move.
    _roots.push_back(std::move(object));
    return ref;
}

GameObject* Scene::Find(const std::string& name) {
    for (auto& r : _roots) {
        if (r->Name == name)
            return r.get();
        if (GameObject* g = r->Find(name))
            return g;
    }
    return nullptr;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject& root) {
    auto it = std::find_if(_roots.begin(), _roots.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == _roots.end())
        return nullptr;
    auto taken = std::move(*it);
    _roots.erase(it);
    return taken;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
    _roots.push_back(std::move(root));
}

// The kept-alive scene has the fixed handle 0; the first loaded scene takes 1, which leaves 2 for
// the first Replace.
World::World(FrameDriver& driver, const Logger& log)
    : _driver(driver), _log(log), _persistent(std::make_unique<Scene>(*this, "DontDestroyOnLoad", 0)),
      _active(std::make_unique<Scene>(*this, "", _nextHandle++)) {
    _onUpdate = driver.OnUpdate.Subscribe([this] { Update(); });
    _onLateUpdate = driver.OnLateUpdate.Subscribe([this] { LateUpdate(); });
}

World::~World() {
    // Teardown runs no callbacks: the services they would reach may be gone already.
    _pendingStart.clear();
    _destroyed.clear();
    // Members declared after the scenes would otherwise be destroyed before them; resetting here
    // frees the objects while the singleton cache still exists.
    _active.reset();
    _persistent.reset();
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    _builders[name] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        _log.Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    _pendingLoad = name;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        _log.Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->SceneName = name;
    _asyncLoads.push_back(op);
    return op;
}

void World::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        _log.Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    Replace(name);
}

void World::Update() {
    std::vector<Component*> starting;
    // Swapping the queue out lets Start activate other components: those wait for the next frame
    // instead of growing the list being walked. An entry that stopped running meanwhile is
    // dropped, and _started keeps one queued twice from starting twice.
    starting.swap(_pendingStart);
    for (Component* c : starting) {
        if (c->_started || !c->_running)
            continue;
        c->_started = true;
        c->Start();
    }
    for (Component* c : CollectComponents())
        if (c->_running && c->_started)
            c->Update();
}

// Callers iterate the returned buffer itself, so a nested call during a pass would overwrite the
// list in use.
std::vector<Component*>& World::CollectComponents() {
    // One buffer for every pass: the frame allocates nothing once it has grown.
    _frameComponents.clear();
    for (std::size_t i = 0; i < _persistent->_roots.size(); ++i)
        _persistent->_roots[i]->CollectComponents(_frameComponents);
    for (std::size_t i = 0; i < _active->_roots.size(); ++i)
        _active->_roots[i]->CollectComponents(_frameComponents);
    return _frameComponents;
}

void World::LateUpdate() {
    for (Component* c : CollectComponents())
        if (c->_running && c->_started)
            c->LateUpdate();
    EndFrame();
}

void World::EndFrame() {
    CollectDestroyed();
    for (std::size_t i = 0; i < _asyncLoads.size(); ++i) {
        // This copy keeps the operation alive after the erase. With AsyncLoadFrames at 4, Progress
        // reads 0.25, 0.5 and 0.75, then the fourth call replaces the scene.
        auto op = _asyncLoads[i];
        const int frames = ++op->FramesDone;
        if (frames >= AsyncLoadFrames) {
            _asyncLoads.erase(_asyncLoads.begin() + static_cast<std::ptrdiff_t>(i));
            // At index 0 this wraps around, and the loop's increment brings it back to 0.
            --i;
            Replace(op->SceneName);
            op->Progress = 1.0f;
            op->IsDone = true;
        } else {
            op->Progress = static_cast<float>(frames) / static_cast<float>(AsyncLoadFrames);
        }
    }
    if (_pendingLoad) {
        const std::string name = *_pendingLoad;
        // Cleared before Replace, so a load requested while the new scene wakes survives until the
        // next EndFrame.
        _pendingLoad.reset();
        Replace(name);
    }
}

void World::Forget(Component& component) {
    std::erase(_pendingStart, &component);
    for (auto it = _instances.begin(); it != _instances.end();) {
        // Compares Component pointers, since the stored void pointer came from a T* and may hold a
        // different address.
        if (it->second.second == &component)
            it = _instances.erase(it);
        else
            ++it;
    }
}

void World::CollectDestroyed() {
    // OnDestroy may destroy further objects, so the queue is emptied in rounds until nothing is
    // left.
    while (!_destroyed.empty()) {
        std::vector<GameObject::Handle> handles;
        handles.swap(_destroyed);
        for (auto& h : handles) {
            GameObject* o = h.Get();
            if (!o)
                continue;
            // A destroyed ancestor frees this object with itself.
            bool underDestroyed = false;
            for (GameObject* p = o->_parent; p; p = p->_parent)
                underDestroyed = underDestroyed || p->_destroyed;
            if (underDestroyed)
                continue;
            o->RunDestroyCallbacks();
            if (!h.Get())
                continue;
            if (o->_parent) {
                auto& list = o->_parent->_children;
                auto it = std::find_if(list.begin(), list.end(), [o](const auto& p) { return p.get() == o; });
                if (it != list.end()) {
                    // Freed at the end of this block, after the erase, so the child list no longer
                    // holds it when its destructor runs.
                    auto freed = std::move(*it);
                    list.erase(it);
                }
            } else {
                auto freed = o->_scene->TakeRoot(*o);
            }
        }
    }
}

void World::Replace(const std::string& name) {
    // The new, still empty scene becomes the active one before the old is torn down, so callbacks
    // asking for ActiveScene reach the new one.
    std::unique_ptr<Scene> old = std::move(_active);
    _active = std::make_unique<Scene>(*this, name, _nextHandle++);
    for (std::size_t i = 0; i < old->_roots.size(); ++i) {
        GameObject& root = *old->_roots[i];
        // Read before the flag is set, because Propagate needs the activity from before the
        // change.
        const bool was = root.ActiveInHierarchy();
        root._destroyed = true;
        root.Propagate(was);
    }
    for (std::size_t i = 0; i < old->_roots.size(); ++i)
        old->_roots[i]->RunDestroyCallbacks();
    // Listeners may read the old scene here but must not keep the reference, which dies with the
    // reset below.
    OnSceneUnloaded.Raise(*old);
    old.reset();
    CollectDestroyed();

    _active->_building = true;
    auto builder = _builders.find(name);
    if (builder != _builders.end())
        builder->second(*_active);
    _active->_building = false;
    for (std::size_t i = 0; i < _active->_roots.size(); ++i)
        if (_active->_roots[i]->ActiveInHierarchy())
            _active->_roots[i]->Activate();
    OnSceneLoaded.Raise(*_active);
}

} // namespace Engine
