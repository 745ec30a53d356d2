#pragma once
// PhysicsWorld: the colliders that touches can be cast against (spheres and axis-aligned boxes on
// layers 0..31) and the nearest-hit ray cast. Owned by the scene context; a collider is added and
// removed by whoever owns the object it belongs to.
#include "engine/camera/Camera.h"

#include <cstdint>
#include <map>
#include <optional>

namespace Engine {

class InteractObject;

struct Collider {
    enum class Shape { Sphere, Box };
    Shape Kind = Shape::Sphere;
    Vec3 Center;
    float Radius = 0.5f;
    Vec3 HalfExtents{0.5f, 0.5f, 0.5f};
    int Layer = 0;
    bool Enabled = true;
    InteractObject* Interact = nullptr; // the interaction object on the collider's object, if any
};

struct RaycastHit {
    int ColliderId = 0;
    Vec3 Point;
    float Distance = 0.0f;
    const Collider* Hit = nullptr;
};

class PhysicsWorld {
public:
    int Add(const Collider& collider);
    void Remove(int id) { _colliders.erase(id); }
    Collider* Get(int id);
    std::size_t Count() const { return _colliders.size(); }

    // The nearest enabled collider on a layer of the mask within maxDistance along the ray.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) const;

private:
    std::map<int, Collider> _colliders;
    int _nextId = 0;
};

} // namespace Engine
