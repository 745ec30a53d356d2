/*
 * Maps a progress value to an eased one. Evaluate clamps its input and picks a formula by enum
 * value; the Curves functions wrap such mappings in callables, FromEase by forwarding to Evaluate.
 * Back and elastic eases leave the range 0 to 1 on the way, so callers must not rely on it.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float BackC1 = 1.70158f;
constexpr float BackC2 = BackC1 * 1.525f;
// One above BackC1, so that the InBack formula ends at 1. At t = 0.5 it gives 2.70158 * 0.125 -
// 1.70158 * 0.25, about -0.088, a dip below the start.
constexpr float BackC3 = BackC1 + 1.0f;

// Four parabolas that meet at height 1, since n equals d squared. For t = 0.5 the second applies:
// t becomes about -0.045 and the result is 0.015625 + 0.75 = 0.765625.
float OutBounceOf(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact whatever the formula's rounding.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        // The in-out eases written as two halves switch at t = 0.5, where both sides give 0.5.
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
        return BackC3 * t * t * t - BackC1 * t * t;
    case Ease::OutBack:
        return 1.0f + BackC3 * std::pow(t - 1.0f, 3.0f) + BackC1 * std::pow(t - 1.0f, 2.0f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((BackC2 + 1.0f) * 2.0f * t - BackC2)) / 2.0f
                        : (std::pow(2.0f * t - 2.0f, 2.0f) * ((BackC2 + 1.0f) * (t * 2.0f - 2.0f) + BackC2) +
                           2.0f) /
                              2.0f;
    case Ease::InElastic:
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * Pi / 3.0f));
    case Ease::OutElastic:
        return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * Pi / 3.0f)) + 1.0f;
    case Ease::InBounce:
        return 1.0f - OutBounceOf(1.0f - t);
    case Ease::OutBounce:
        return OutBounceOf(t);
    case Ease::InOutBounce:
        // Each half is a bounce at double speed and half height: t = 0.25 gives (1 - 0.765625) /
        // 2, about 0.117.
        return t < 0.5f ? (1.0f - OutBounceOf(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounceOf(2.0f * t - 1.0f)) / 2.0f;
    }
    // A value without a case above falls back to linear.
    return t;
}

namespace Curves {
Curve Linear() {
    // No clamping here, unlike Evaluate with Ease::Linear: 1.2 stays 1.2.
    return [](float t) { return t; };
}
Curve EaseInOut() {
    return [](float t) {
        if (t <= 0.0f)
            return 0.0f;
        if (t >= 1.0f)
            return 1.0f;
        // The slope is 0 at both ends; t = 0.25 gives 0.0625 * 2.5 = 0.15625.
        return t * t * (3.0f - 2.0f * t);
    };
}
Curve FromEase(Ease ease) {
    return [ease](float t) { return Evaluate(ease, t); };
}
} // namespace Curves

} // namespace Engine
