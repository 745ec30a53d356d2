#pragma once
// Math helpers beside the vector types: rotations as quaternions, clamping, interpolation. World
// axes: X right, Y up, Z forward (a camera with no rotation looks along +Z); Euler angles in degrees,
// applied Z, then X, then Y, so a positive X angle tilts the view down.
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Engine {

inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float LerpFloat(float a, float b, float t) {
    return a + (b - a) * t;
}

inline float Dot(Vec3 a, Vec3 b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline Vec3 Normalized(Vec3 v) {
    const float len = v.Length();
    return len > 1e-12f ? v * (1.0f / len) : Vec3{};
}
inline Vec2 Scale(Vec2 a, Vec2 b) {
    return {a.X * b.X, a.Y * b.Y};
}
inline Vec2 LerpVec2(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

struct Quat {
    float X = 0, Y = 0, Z = 0, W = 1;

    static Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        const Vec3 n = ::Engine::Normalized(axis);
        const float half = degrees * Deg2Rad * 0.5f;
        const float s = std::sin(half);
        return {n.X * s, n.Y * s, n.Z * s, std::cos(half)};
    }
    static Quat Euler(float x, float y, float z) {
        return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
    }
    static Quat Euler(Vec3 degrees) { return Euler(degrees.X, degrees.Y, degrees.Z); }

    friend Quat operator*(Quat a, Quat b) {
        return {a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y, a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X,
                a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W, a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        const Vec3 u{q.X, q.Y, q.Z};
        const Vec3 t = Cross(u, v) * 2.0f;
        return v + t * q.W + Cross(u, t);
    }
    friend bool operator==(Quat, Quat) = default;

    Quat Inverse() const { return {-X, -Y, -Z, W}; }
    Quat Normalized() const {
        const float len = std::sqrt(X * X + Y * Y + Z * Z + W * W);
        return len > 1e-12f ? Quat{X / len, Y / len, Z / len, W / len} : Quat{};
    }
};

inline float Dot(Quat a, Quat b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.W * b.W;
}

// Angle between two rotations in degrees.
inline float Angle(Quat a, Quat b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
inline Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.X, -b.Y, -b.Z, -b.W};
        d = -d;
    }
    if (d > 0.9995f) {
        const Quat q{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t,
                     a.W + (b.W - a.W) * t};
        return q.Normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.X * wa + b.X * wb, a.Y * wa + b.Y * wb, a.Z * wa + b.Z * wb, a.W * wa + b.W * wb};
}

// A position and a rotation: where a transform stands.
struct Pose {
    Vec3 Position;
    Quat Rotation;
    friend bool operator==(const Pose&, const Pose&) = default;
};

} // namespace Engine
