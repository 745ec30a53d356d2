#pragma once
// Scene objects: a GameObject is a named node of a scene with components and children; a Component
// is the behaviour attached to it. The scene (or the world's kept-alive scene) owns its top-level
// objects, an object owns its children and components.
//
// Lifecycle of a component, driven by its object's activity and by the world's frame:
// - Awake once, the first time its object is active in the hierarchy (at once when added to such an
//   object; objects of a scene being built wake when the whole scene has been built, in hierarchy
//   order);
// - OnEnable / OnDisable each time it becomes active-and-enabled or stops being so; what the component
//   keeps in Listening() is cleared and what Routines() owns is ended right after OnDisable;
// - Start before its first Update, in the update pass of the frame after it became active;
// - Update in the update pass and LateUpdate in the late pass of every frame while active;
// - OnDestroy when its object is freed. Destroy() takes the object out of play at once (OnDisable)
//   and frees it at the end of the frame, so pointers taken during a frame stay valid until then.
#include "engine/Event.h"
#include "engine/Scheduler.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

class GameObject;
class Scene;
class World;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& Object() const { return *_object; }
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awoken; }

    // Delayed calls, routines and tweens of this component: they end when it stops being active.
    Lifetime& Routines() { return _routines; }
    // Handles of the events it listens to while active.
    SubscriptionSet& Listening() { return _listening; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    void RunAwake();
    void RunEnable();
    void RunDisable();

    GameObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _running = false; // OnEnable ran without a matching OnDisable
    bool _started = false;
    Lifetime _routines;
    SubscriptionSet _listening;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string Name;

    Scene& GetScene() const { return *_scene; }
    World& GetWorld() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    // This object first, then its descendants depth first in child order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        Visit(includeInactive, [&](GameObject& o) {
            if (!found)
                found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> all;
        Visit(includeInactive, [&](GameObject& o) {
            for (const auto& c : o._components)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    all.push_back(t);
            return true;
        });
        return all;
    }
    std::size_t ComponentCount() const { return _components.size(); }

    // Tree.
    GameObject* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    GameObject& Child(std::size_t index) const { return *_children[index]; }
    std::size_t SiblingIndex() const;
    void SetAsLastSibling();
    GameObject& CreateChild(std::string name);
    // Moves the object (with its children) under another object, as its last child, or to the top
    // level of the parent's scene (its own scene when parent is null). Activity follows the new place.
    void SetParent(GameObject* parent);
    GameObject* Find(const std::string& name);

    // Takes the object out of play now and frees it at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    // Moves the object's top-level ancestor into the world's kept-alive scene.
    void DontDestroyOnLoad();

    // A weak reference that notices when the object is freed.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(GameObject* o)
            : _ptr(o), _life(o ? std::weak_ptr<int>(o->_life) : std::weak_ptr<int>()) {}
        GameObject* Get() const { return _life.expired() ? nullptr : _ptr; }
        explicit operator bool() const { return Get() != nullptr; }

    private:
        GameObject* _ptr = nullptr;
        std::weak_ptr<int> _life;
    };
    Handle GetHandle() { return Handle(this); }

private:
    friend class Scene;
    friend class World;
    GameObject(Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Runs the lifecycle for a change of activity in the hierarchy (before: was active).
    void Propagate(bool wasActive);
    void Activate();
    void Deactivate();
    void SetSceneRecursive(Scene& scene);
    template <class Fn> bool Visit(bool includeInactive, Fn&& fn) {
        if (!includeInactive && !ActiveInHierarchy())
            return true;
        if (!fn(*this))
            return false;
        for (std::size_t i = 0; i < _children.size(); ++i)
            if (!_children[i]->Visit(includeInactive, fn))
                return false;
        return true;
    }
    void CollectComponents(std::vector<Component*>& out);
    // Frees destroyed descendants (OnDestroy first); answers whether this object itself is destroyed.
    void RunDestroyCallbacks();

    Scene* _scene;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _destroyed = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace Engine
