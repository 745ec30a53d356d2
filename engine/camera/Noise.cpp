/*
 * Computes gradient noise on a whole-number grid: each corner of the cell around a point is hashed
 * to one of eight slopes, and the four slope values are blended by eased distances. The hash table
 * is a compile-time constant, so nothing has to be set up before the first call. The pattern
 * repeats every 256 units on both axes.
 */
#include "engine/camera/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

// A fixed permutation made by a small integer hash, so no table needs to be stored or seeded.
struct Permutation {
    std::array<std::uint8_t, 512> P{};
    constexpr Permutation() {
        std::array<std::uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i)
            base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        std::uint32_t h = 0x9E3779B9u;
        // Shuffles by swapping, so each value 0..255 stays present exactly once.
        for (int i = 255; i > 0; --i) {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            const auto j = static_cast<std::size_t>(h % static_cast<std::uint32_t>(i + 1));
            const std::uint8_t t = base[static_cast<std::size_t>(i)];
            base[static_cast<std::size_t>(i)] = base[j];
            base[j] = t;
        }
        // The second half repeats the first: the largest index looked up is 255 + 255 + 1 = 511,
        // so the sums need no wrapping.
        for (std::size_t i = 0; i < 512; ++i)
            P[i] = base[i & 255];
    }
};
constexpr Permutation Perm{};

// The slope is zero at 0 and at 1, so neighbouring cells join without a crease; 0.5 stays 0.5.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Grad(std::uint8_t hash, float x, float y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

} // namespace

float PerlinNoise(float x, float y) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // The mask also wraps negative cells: x = -0.25 has floor -1, which gives cell 255 and offset
    // 0.75.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
    const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float xf = x - fx;
    const float yf = y - fy;
    const float u = Fade(xf);
    const float v = Fade(yf);
    const auto& p = Perm.P;
    const auto at = [&](int i) { return p[static_cast<std::size_t>(i)]; };
    const std::uint8_t aa = at(at(xi) + yi);
    const std::uint8_t ab = at(at(xi) + yi + 1);
    const std::uint8_t ba = at(at(xi + 1) + yi);
    const std::uint8_t bb = at(at(xi + 1) + yi + 1);
    const float x1 = Grad(aa, xf, yf) + u * (Grad(ba, xf - 1.0f, yf) - Grad(aa, xf, yf));
    const float x2 = Grad(ab, xf, yf - 1.0f) + u * (Grad(bb, xf - 1.0f, yf - 1.0f) - Grad(ab, xf, yf - 1.0f));
    const float n = x1 + v * (x2 - x1); // about [-1, 1]
    return std::clamp((n + 1.0f) * 0.5f, 0.0f, 1.0f);
}

} // namespace Engine
