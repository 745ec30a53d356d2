#pragma once
// PoolArrayBuffer: the copies of one template in a ring, with the hand-out rule: with auto-fill the
// next free copy (growing by AutoFillCount when all are busy), without it simply the next copy,
// busy or not. Made and owned by PoolManager (persistent pools) or by a scene's PoolSceneRoot.
#include "engine/pool/ArrayBuffer.h"
#include "engine/pool/PoolObject.h"
#include "engine/pool/Poolable.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {

class PoolManager;

struct PoolObjectInstance {
    std::unique_ptr<IPoolable> GameObject;
    PoolObject* PoolObjectScript = nullptr;
    bool HasPoolObjectComponent() const { return PoolObjectScript != nullptr; }
    bool IsObjectBusy() const {
        return PoolObjectScript ? PoolObjectScript->IsPoolObjectUsed() : GameObject->IsActive();
    }
};

class PoolArrayBuffer : public ArrayBuffer<PoolObjectInstance> {
public:
    PoolArrayBuffer(PoolManager& manager, const PoolTemplate& prefab, std::string holderName, int size,
                    bool autoFill, int autoFillCount);

    int Size;
    std::string HolderTransform; // the holder's name
    bool AutoFillBuffer;
    int AutoFillCount;
    const PoolTemplate& PrefabIn;

    bool IsCurrentObjectBusy() const { return Length() > 0 && Peak().IsObjectBusy(); }
    IPoolable* ReuseCurrentObjectInstance();
    IPoolable* ReuseCurrentObjectInstance(Vec3 position, Quat rotation);
    PoolObjectInstance* PeakCurrentObjectInstance() { return Length() > 0 ? &Peak() : nullptr; }
    // Destroys every copy.
    void CleanUp() { Clear(); }

private:
    void Grow(int count);
    IPoolable* Reuse(const std::optional<Pose>& place);

    PoolManager& _manager;
};

} // namespace Engine
