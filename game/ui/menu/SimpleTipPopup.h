#pragma once
// SimpleTipPopup: a short toast. It flies a little upwards while it fades in, stays, fades out and
// goes away, all on real time, so a slowed or frozen game does not hold it. A new tip replaces the
// one on screen. The main menu owns it on its top layer.
#include "engine/Geometry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

#include <string>

namespace Game::UI {

class SimpleTipPopup {
public:
    SimpleTipPopup(Engine::UIElement& parent, Engine::TweenRunner& tweens);

    float AlphaAppearDuration = 0.2f;
    float AlphaDisappearDuration = 0.3f;
    float FlyTime = 0.3f;
    float StayTime = 1.5f;
    Engine::Vec2 StartPosition{0.0f, -120.0f};
    Engine::Vec2 EndPosition{0.0f, -40.0f};
    Engine::Vec2 EndPositionOffset{0.0f, 0.0f};

    // `customScreenPosition` (a layout point) moves the tip there first unless it is the zero vector.
    void Show(const std::string& text, float stayTimeCoef = 1.0f, Engine::Vec2 customScreenPosition = {});

    bool IsShown() const { return _root->IsActiveSelf(); }
    const std::string& Text() const { return _text->Text(); }
    Engine::UIImage& Element() const { return *_root; }

private:
    Engine::TweenRunner& _tweens;
    Engine::UIImage* _root;
    Engine::UIText* _text;
    Engine::Lifetime _run;
};

} // namespace Game::UI
