#pragma once
// ButtomBarUnlockedFeaturePopup: the announcement that a screen of the bottom bar has opened. It
// shows the screen's button picture and its text; closing it hides the popup while a copy of the
// picture grows a little and flies onto the bar's button, taking that button's size; then the copy
// goes and the popup reports its close. One entry per screen that can be unlocked tells what to show
// and where to fly. The copy flies on the layer given at construction, above the popup and the bar.
#include "engine/Geometry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/core/UIPopup.h"

#include <functional>
#include <string>
#include <vector>

namespace Game::UI {

struct BottomBarUnlockButtonInfo {
    const Core::UICanvasController* LinkedCanvas = nullptr;
    std::string Icon;
    Engine::Vec2 Size{240.0f, 240.0f};
    std::string UnlockedText;
    // The element the copy flies onto (the bar button's picture).
    Engine::UIElement* ButtonEndRect = nullptr;
};

class ButtomBarUnlockedFeaturePopup : public Core::UIPopup {
public:
    explicit ButtomBarUnlockedFeaturePopup(Engine::UIElement& flyLayer);

    std::vector<BottomBarUnlockButtonInfo> BottomBarUnlocks;
    float ButtonFlyDuration = 0.5f;
    float AddButtonScaleBeforeFly = 0.2f;
    float GrowDuration = 1.0f;
    Engine::Ease ButtonFlyEase = Engine::Ease::InOutSine;

    // Chooses the entry of that screen; false when there is none.
    bool SetTargetBarButtonCanvas(const Core::UICanvasController* canvas);
    void Show(std::function<void(Core::PopupResults)> onClose);

    // The copy is on its way to the bar.
    bool IsFlying() const { return _flying; }
    const BottomBarUnlockButtonInfo* Target() const { return _target; }
    Engine::UIText& Text() const { return *_text; }
    Engine::UIImage& Icon() const { return *_icon; }
    Engine::UIImage* FlyingCopy() const { return static_cast<Engine::UIImage*>(_copy.Get()); }

protected:
    void OnPlayerAcceptClicked() override { Fly(Core::PopupResults::Accepted); }
    void OnPlayerCloseClicked() override { Fly(Core::PopupResults::Closed); }

private:
    void Fly(Core::PopupResults result);

    Engine::UIElement& _flyLayer;
    Engine::UIImage* _icon;
    Engine::UIText* _text;
    const BottomBarUnlockButtonInfo* _target = nullptr;
    Engine::UIElement::Handle _copy;
    bool _flying = false;
    Engine::Lifetime _fly;
};

} // namespace Game::UI
