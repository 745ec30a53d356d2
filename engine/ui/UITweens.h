/*
 * Builds tweens that read and write one property of an interface element. Each helper hands the
 * runner a getter and a setter that capture a weak handle instead of the element, together with
 * the target, duration and clock. When the handle is empty, the getter answers a neutral value and
 * the setter does nothing, which matters when a separate owner outlives the element.
 */
#pragma once
// Tweens of interface elements: anchored position, scale, group alpha, image and text opacity, fill.
// The element's own Animations() lifetime owns them unless another owner is given, so they stop with
// whichever ends first; a tween never touches an element that is gone.
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace Engine::UITweens {

inline Tween MoveAnchored(TweenRunner& tweens, UIElement& e, Vec2 target, float duration,
                          Clock clock = Clock::Game, Lifetime* owner = nullptr) {
    auto h = e.GetHandle();
    return tweens.To(
        owner ? *owner : e.Animations(), [h]() { return h ? h.Get()->AnchoredPosition : Vec2{}; },
        [h](Vec2 v) {
            if (auto* p = h.Get())
                p->AnchoredPosition = v;
        },
        target, duration, clock);
}

inline Tween Scale(TweenRunner& tweens, UIElement& e, Vec2 target, float duration, Clock clock = Clock::Game,
                   Lifetime* owner = nullptr) {
    auto h = e.GetHandle();
    return tweens.To(
        owner ? *owner : e.Animations(),
        [h]() {
            return h ? h.Get()->LocalScale : Vec2{1, 1};
        },
        [h](Vec2 v) {
            if (auto* p = h.Get())
                p->LocalScale = v;
        },
        target, duration, clock);
}

// Uniform scale: 1.2 becomes the target {1.2, 1.2}.
inline Tween Scale(TweenRunner& tweens, UIElement& e, float target, float duration, Clock clock = Clock::Game,
                   Lifetime* owner = nullptr) {
    return Scale(tweens, e, Vec2{target, target}, duration, clock, owner);
}

// The element's alpha group (made when missing).
inline Tween FadeGroup(TweenRunner& tweens, UIElement& e, float target, float duration,
                       Clock clock = Clock::Game, Lifetime* owner = nullptr) {
    // A new group starts at alpha 1, interactable and blocking rays, so adding it changes nothing
    // by itself. Fading to 0 hides the branch but leaves those flags alone, so it still takes hits
    // until they are changed or it is made inactive.
    if (!e.Group)
        e.Group = AlphaGroup{};
    auto h = e.GetHandle();
    return tweens.To(
        owner ? *owner : e.Animations(), [h]() { return h && h.Get()->Group ? h.Get()->Group->Alpha : 1.0f; },
        [h](float a) {
            if (auto* p = h.Get(); p && p->Group)
                p->Group->Alpha = a;
        },
        target, duration, clock);
}

// Fades this image's own tint only; its children keep their opacity, unlike with FadeGroup. The
// cast back is valid because the handle was made from a UIImage.
inline Tween Fade(TweenRunner& tweens, UIImage& e, float target, float duration, Clock clock = Clock::Game,
                  Lifetime* owner = nullptr) {
    auto h = e.GetHandle();
    return tweens.To(
        owner ? *owner : e.Animations(), [h]() { return h ? static_cast<UIImage*>(h.Get())->Tint.A : 1.0f; },
        [h](float a) {
            if (auto* p = h.Get())
                static_cast<UIImage*>(p)->Tint.A = a;
        },
        target, duration, clock);
}

// Each new alpha changes Colour, so the next Runs() call builds the text's runs again.
inline Tween Fade(TweenRunner& tweens, UIText& e, float target, float duration, Clock clock = Clock::Game,
                  Lifetime* owner = nullptr) {
    auto h = e.GetHandle();
    return tweens.To(
        owner ? *owner : e.Animations(), [h]() { return h ? static_cast<UIText*>(h.Get())->Colour.A : 1.0f; },
        [h](float a) {
            if (auto* p = h.Get())
                static_cast<UIText*>(p)->Colour.A = a;
        },
        target, duration, clock);
}

// SetFillAmount clamps to 0..1, so a target of 1.5 shows as full before the tween ends. With
// FillMethod::None the amount changes but FilledRect() stays whole.
inline Tween Fill(TweenRunner& tweens, UIImage& e, float target, float duration, Clock clock = Clock::Game,
                  Lifetime* owner = nullptr) {
    auto h = e.GetHandle();
    return tweens.To(
        owner ? *owner : e.Animations(),
        [h]() { return h ? static_cast<UIImage*>(h.Get())->FillAmount() : 0.0f; },
        [h](float a) {
            if (auto* p = h.Get())
                static_cast<UIImage*>(p)->SetFillAmount(a);
        },
        target, duration, clock);
}

} // namespace Engine::UITweens
