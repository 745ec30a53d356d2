/*
 * Serves template copies from rings and takes them back by switching them off, so a copy stays in
 * its buffer between uses. A request finds the template's pool, scene pools before persistent
 * ones, lets the ring pick a copy, then places it, activates it and marks it used through its
 * PoolObject if it has one. The return runs through PoolObject, which clears the mark that the
 * ring tests on its next search.
 */
#include "engine/pool/PoolManager.h"

#include <algorithm>

namespace Engine {

// PoolObject

void PoolObject::HandOut() {
    if (_manager)
        _deactivateAll = _manager->OnDeactivateAllPoolObjects.Subscribe([this] { Destroy(); });
    // Marked before the hook, so an OnObjectReuse that calls Destroy at once leaves the copy free.
    _isPoolObjectUsed = true;
    OnObjectReuse();
}

void PoolObject::Destroy() {
    _deactivateAll.Reset();
    // A delay left running could fire after the copy was handed out again and take it from its new
    // user.
    _destroyDelay.End();
    _destroyPending = false;
    if (_owner)
        _owner->SetActive(false);
    // With a PoolObject, this mark and not the active state tells the ring that the copy is free;
    // SetActive(false) alone does not return it.
    _isPoolObjectUsed = false;
}

void PoolObject::Destroy(float delay) {
    // The first delay wins: Destroy(5) followed by Destroy(1) still returns the copy after 5
    // seconds.
    if (_destroyPending)
        return;
    // An unbound object has no scheduler to wait on, so it returns at once whatever the delay.
    if (!_manager) {
        Destroy();
        return;
    }
    _destroyPending = true;
    _manager->GetScheduler().Delay(_destroyDelay, delay, Clock::Game, [this] {
        _destroyPending = false;
        Destroy();
    });
}

// PoolArrayBuffer

PoolArrayBuffer::PoolArrayBuffer(PoolManager& manager, const PoolTemplate& prefab, std::string holderName,
                                 int size, bool autoFill, int autoFillCount)
    : Size(size), HolderTransform(std::move(holderName)), AutoFillBuffer(autoFill),
      AutoFillCount(autoFillCount), PrefabIn(prefab), _manager(manager) {
    Grow(size);
}

void PoolArrayBuffer::Grow(int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<IPoolable> copy = PrefabIn.Instantiate();
        // A template that yields nothing is skipped, so Length can be below the requested Size.
        if (!copy)
            continue;
        copy->SetActive(false);
        PoolObject* po = copy->GetPoolObject();
        if (po)
            po->Bind(_manager, *copy);
        // Moving the unique_ptr leaves the object where it is, so po and the owner bound above
        // stay valid, also when the ring's storage grows.
        Add(PoolObjectInstance{std::move(copy), po});
    }
}

IPoolable* PoolArrayBuffer::ReuseCurrentObjectInstance() {
    return Reuse(std::nullopt);
}

IPoolable* PoolArrayBuffer::ReuseCurrentObjectInstance(Vec3 position, Quat rotation) {
    return Reuse(Pose{position, rotation});
}

IPoolable* PoolArrayBuffer::Reuse(const std::optional<Pose>& place) {
    // With auto-fill the cursor rests on the copy just handed out and moves on only if that copy
    // is still busy at the next request.
    if (AutoFillBuffer) {
        bool found = false;
        for (int step = 0, n = Length(); step < n; ++step) {
            if (!IsCurrentObjectBusy()) {
                found = true;
                break;
            }
            SkipCurrent();
        }
        // The full search brought the cursor back to its start. With 3 busy copies, the cursor at
        // 1 and AutoFillCount 2, the new copies are 3 and 4; the cursor steps to 2, finds it busy
        // and stops at 3.
        if (!found) {
            Grow(AutoFillCount);
            // At least one step, then on to a free copy (bounded, in case new copies come out busy).
            SkipCurrent();
            for (int step = 0, n = Length(); step < n && IsCurrentObjectBusy(); ++step)
                SkipCurrent();
        }
    } else {
        // Steps before taking, so a fresh ring of 3 gives out copies 1, 2, 0.
        SkipCurrent();
    }
    if (Length() == 0)
        return nullptr;
    PoolObjectInstance& instance = Peak();
    IPoolable* copy = instance.GameObject.get();
    // Placed before activation, so whatever reacts to SetActive already sees the new position.
    if (place)
        copy->Place(place->Position, place->Rotation);
    copy->SetActive(true);
    if (instance.PoolObjectScript)
        instance.PoolObjectScript->HandOut();
    return copy;
}

// PoolManager

PoolManager::PoolManager(Scheduler& scheduler, const Logger& log, Settings settings)
    : _scheduler(scheduler), _log(log) {
    for (const auto& pool : settings.DontDestroyOnLoadPools)
        CreateDontDestroyPool(pool);
    CreateSoundPool(settings.SoundPool);
}

