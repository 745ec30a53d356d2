/*
 * Stores colliders by id and finds the nearest one a ray meets: Raycast filters by enabled state
 * and layer, gets a distance from the sphere or box test, and keeps the smallest.
 */
#include "engine/input/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

// Solves the quadratic for a direction of length 1. From the origin along z to a sphere at z = 5
// with radius 1: b = -5, cc = 24, disc = 1, so t = 4.
std::optional<float> HitSphere(const Ray& ray, Vec3 c, float r) {
    const Vec3 oc = ray.Origin - c;
    const float b = Dot(oc, ray.Direction);
    const float cc = Dot(oc, oc) - r * r;
    const float disc = b * b - cc;
    if (disc < 0.0f)
        return std::nullopt;
    const float s = std::sqrt(disc);
    float t = -b - s;
    if (t < 0.0f)
        t = -b + s; // the ray starts inside
    if (t < 0.0f)
        return std::nullopt;
    return t;
}

// Narrows the range of t that lies between all three pairs of faces; an empty range is a miss.
// Starting tmin at 0 rejects boxes behind the ray and gives distance 0 when the ray starts inside.
std::optional<float> HitBox(const Ray& ray, Vec3 c, Vec3 h) {
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    const float o[3] = {ray.Origin.X, ray.Origin.Y, ray.Origin.Z};
    const float d[3] = {ray.Direction.X, ray.Direction.Y, ray.Direction.Z};
    const float lo[3] = {c.X - h.X, c.Y - h.Y, c.Z - h.Z};
    const float hi[3] = {c.X + h.X, c.Y + h.Y, c.Z + h.Z};
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so there is nothing to divide by: it is
        // either between them all the way or misses.
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < lo[i] || o[i] > hi[i])
                return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return std::nullopt;
    }
    return tmin;
}

} // namespace

int PhysicsWorld::Add(const Collider& collider) {
    const int id = ++_nextId;
    _colliders[id] = collider;
    return id;
}

// The pointer stays valid until that collider is removed, since map entries do not move.
Collider* PhysicsWorld::Get(int id) {
    auto it = _colliders.find(id);
    return it == _colliders.end() ? nullptr : &it->second;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                std::uint32_t layerMask) const {
    std::optional<RaycastHit> best;
    for (const auto& [id, c] : _colliders) {
        // The layer range is tested before the shift, which is undefined for counts outside 0..31.
        if (!c.Enabled || c.Layer < 0 || c.Layer > 31 || !(layerMask & (1u << c.Layer)))
            continue;
        const auto t = c.Kind == Collider::Shape::Sphere ? HitSphere(ray, c.Center, c.Radius)
                                                         : HitBox(ray, c.Center, c.HalfExtents);
        if (!t || *t > maxDistance)
            continue;
        // At equal distances the lower id wins, because the map is walked in ascending order.
        if (!best || *t < best->Distance)
            best = RaycastHit{id, ray.At(*t), *t, &c};
    }
    return best;
}

} // namespace Engine
