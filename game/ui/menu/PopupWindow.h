#pragma once
// PopupWindow: a popup whose window slides in from below while it fades in, and back out while it
// fades out, on real time. It is its own show/hide transition; its buttons take touches only once
// the slide-in has ended. The menu's popups (profile, level-up, settings, confirmation) are windows.
#include "engine/Geometry.h"
#include "engine/ui/UIImage.h"
#include "game/core/UIPopup.h"

namespace Game::UI {

struct PopupWindowAnimationsSO {
    Engine::Vec2 ShowPosition{0.0f, 0.0f};
    Engine::Vec2 HidePosition{0.0f, -500.0f};
    float ShowHideTime = 0.25f;
};

class PopupWindow : public Core::UIPopup, public Core::ICanvasTransition {
public:
    // A dim backdrop over the screen and the window of `size` in its middle.
    PopupWindow(std::string name, Engine::Vec2 size);

    PopupWindowAnimationsSO Animations;

    Engine::UIImage& Window() const { return *_window; }
    // The buttons take touches (the slide-in has ended and no slide-out runs).
    bool IsInteractable() const;

    void Init() override {}
    bool IsRunning() const override { return _running; }
    void DoFade(bool active, float fadeDuration) override;
    void StopTransition() override;

private:
    void Finish(bool active);

    Engine::UIImage* _window;
    Engine::Lifetime _slide;
    bool _running = false;
};

} // namespace Game::UI