void PoolManager::CreateSoundPool(const PoolSettings& settings) {
    if (!settings.Prefab || _soundKeyPool)
        return;
    // If the template already has a persistent pool, that pool is kept with its own settings and
    // serves the sounds.
    _soundKeyPool = settings.Prefab;
    CreateDontDestroyPool(settings);
}

std::shared_ptr<PoolArrayBuffer> PoolManager::Make(const PoolSettings& settings, const std::string& suffix) {
    // 0 becomes 10, while -3 ends up as 1, so a busy auto-fill ring still asks for at least one
    // copy.
    const int autoFillCount =
        settings.AutoFillCount == 0 ? AUTO_FILL_UP_ARRAY_ELEMENTS_COUNT : settings.AutoFillCount;
    // Negative sizes make no copies rather than failing.
    return std::make_shared<PoolArrayBuffer>(*this, *settings.Prefab, settings.Prefab->Name() + suffix,
                                             std::max(settings.PoolSize, 0), settings.AutoFillPool,
                                             std::max(autoFillCount, 1));
}

void PoolManager::CreateDontDestroyPool(const PoolSettings& settings) {
    if (!settings.Prefab || _dontDestroyPools.contains(settings.Prefab))
        return;
    _dontDestroyPools[settings.Prefab] = Make(settings, " pool");
}

void PoolManager::CreateDontDestroyPool(const PoolTemplate& prefab, int initialPoolSize, bool autoFill,
                                        int autoFillCount) {
    CreateDontDestroyPool(PoolSettings{&prefab, initialPoolSize, autoFill, autoFillCount});
}

void PoolManager::CreateScenePool(const PoolSettings& settings, PoolSceneRoot& scene) {
    if (!settings.Prefab)
        return;
    // An expired entry counts as missing, so a template can be registered again once its former
    // scene root is gone.
    if (auto it = _scenePools.find(settings.Prefab); it != _scenePools.end() && !it->second.expired())
        return;
    auto pool = Make(settings, " scene_pool");
    // The scene root holds the lasting reference; the map entry is weak and keeps nothing alive.
    scene._pools.push_back(pool);
    _scenePools[settings.Prefab] = pool;
}

void PoolManager::CreateScenePool(const PoolTemplate& prefab, int initialPoolSize, PoolSceneRoot& scene,
                                  bool autoFill, int autoFillCount) {
    CreateScenePool(PoolSettings{&prefab, initialPoolSize, autoFill, autoFillCount}, scene);
}

// Removes one pool per call, the scene entry first, so a persistent pool of the same template
// survives that call. Pointers to the destroyed pool's copies dangle afterwards.
void PoolManager::DestroyPool(const PoolTemplate& prefab) {
    if (auto it = _scenePools.find(&prefab); it != _scenePools.end()) {
        // The scene root still refers to the buffer, so erasing the entry alone would not free the
        // copies.
        if (auto pool = it->second.lock())
            pool->CleanUp();
        _scenePools.erase(it);
        return;
    }
    if (auto it = _dontDestroyPools.find(&prefab); it != _dontDestroyPools.end()) {
        it->second->CleanUp();
        _dontDestroyPools.erase(it);
    }
    // Clearing the key also lets CreateSoundPool make a new pool later.
    if (_soundKeyPool == &prefab)
        _soundKeyPool = nullptr;
}

PoolArrayBuffer* PoolManager::FindPool(const PoolTemplate& prefab) {
    // An expired scene pool falls through to the persistent one. The raw pointer returned holds no
    // ownership and lasts only as long as the scene root or the manager keeps the pool.
    if (auto it = _scenePools.find(&prefab); it != _scenePools.end())
        if (auto pool = it->second.lock())
            return pool.get();
    if (auto it = _dontDestroyPools.find(&prefab); it != _dontDestroyPools.end())
        return it->second.get();
    return nullptr;
}

bool PoolManager::HasPoolOf(const PoolTemplate& prefab) const {
    return const_cast<PoolManager*>(this)->FindPool(prefab) != nullptr;
}

IPoolable* PoolManager::Reuse(const PoolTemplate& prefab) {
    PoolArrayBuffer* pool = FindPool(prefab);
    if (!pool) {
        _log.Warning("There is no " + prefab.Name() + " pool!");
        return nullptr;
    }
    // A pool that exists but holds no copies gives null here without a warning.
    return pool->ReuseCurrentObjectInstance();
}

IPoolable* PoolManager::Reuse(const PoolTemplate& prefab, Vec3 position, Quat rotation) {
    PoolArrayBuffer* pool = FindPool(prefab);
    if (!pool) {
        _log.Warning("There is no " + prefab.Name() + " pool!");
        return nullptr;
    }
    return pool->ReuseCurrentObjectInstance(position, rotation);
}

IPoolable* PoolManager::ReuseSound() {
    if (!_soundKeyPool) {
        _log.Warning("There is no sound pool!");
        return nullptr;
    }
    return Reuse(*_soundKeyPool);
}

} // namespace Engine
