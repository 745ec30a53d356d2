#pragma once
// PoolObject: the part of a pooled copy that lets it hand itself back, at once or after a delay of
// game time. While handed out it also listens to its manager's call to hand back every copy (made
// when the next scene is set up). The copy owns it; the manager binds it when the copy is made.
#include "engine/Event.h"
#include "engine/Scheduler.h"

namespace Engine {

class IPoolable;
class PoolManager;

class PoolObject {
public:
    PoolObject() = default;
    PoolObject(const PoolObject&) = delete;
    PoolObject& operator=(const PoolObject&) = delete;
    virtual ~PoolObject() = default;

    bool IsPoolObjectUsed() const { return _isPoolObjectUsed; }
    bool HasPendingDestroy() const { return _destroyPending; }

    // Hands the copy back now; a pending delayed return is dropped.
    void Destroy();
    // Hands it back after `delay` seconds of game time; ignored while one is pending.
    void Destroy(float delay);

protected:
    // Called each time the copy is handed out, after it is marked used.
    virtual void OnObjectReuse() {}

private:
    friend class PoolManager;
    friend class PoolArrayBuffer;
    void Bind(PoolManager& manager, IPoolable& owner) {
        _manager = &manager;
        _owner = &owner;
    }
    void HandOut();

    PoolManager* _manager = nullptr;
    IPoolable* _owner = nullptr;
    bool _isPoolObjectUsed = false;
    bool _destroyPending = false;
    Lifetime _destroyDelay;
    Subscription _deactivateAll;
};

} // namespace Engine
