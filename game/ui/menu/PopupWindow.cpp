/*
 * Both directions of the transition go through DoFade, which ends the running one, locks the
 * content's alpha group and starts a slide and a fade held by one lifetime. The fade's completion
 * calls Finish, which writes the exact end state.
 */
#include "game/ui/menu/PopupWindow.h"

#include "engine/ui/UITweens.h"
#include "game/core/App.h"
#include "game/ui/menu/MenuStyle.h"

namespace Game::UI {

PopupWindow::PopupWindow(std::string name, Engine::Vec2 size) : UIPopup(std::move(name)) {
    MenuStyle::Backdrop(Content());
    _window = &MenuStyle::Place(Content().Add<Engine::UIImage>("Window"), 0.0f, 0.0f, size.X, size.Y);
    _window->Tint = MenuStyle::PanelColour;
}

bool PopupWindow::IsInteractable() const {
    return IsActive() && !_running && Content().IsInteractableInHierarchy();
}

void PopupWindow::StopTransition() {
    _slide.End();
    _running = false;
}

// After a show the group is left disabled at full alpha; after a hide it stays enabled at alpha 0
// and the object is switched off.
void PopupWindow::Finish(bool active) {
    _running = false;
    Engine::AlphaGroup& group = *Content().Group;
    group.Alpha = active ? 1.0f : 0.0f;
    group.Interactable = active;
    group.Enabled = !active;
    _window->AnchoredPosition = active ? Animations.ShowPosition : Animations.HidePosition;
    if (!active)
        SetObjectActive(false);
}

// The passed duration is ignored in favour of Animations.ShowHideTime. A show restarts from
// HidePosition at alpha 0, while a hide starts from wherever the window stands.
void PopupWindow::DoFade(bool active, float /*fadeDuration*/) {
    StopTransition();
    Engine::AlphaGroup& group = *Content().Group;
    group.Enabled = true;
    group.Interactable = false;
    if (active) {
        SetObjectActive(true);
        group.Alpha = 0.0f;
        _window->AnchoredPosition = Animations.HidePosition;
    }
    const float time = Animations.ShowHideTime;
    // Times under 0.05 s take no tween, so the end state is reached before DoFade returns.
    if (time < 0.05f) {
        Finish(active);
        return;
    }
    _running = true;
    auto& tweens = Context().Tweens;
    Engine::UITweens::MoveAnchored(tweens, *_window,
                                   active ? Animations.ShowPosition : Animations.HidePosition, time,
                                   Engine::Clock::Real, &_slide)
        .SetEase(active ? Engine::Ease::OutCubic : Engine::Ease::InCubic);
    Engine::UITweens::FadeGroup(tweens, Content(), active ? 1.0f : 0.0f, time, Engine::Clock::Real, &_slide)
        .OnComplete([this, active] { Finish(active); });
}

} // namespace Game::UI
