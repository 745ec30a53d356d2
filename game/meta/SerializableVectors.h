#pragma once
// Storable value pairs and triples with their text forms "[x, y]" and "[x, y, z]", convertible to and
// from the engine's vectors. The saved state does not use them; other stored records may.
#include "engine/Geometry.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace Game {

// The shortest text that reads back as the same float, whatever the locale.
inline std::string FloatText(float f) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
}

struct SerializableVector2 {
    float X = 0, Y = 0;
    SerializableVector2() = default;
    SerializableVector2(float x, float y) : X(x), Y(y) {}
    explicit SerializableVector2(Engine::Vec2 v) : X(v.X), Y(v.Y) {}
    explicit SerializableVector2(Engine::Vec3 v) : X(v.X), Y(v.Y) {}
    Engine::Vec2 ToVec2() const { return {X, Y}; }
    Engine::Vec3 ToVec3() const { return {X, Y, 0.0f}; }
    std::string ToString() const { return "[" + FloatText(X) + ", " + FloatText(Y) + "]"; }
    friend bool operator==(const SerializableVector2&, const SerializableVector2&) = default;
};

struct SerializableVector2Int {
    std::int32_t X = 0, Y = 0;
    SerializableVector2Int() = default;
    SerializableVector2Int(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
    std::string ToString() const { return "[" + std::to_string(X) + ", " + std::to_string(Y) + "]"; }
    friend bool operator==(const SerializableVector2Int&, const SerializableVector2Int&) = default;
};

struct SerializableVector3 {
    float X = 0, Y = 0, Z = 0;
    SerializableVector3() = default;
    SerializableVector3(float x, float y, float z) : X(x), Y(y), Z(z) {}
    explicit SerializableVector3(Engine::Vec3 v) : X(v.X), Y(v.Y), Z(v.Z) {}
    Engine::Vec3 ToVec3() const { return {X, Y, Z}; }
    std::string ToString() const {
        return "[" + FloatText(X) + ", " + FloatText(Y) + ", " + FloatText(Z) + "]";
    }
    friend bool operator==(const SerializableVector3&, const SerializableVector3&) = default;
};

} // namespace Game
