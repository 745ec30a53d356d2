#pragma once
// UIButton: an image that takes pointer events. A press on the button or on any of its children
// reaches it (the nearest button up the tree takes it); a release over the same button after a press
// on it is a click. A button that is not interactable, itself or through an alpha group above it,
// takes no events but still hides what lies below it from the pointer.
#include "engine/Event.h"
#include "engine/ui/UIImage.h"

namespace Engine {

struct PointerEventData {
    int PointerId = 0;
    Vec2 Position;
    Vec2 PressPosition;
};

class UIButton : public UIImage {
public:
    explicit UIButton(std::string name = {}) : UIImage(std::move(name)) {}
    UIKind Kind() const override { return UIKind::Button; }
    bool IsPointerHandler() const override { return true; }

    bool Interactable = true;
    bool IsInteractable() const {
        return Interactable && IsInteractableInHierarchy() && IsActiveInHierarchy();
    }

    Event<const PointerEventData&> OnPointerDown;
    Event<const PointerEventData&> OnPointerUp;
    Event<const PointerEventData&> OnPointerEnter;
    Event<const PointerEventData&> OnPointerExit;
    Event<> OnClick;

    // What a click gives besides the button's own actions (the game's button feedback): a haptic
    // preset by its number (-1: none; 0: a light impact) and a click sound (empty: the interface's
    // own click).
    int VibrationType = 0;
    bool UseClickSound = true;
    std::string ClickSound;

    // Whether a press shrinks the button while the finger is down (ButtonPressAnimation).
    bool UseAnimation = true;
    // How much the press has shrunk the button, around its pivot, children included. Only its drawing
    // shrinks: hit tests and layout queries keep the full size.
    float PressScale = 1.0f;
    // Owns the running press tween; ending it stops the tween where it is.
    Lifetime& PressAnimation() { return _pressAnimation; }

private:
    Lifetime _pressAnimation;
};

} // namespace Engine
