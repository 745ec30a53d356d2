/*
 * Plain float vectors whose operators take and return copies, so an expression never alters its
 * operands; the free functions build on those operators.
 */
#pragma once
// Small vector types for world and screen positions.
#include <cmath>

namespace Engine {

struct Vec2 {
    float X = 0, Y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.X + b.X, a.Y + b.Y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.X - b.X, a.Y - b.Y}; }
    friend Vec2 operator*(Vec2 a, float k) { return {a.X * k, a.Y * k}; }
    // Equality compares components exactly, with no tolerance, so computed positions that differ
    // by rounding are unequal.
    friend bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(X * X + Y * Y); }
};

struct Vec3 {
    float X = 0, Y = 0, Z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
    friend Vec3 operator*(Vec3 a, float k) { return {a.X * k, a.Y * k, a.Z * k}; }
    friend bool operator==(Vec3, Vec3) = default;
    float Length() const { return std::sqrt(X * X + Y * Y + Z * Z); }
};

// t is not clamped: 0.5 gives the midpoint, while 1.5 overshoots b by half the span.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float Distance(Vec3 a, Vec3 b) {
    return (b - a).Length();
}

} // namespace Engine
