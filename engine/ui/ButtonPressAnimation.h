#pragma once
// ButtonPressAnimation: the press feedback of the buttons of one interface tree. A press on a button
// that uses it shrinks the button to AnimationScale of its size over AnimationTime seconds of real
// time, and letting go (lifted anywhere, or the pointer taken away) brings it back over the same
// time. Only the drawing shrinks, so the touch area keeps the full size and a finger near the edge
// stays on the button. Held by whoever owns the tree, next to its click feedback.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"

namespace Engine {

class ButtonPressAnimation {
public:
    static constexpr float AnimationScale = 0.9f;
    static constexpr float AnimationTime = 0.1f;

    ButtonPressAnimation() = default;
    ButtonPressAnimation(UIRoot& root, TweenRunner& tweens);

private:
    SubscriptionSet _wires;
};

} // namespace Engine
