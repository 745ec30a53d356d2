/*
 * Advances one 64-bit state per draw and scrambles its old value into 32 bits, which the ranges
 * then scale.
 */
#include "engine/Random.h"

namespace Engine {

void Random::Seed(std::uint64_t seed) {
    _state = 0;
    // An odd increment is what gives the generator its full period of 2^64.
    _inc = (seed << 1u) | 1u;
    NextUInt();
    _state += seed ^ 0x853c49e6748fea9bULL;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int a, int b) {
    if (b <= a)
        return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Lemire's multiply-and-reject: unbiased without a division in the common case.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span; for span 3 it is 1, so only a low of 0 is redrawn.
        const auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(a + static_cast<std::int64_t>(m >> 32u));
}

float Random::Range(float a, float b) {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    const float u = static_cast<float>(NextUInt() >> 8u) * (1.0f / 16777215.0f);
    return a + (b - a) * u;
}

} // namespace Engine
