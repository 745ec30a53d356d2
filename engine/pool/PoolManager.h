#pragma once
// PoolManager: ready-made inactive copies of templates, handed out and taken back instead of being
// made and destroyed on every use. Two families of pools, both keyed by the template: persistent
// pools that live with the manager (the application context owns it, across scene loads), and scene
// pools that a scene registers, which the manager forgets when the next scene starts loading (their
// copies belong to the scene's PoolSceneRoot and go with it).
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/pool/PoolArrayBuffer.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {

struct PoolSettings {
    const PoolTemplate* Prefab = nullptr;
    int PoolSize = 0;
    bool AutoFillPool = false;
    int AutoFillCount = 0; // 0: AUTO_FILL_UP_ARRAY_ELEMENTS_COUNT
};

// Holds a scene's pools; the scene context owns it, and the copies die with it.
class PoolSceneRoot {
public:
    std::size_t PoolCount() const { return _pools.size(); }

private:
    friend class PoolManager;
    std::vector<std::shared_ptr<PoolArrayBuffer>> _pools;
};

class PoolManager {
public:
    static constexpr int AUTO_FILL_UP_ARRAY_ELEMENTS_COUNT = 10;

    struct Settings {
        std::vector<PoolSettings> DontDestroyOnLoadPools;
        PoolSettings SoundPool; // no Prefab: no sound pool
    };

    PoolManager(Scheduler& scheduler, const Logger& log, Settings settings = {});
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    // Raised to hand back every used copy that has a PoolObject.
    Event<> OnDeactivateAllPoolObjects;

    void CreateDontDestroyPool(const PoolSettings& settings);
    void CreateDontDestroyPool(const PoolTemplate& prefab, int initialPoolSize, bool autoFill,
                               int autoFillCount);
    void CreateScenePool(const PoolSettings& settings, PoolSceneRoot& scene);
    void CreateScenePool(const PoolTemplate& prefab, int initialPoolSize, PoolSceneRoot& scene, bool autoFill,
                         int autoFillCount);
    // Makes the persistent pool that ReuseSound hands out from (once; a later call is ignored).
    void CreateSoundPool(const PoolSettings& settings);
    void DestroyPool(const PoolTemplate& prefab);
    bool HasPoolOf(const PoolTemplate& prefab) const;

    // A copy from the template's scene pool, else from its persistent pool; none (with a warning)
    // when neither exists.
    IPoolable* Reuse(const PoolTemplate& prefab);
    IPoolable* Reuse(const PoolTemplate& prefab, Vec3 position, Quat rotation);
    template <class T> T* Reuse(const PoolTemplate& prefab) { return dynamic_cast<T*>(Reuse(prefab)); }
    template <class T> T* Reuse(const PoolTemplate& prefab, Vec3 position, Quat rotation) {
        return dynamic_cast<T*>(Reuse(prefab, position, rotation));
    }
    // The handed-out copy's PoolObject as a T; none when it has none.
    template <class T> T* ReusePoolObject(const PoolTemplate& prefab) {
        return AsPoolObject<T>(Reuse(prefab));
    }
    template <class T> T* ReusePoolObject(const PoolTemplate& prefab, Vec3 position, Quat rotation) {
        return AsPoolObject<T>(Reuse(prefab, position, rotation));
    }
    IPoolable* ReuseSound();
    template <class T> T* ReuseSound() { return dynamic_cast<T*>(ReuseSound()); }

    void DeactivateActivePoolObjects() { OnDeactivateAllPoolObjects.Raise(); }
    void OnSceneChanged() { DeactivateActivePoolObjects(); }
    void ClearScenePools() { _scenePools.clear(); }
    // Forgets the scene pools whenever the event is raised (the scene switcher's start of a load).
    template <class... A> void ClearScenePoolsOn(Event<A...>& sceneStartLoading) {
        _sceneStartLoading = sceneStartLoading.Subscribe([this](A...) { ClearScenePools(); });
    }

    // For tools and tests: the pool a hand-out would use, or none.
    PoolArrayBuffer* FindPool(const PoolTemplate& prefab);
    Scheduler& GetScheduler() { return _scheduler; }
    const Logger& Log() const { return _log; }

private:
    template <class T> T* AsPoolObject(IPoolable* copy) {
        return copy ? dynamic_cast<T*>(copy->GetPoolObject()) : nullptr;
    }
    std::shared_ptr<PoolArrayBuffer> Make(const PoolSettings& settings, const std::string& suffix);

    Scheduler& _scheduler;
    const Logger& _log;
    std::map<const PoolTemplate*, std::shared_ptr<PoolArrayBuffer>> _dontDestroyPools;
    std::map<const PoolTemplate*, std::weak_ptr<PoolArrayBuffer>> _scenePools;
    const PoolTemplate* _soundKeyPool = nullptr;
    Subscription _sceneStartLoading;
};

} // namespace Engine
