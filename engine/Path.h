#pragma once
// Path: an authored polyline in the world, measured by distance from its first point.
// PathFollower: something moving along a path at a signed speed; it does not turn its owner.
#include "engine/Geometry.h"

#include <algorithm>
#include <vector>

namespace Engine {

class Path {
public:
    Path() = default;
    explicit Path(std::vector<Vec3> points);

    float Length() const { return _length; }
    Vec3 FirstPoint() const { return _points.empty() ? Vec3{} : _points.front(); }
    // The world point at a distance along the path, clamped to its ends.
    Vec3 PointAt(float distance) const;
    const std::vector<Vec3>& Points() const { return _points; }

private:
    std::vector<Vec3> _points;
    std::vector<float> _cumulative; // distance from the first point to each point
    float _length = 0.0f;
};

class PathFollower {
public:
    void Attach(const Path* path) { _path = path; }
    const Path* AttachedPath() const { return _path; }
    void SetDistance(float distance) {
        const float length = _path ? _path->Length() : 0.0f;
        _distance = std::clamp(distance, 0.0f, length);
    }
    float Distance() const { return _distance; }
    void SetSpeed(float speed) { _speed = speed; }
    float Speed() const { return _speed; }
    void Start() { _following = true; }
    void Stop() { _following = false; }
    bool IsFollowing() const { return _following; }
    Vec3 Position() const { return _path ? _path->PointAt(_distance) : Vec3{}; }

    // Moves by speed x dt while following, kept within the path. Inline: it runs for every
    // walking enemy on every frame.
    void Step(float dt) {
        if (_following && _path)
            SetDistance(_distance + _speed * dt);
    }

private:
    const Path* _path = nullptr;
    float _distance = 0.0f;
    float _speed = 0.0f;
    bool _following = false;
};

} // namespace Engine
