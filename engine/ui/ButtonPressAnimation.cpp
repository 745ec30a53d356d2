#include "engine/ui/ButtonPressAnimation.h"

namespace Engine {

namespace {
void ScaleTo(TweenRunner& tweens, UIButton& button, float target) {
    // The new tween takes over from wherever the last one stopped.
    button.PressAnimation().End();
    if (button.PressScale == target)
        return;
    UIElement::Handle h = button.GetHandle();
    tweens.To(
        button.PressAnimation(), [h]() { return h ? static_cast<UIButton*>(h.Get())->PressScale : 1.0f; },
        [h](float s) {
            if (auto* b = h.Get())
                static_cast<UIButton*>(b)->PressScale = s;
        },
        target, ButtonPressAnimation::AnimationTime, Clock::Real);
}
} // namespace

ButtonPressAnimation::ButtonPressAnimation(UIRoot& root, TweenRunner& tweens) {
    _wires.Add(root.OnButtonPress.Subscribe([&tweens](UIButton& button) {
        if (button.UseAnimation)
            ScaleTo(tweens, button, AnimationScale);
    }));
    // Back to full size whatever happened meanwhile (the button may have been switched off or made
    // not interactable by its own press), so no button stays shrunk.
    _wires.Add(
        root.OnButtonRelease.Subscribe([&tweens](UIButton& button) { ScaleTo(tweens, button, 1.0f); }));
}

} // namespace Engine
