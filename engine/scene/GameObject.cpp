/*
 * Drives component callbacks from one question: is the object active all the way up its parents?
 * SetActive, SetParent, Destroy and DontDestroyOnLoad note the answer, make their change and pass
 * the old answer to Propagate, which wakes or stops the subtree only if it flipped. Destroy just
 * switches the object off and queues its handle with the World, so the object still exists when it
 * returns.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace Engine {

World& Component::GetWorld() const {
    return _object->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // On an inactive object only the flag is stored; Activate reads it later.
    if (!_object->ActiveInHierarchy())
        return;
    if (enabled) {
        if (!_awoken)
            RunAwake();
        // Tested again because Awake may have disabled the component, switched the object off or
        // already led to an enable.
        if (!_running && IsActiveAndEnabled())
            RunEnable();
    } else if (_running) {
        RunDisable();
    }
}

void Component::RunAwake() {
    // Set before the call, so an activation triggered from inside Awake does not run it a second
    // time.
    _awoken = true;
    Awake();
}

void Component::RunEnable() {
    // Set before OnEnable, so a component that disables itself there counts as running and gets
    // its OnDisable.
    _running = true;
    if (!_started)
        _object->GetWorld().QueueStart(*this);
    OnEnable();
}

void Component::RunDisable() {
    _running = false;
    OnDisable();
    // Cleared after OnDisable, so anything it adds to these two is dropped as well; OnEnable has
    // to set them up again each time.
    _listening.Clear();
    _routines.End();
}

GameObject::GameObject(Scene& scene, std::string name) : Name(std::move(name)), _scene(&scene) {}

GameObject::~GameObject() {
    // Children go before the components of their parent, as they were built after them.
    _children.clear();
    _components.clear();
}

World& GameObject::GetWorld() const {
    return _scene->GetWorld();
}

// While a scene is being built its objects all count as inactive, so Attach wakes nothing there. A
// destroyed or switched-off ancestor makes the whole subtree inactive.
bool GameObject::ActiveInHierarchy() const {
    if (!_activeSelf || _destroyed || _scene->IsBuilding())
        return false;
    return _parent ? _parent->ActiveInHierarchy() : true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    Propagate(was);
}

// SetActive(true) under an inactive parent is false before and after, so nothing runs; the object
// wakes later through its parent's Activate.
void GameObject::Propagate(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (!wasActive && now)
        Activate();
    else if (wasActive && !now)
        Deactivate();
}

void GameObject::Activate() {
    // Index loops: a component's Awake may add components or children.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        // Any callback may switch the object off; the components not yet reached then wait for the
        // next activation.
        if (!ActiveInHierarchy())
            return;
        Component& c = *_components[i];
        // Awake runs even on a disabled component; only OnEnable depends on the flag.
        if (!c._awoken)
            c.RunAwake();
        if (!c._running && c._enabled && ActiveInHierarchy())
            c.RunEnable();
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (!ActiveInHierarchy())
            return;
        if (_children[i]->ActiveInHierarchy())
            _children[i]->Activate();
    }
}

void GameObject::Deactivate() {
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (_components[i]->_running)
            _components[i]->RunDisable();
    // Children need no activity test, since _running keeps a stopped component from a second
    // OnDisable.
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->Deactivate();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._object = this;
    _components.push_back(std::move(component));
    // On an inactive object the component just waits in the list, and Activate awakes it later.
    if (!ActiveInHierarchy())
        return;
    c.RunAwake();
    if (!c._running && c._enabled && ActiveInHierarchy())
        c.RunEnable();
}

std::size_t GameObject::SiblingIndex() const {
    if (_parent) {
        for (std::size_t i = 0; i < _parent->_children.size(); ++i)
            if (_parent->_children[i].get() == this)
                return i;
    } else {
        for (std::size_t i = 0; i < _scene->_roots.size(); ++i)
            if (_scene->_roots[i].get() == this)
                return i;
    }
    return 0;
}

void GameObject::SetAsLastSibling() {
    auto& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end())
        return;
    // Moves this one entry to the end and keeps the order of the rest: B in A, B, C, D gives A, C,
    // D, B.
    std::rotate(it, it + 1, list.end());
}

GameObject& GameObject::CreateChild(std::string name) {
    auto child = std::unique_ptr<GameObject>(new GameObject(*_scene, std::move(name)));
    child->_parent = this;
    GameObject& ref = *child;
    _children.push_back(std::move(child));
    return ref;
}

// Each object stores its own scene pointer, so a move between scenes has to rewrite the whole
// subtree.
void GameObject::SetSceneRecursive(Scene& scene) {
    _scene = &scene;
    for (auto& c : _children)
        c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == _parent)
        return;
    for (GameObject* p = parent; p; p = p->_parent)
        if (p == this)
            return; // never under itself
    const bool was = ActiveInHierarchy();
    // Owns the object while it is in no list; without it, erasing the list entry would delete the
    // object in the middle of this method.
    std::unique_ptr<GameObject> self;
    if (_parent) {
        auto& list = _parent->_children;
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        self = std::move(*it);
        list.erase(it);
    } else {
        self = _scene->TakeRoot(*this);
    }
    if (parent) {
        _parent = parent;
        SetSceneRecursive(*parent->_scene);
        parent->_children.push_back(std::move(self));
    } else {
        _parent = nullptr;
        _scene->AdoptRoot(std::move(self));
    }
    // Parent and scene must be final by now, as ActiveInHierarchy reads both. A move between two
    // active parents runs no callbacks.
    Propagate(was);
}

// Searches depth first and does not test the object itself: a match deep under the first child
// wins over the second child.
GameObject* GameObject::Find(const std::string& name) {
    for (auto& c : _children) {
        if (c->Name == name)
            return c.get();
        if (GameObject* g = c->Find(name))
            return g;
    }
    return nullptr;
}

void GameObject::Destroy() {
    if (_destroyed)
        return;
    const bool was = ActiveInHierarchy();
    // Set after reading the old state, because the flag itself makes the object inactive, and
    // before the callbacks, so a Destroy called from OnDisable returns at once.
    _destroyed = true;
    Propagate(was);
    GetWorld()._destroyed.push_back(GetHandle());
}

void GameObject::DontDestroyOnLoad() {
    // The whole tree moves, so calling this on a child takes its ancestors and their other
    // children along.
    GameObject* root = this;
    while (root->_parent)
        root = root->_parent;
    Scene& kept = GetWorld().PersistentScene();
    if (root->_scene == &kept)
        return;
    const bool was = root->ActiveInHierarchy();
    auto self = root->_scene->TakeRoot(*root);
    root->SetSceneRecursive(kept);
    kept.AdoptRoot(std::move(self));
    root->Propagate(was);
}

void GameObject::CollectComponents(std::vector<Component*>& out) {
    for (auto& c : _components)
        out.push_back(c.get());
    for (auto& c : _children)
        c->CollectComponents(out);
}

// Goes from the deepest children up. The destructor makes no callbacks, so this must run before
// the object is freed. A component that never awoke gets no OnDestroy, but the World still forgets
// it.
void GameObject::RunDestroyCallbacks() {
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->RunDestroyCallbacks();
    World& world = GetWorld();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (c._awoken)
            c.OnDestroy();
        world.Forget(c);
    }
}

} // namespace Engine
