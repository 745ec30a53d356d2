#pragma once
// The two singleton rule sets of the framework, resolved through the world's instance cache (one
// instance per type and world; nothing static). T names itself with a static TypeName, the object
// name used when the instance has to be made.
//
// MonoSingleton<T>: Instance answers the cached instance, else any T in the loaded objects (inactive
// ones included, not cached: it caches itself when it wakes), else a new object carrying a T. At wake,
// the first T is cached; a later one destroys its object and marks itself a duplicate. It is not kept
// across scene loads unless the subclass asks for it.
//
// KeptSingleton<T> (the hand-written services): Instance answers the cached instance, else an active
// object carrying a T (cached), else a new object. At wake, a duplicate destroys its object; the first
// is cached and kept alive across scene loads.
#include "engine/scene/World.h"

#include <string>

namespace Engine {

namespace Detail {
template <class T> T* MakeInstance(World& world) {
    GameObject& object = world.ActiveScene().CreateObject(T::TypeName);
    object.AddComponent<T>();
    T* made = world.CachedInstance<T>();
    if (!made)
        world.Log().Error(std::string("Can't return instance of ") + T::TypeName + ". Something went wrong!");
    return made;
}
} // namespace Detail

template <class T> class MonoSingleton : public Component {
public:
    static T* Instance(World& world) {
        if (T* cached = world.CachedInstance<T>())
            return cached;
        if (T* found = world.FindObjectOfType<T>(true))
            return found;
        return Detail::MakeInstance<T>(world);
    }
    static void DeleteInstance(World& world) {
        if (T* cached = world.CachedInstance<T>()) {
            cached->Object().Destroy();
            world.CacheInstance<T>(nullptr);
        }
    }

    bool IsDuplicate() const { return _awakeDestroyObj; }

protected:
    // The subclass's own wake work; a duplicate never gets here.
    virtual void SingletonAwake() {}

    bool _awakeDestroyObj = false;

private:
    void Awake() final {
        World& world = GetWorld();
        T* cached = world.CachedInstance<T>();
        if (!cached) {
            world.CacheInstance<T>(static_cast<T*>(this));
        } else if (cached != this) {
            Object().Destroy();
            _awakeDestroyObj = true;
            return;
        }
        SingletonAwake();
    }
};

template <class T> class KeptSingleton : public Component {
public:
    static T* Instance(World& world) {
        if (T* cached = world.CachedInstance<T>())
            return cached;
        if (T* found = world.FindObjectOfType<T>(false)) {
            world.CacheInstance<T>(found);
            return found;
        }
        return Detail::MakeInstance<T>(world);
    }

    bool IsDuplicate() const { return _duplicate; }

protected:
    virtual void SingletonAwake() {}

private:
    void Awake() final {
        World& world = GetWorld();
        T* cached = world.CachedInstance<T>();
        if (cached && cached != this) {
            _duplicate = true;
            Object().Destroy();
            return;
        }
        world.CacheInstance<T>(static_cast<T*>(this));
        Object().DontDestroyOnLoad();
        SingletonAwake();
    }

    bool _duplicate = false;
};

} // namespace Engine
