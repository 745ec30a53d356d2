/*
 * Combines the reported ready state, the on/off switch and the drag lock into one button's
 * interactable flags and opacity. The last ready state is remembered and reapplied when the switch
 * goes on or the lock ends. Clicks and the shop timer share one path, which raises an event held
 * by reference, so that event must outlive the button.
 */
#include "game/ui/shop/FightButton.h"

#include "engine/ui/UITweens.h"

namespace Game::UI {

namespace {
constexpr float OffAlpha = 0.8f;
constexpr float FadeTime = 0.2f;
} // namespace

FightButton::FightButton(Engine::TweenRunner& tweens, Engine::UIElement& parent, Engine::Vec2 center,
                         Engine::Vec2 size, Engine::Event<>& onFightClick,
                         Engine::Event<GameModeTypes>* timerOnPassTimer)
    : _tweens(tweens), _onFightClick(onFightClick) {
    auto& button = parent.Add<Engine::UIButton>("FightButton");
    button.SetAnchors({0, 0}, {0, 0});
    button.AnchoredPosition = center;
    button.SizeDelta = size;
    // The other methods dereference Group without a check, so it must exist before the first state
    // update below.
    button.Group = Engine::AlphaGroup{};
    _element = button.GetHandle();
    _subscriptions.Add(button.OnClick.Subscribe([this] { Click(); }));
    if (timerOnPassTimer)
        _subscriptions.Add(timerOnPassTimer->Subscribe([this](GameModeTypes t) { OnPassTimer(t); }));
    OnUpdateReadyToFightState(false);
}

FightButton::~FightButton() {
    _subscriptions.Clear();
    _fade.End();
    if (auto* e = _element.Get())
        e->Destroy();
}

void FightButton::Click() {
    _onFightClick.Raise();
}

void FightButton::OnPassTimer(GameModeTypes type) {
    // Only a shown shop ends by the timer: a phase that already ended by a click is not ended twice.
    if (type == GameModeTypes::Shop && _isShown)
        Click();
}

void FightButton::OnUpdateReadyToFightState(bool status) {
    // Kept while the button is switched off, so that switching it on shows the board as it stands.
    _lastStatus = status;
    if (!_isOn)
        return;
    auto& b = Button();
    b.Interactable = status;
    b.Group->Interactable = status;
    b.Group->Alpha = status ? ReadyAlpha : NotReadyAlpha;
}

// _isOn is set first because OnUpdateReadyToFightState changes nothing on the button while it is
// false. Switching on when not ready sets alpha to 1.0, then at once to NotReadyAlpha.
void FightButton::SetBtnState(bool state) {
    _isOn = state;
    auto& b = Button();
    b.Interactable = state;
    b.Group->Interactable = state;
    b.Group->BlocksRaycasts = state;
    b.Group->Alpha = state ? 1.0f : OffAlpha;
    // On again: ready only with a tower on the board.
    if (state)
        OnUpdateReadyToFightState(_lastStatus);
}

void FightButton::SetDragLock(bool locked) {
    if (!_isOn)
        return;
    // Only the group's flag is cleared, so the button keeps its look during the drag.
    if (locked)
        Button().Group->Interactable = false;
    else
        OnUpdateReadyToFightState(_lastStatus);
}

void FightButton::Show() {
    _isShown = true;
    _fade.End();
    auto& b = Button();
    b.Group->BlocksRaycasts = true;
    const float target = !_isOn ? OffAlpha : (_lastStatus ? ReadyAlpha : NotReadyAlpha);
    Engine::UITweens::FadeGroup(_tweens, b, target, FadeTime, Engine::Clock::Real, &_fade);
}

void FightButton::Hide() {
    _isShown = false;
    _fade.End();
    // The callback holds a handle rather than a reference, so it does nothing if the element is
    // gone when the fade completes. Until then the fading button still blocks raycasts.
    auto h = Button().GetHandle();
    Engine::UITweens::FadeGroup(_tweens, Button(), 0.0f, FadeTime, Engine::Clock::Real, &_fade)
        .OnComplete([h] {
            if (auto* e = h.Get())
                e->Group->BlocksRaycasts = false;
        });
}

} // namespace Game::UI
