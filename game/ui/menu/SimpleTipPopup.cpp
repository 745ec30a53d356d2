/*
 * One image and its text are built hidden and reused for each tip. Show ends the previous run,
 * resets the element and plays one sequence of rise, wait and fade, after which the element is
 * switched off.
 */
#include "game/ui/menu/SimpleTipPopup.h"

#include "engine/ui/UITweens.h"

namespace Game::UI {

SimpleTipPopup::SimpleTipPopup(Engine::UIElement& parent, Engine::TweenRunner& tweens) : _tweens(tweens) {
    // Over the middle of the screen, above the play button and clear of the bottom bar.
    _root = &parent.Add<Engine::UIImage>("Tip");
    _root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    _root->SizeDelta = {860.0f, 140.0f};
    _root->Tint = Engine::Color{0.05f, 0.05f, 0.08f, 0.9f};
    // Touches pass through the tip to what lies beneath it.
    _root->RaycastTarget = false;
    _root->Group = Engine::AlphaGroup{true, 0.0f, false, false};
    _text = &_root->Add<Engine::UIText>("Text");
    _text->Stretch();
    _text->SizeDelta = {-40.0f, -20.0f};
    _text->FontSize = 52.0f;
    _root->SetActive(false);
}

void SimpleTipPopup::Show(const std::string& text, float stayTimeCoef, Engine::Vec2 customScreenPosition) {
    // Must come first: the old sequence would otherwise go on moving the element and switch it off
    // under the new tip.
    _run.End();
    _text->SetText(text);
    _root->Group->Alpha = 0.0f;
    _root->SetActive(true);
    Engine::Vec2 start = StartPosition, end = EndPosition;
    if (customScreenPosition.X != 0.0f || customScreenPosition.Y != 0.0f) {
        _root->SetWorldPosition(customScreenPosition);
        // Setting the world position and reading the anchored one back converts the point. With
        // start equal to end, the tip fades in place without rising.
        start = end = _root->AnchoredPosition;
    }
    _root->AnchoredPosition = start + EndPositionOffset;
    Engine::Sequence s = _tweens.CreateSequence(_run, Engine::Clock::Real);
    s.Append(Engine::UITweens::MoveAnchored(_tweens, *_root, end + EndPositionOffset, FlyTime,
                                            Engine::Clock::Real, &_run)
                 .SetEase(Engine::Ease::OutCubic));
    s.Join(
        Engine::UITweens::FadeGroup(_tweens, *_root, 1.0f, AlphaAppearDuration, Engine::Clock::Real, &_run));
    // With the default times a tip lasts 0.3 + 1.5 + 0.3 = 2.1 s; a coefficient of 2 stretches
    // just the wait, giving 3.6 s.
    s.AppendInterval(StayTime * stayTimeCoef);
    s.Append(Engine::UITweens::FadeGroup(_tweens, *_root, 0.0f, AlphaDisappearDuration, Engine::Clock::Real,
                                         &_run));
    // Held as a handle because the element may be destroyed before the sequence completes; Get
    // then gives null.
    Engine::UIElement::Handle h = _root->GetHandle();
    s.OnComplete([h] {
        if (auto* root = h.Get())
            root->SetActive(false);
    });
}

} // namespace Game::UI
