#pragma once
// Color: a linear RGBA colour with components in [0, 1].
#include <optional>
#include <string_view>

namespace Engine {

struct Color {
    float R = 1, G = 1, B = 1, A = 1;
    friend bool operator==(const Color&, const Color&) = default;

    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    // "RRGGBB" or "RRGGBBAA" (no '#'); none when malformed.
    static std::optional<Color> FromHex(std::string_view hex);
};

} // namespace Engine
