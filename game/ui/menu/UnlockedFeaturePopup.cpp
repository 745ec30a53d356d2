/*
 * Announces a newly opened bottom-bar screen, then sends a copy of its picture to the bar.
 * SetTargetBarButtonCanvas must find an entry before Show; accepting or closing then leads to Fly,
 * which hides the window and reports the result only once the copy has landed. The chosen entry is
 * a pointer into BottomBarUnlocks, so that vector must not change until then.
 */
#include "game/ui/menu/UnlockedFeaturePopup.h"

#include "engine/ui/UITweens.h"
#include "game/core/App.h"
#include "game/ui/menu/MenuStyle.h"

namespace Game::UI {

ButtomBarUnlockedFeaturePopup::ButtomBarUnlockedFeaturePopup(Engine::UIElement& flyLayer)
    : UIPopup("ButtomBarUnlockedFeaturePopup"), _flyLayer(flyLayer) {
    HidePopupOnResult = false;
    MenuStyle::Backdrop(Content());
    auto& window = MenuStyle::Place(Content().Add<Engine::UIImage>("Window"), 0.0f, 60.0f, 900.0f, 900.0f);
    window.Tint = MenuStyle::PanelColour;
    MenuStyle::Label(window, "Title", "New screen unlocked!", 0.0f, 350.0f, 820.0f, 110.0f, 68.0f).Colour =
        Engine::Color{1.0f, 0.85f, 0.35f, 1.0f};
    _icon = &MenuStyle::Place(window.Add<Engine::UIImage>("Icon"), 0.0f, 90.0f, 240.0f, 240.0f);
    _icon->RaycastTarget = false;
    _text = &MenuStyle::Label(window, "Text", "", 0.0f, -150.0f, 800.0f, 170.0f, 50.0f);
    MenuStyle::Button(
        MenuStyle::Place(AddButton(Core::PopupResults::Accepted, "OkButton"), 0.0f, -330.0f, 460.0f, 150.0f),
        "Great!", MenuStyle::AcceptColour, 64.0f);
}

bool ButtomBarUnlockedFeaturePopup::SetTargetBarButtonCanvas(const Core::UICanvasController* canvas) {
    _target = nullptr;
    // The loop runs to the end, so with duplicate entries for one canvas the last wins.
    for (const auto& info : BottomBarUnlocks)
        if (info.LinkedCanvas == canvas)
            _target = &info;
    if (!_target)
        return false;
    _icon->Sprite = _target->Icon;
    _icon->SizeDelta = _target->Size;
    _text->SetText(_target->UnlockedText);
    return true;
}

void ButtomBarUnlockedFeaturePopup::Show(std::function<void(Core::PopupResults)> onClose) {
    SetResultCallback(std::move(onClose));
    UIPopup::Show();
}

void ButtomBarUnlockedFeaturePopup::Fly(Core::PopupResults result) {
    // A second click during the flight is dropped, giving one copy and one result.
    if (_flying)
        return;
    _flying = true;
    auto& copy = _flyLayer.Add<Engine::UIImage>("FlyingButton");
    copy.RaycastTarget = false;
    copy.Sprite = _icon->Sprite;
    copy.SizeDelta = _icon->SizeDelta;
    copy.SetWorldPosition(_icon->WorldRect().Center());
    _copy = copy.GetHandle();
    Hide();

    Engine::Vec2 target = copy.WorldPosition();
    float endScale = 1.0f;
    if (_target && _target->ButtonEndRect) {
        const Engine::Rect end = _target->ButtonEndRect->WorldRect();
        target = end.Center();
        // Only the height sets the scale: a 240-high copy landing on a 120-high picture ends at
        // 0.5. A zero height keeps 1.
        if (copy.SizeDelta.Y > 0.0f)
            endScale = end.Height() / copy.SizeDelta.Y;
    }
    const Engine::Vec2 endAt = copy.AnchoredPosition + (target - copy.WorldPosition());
    auto& tweens = Context().Tweens;
    Engine::Sequence s = tweens.CreateSequence(_fly, Engine::Clock::Real);
    s.Append(Engine::UITweens::Scale(tweens, copy, 1.0f + AddButtonScaleBeforeFly, GrowDuration,
                                     Engine::Clock::Real, &_fly));
    s.Append(
        Engine::UITweens::MoveAnchored(tweens, copy, endAt, ButtonFlyDuration, Engine::Clock::Real, &_fly)
            .SetEase(ButtonFlyEase));
    s.Join(Engine::UITweens::Scale(tweens, copy, endScale, ButtonFlyDuration, Engine::Clock::Real, &_fly)
               .SetEase(ButtonFlyEase));
    // The handle copes with a copy that is already gone. The flag clears before OnResult, so the
    // callback no longer sees a flight.
    s.OnComplete([this, result] {
        if (auto* c = _copy.Get())
            c->Destroy();
        _flying = false;
        OnResult(result);
    });
}

} // namespace Game::UI
