#pragma once
// Easing functions and curves: the shape of a tween's progress. An ease maps progress in [0, 1] to a
// weight (Back and Elastic overshoot 1 on purpose). A Curve is any such mapping given as a function;
// designer curves and the common eases are both Curves.
#include <functional>

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

float Evaluate(Ease ease, float t);

using Curve = std::function<float(float)>;

namespace Curves {
// y = t.
Curve Linear();
// Smooth start and end with flat tangents (3t^2 - 2t^3).
Curve EaseInOut();
Curve FromEase(Ease ease);
} // namespace Curves

} // namespace Engine
