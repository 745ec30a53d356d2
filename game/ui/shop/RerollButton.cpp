/*
 * Charges the match purse for a reroll, raises the reroll event and then keeps input off for a
 * cooldown in real time. Three conditions decide whether the button takes input: switched on, not
 * cooling down, not held by a drag; the methods that change one of them write the result to the
 * container's group. A scheduled callback clears the cooldown flag, while CooldownLeft works from
 * the stored end time.
 */
#include "game/ui/shop/RerollButton.h"

#include "engine/ui/UITweens.h"
#include "game/shop/CashManager.h"

namespace Game::UI {

namespace {
constexpr float OffAlpha = 0.8f;
constexpr float FadeTime = 0.2f;
} // namespace

// With no event passed in, _onRerollClick points at the member _ownRerollClick, so raising it
// needs no null check.
RerollButton::RerollButton(Engine::Scheduler& scheduler, Engine::TweenRunner& tweens, Core::CashManager& cash,
                           Engine::UIElement& parent, Engine::Vec2 center, Engine::Vec2 size,
                           Core::Cost rerollCost, float rerollCooldown, Engine::Event<>* onRerollClick)
    : _scheduler(scheduler), _tweens(tweens), _cash(cash), _rerollCost(rerollCost),
      _rerollCooldown(rerollCooldown), _onRerollClick(onRerollClick ? onRerollClick : &_ownRerollClick) {
    auto& container = parent.Add<Engine::UIElement>("RerollButton");
    container.SetAnchors({0, 0}, {0, 0});
    container.AnchoredPosition = center;
    container.SizeDelta = size;
    container.Group = Engine::AlphaGroup{};
    _container = container.GetHandle();
    auto& button = container.Add<Engine::UIButton>("RerollCostButton");
    button.Stretch();
    CostButtonOptions options;
    options.Cost = rerollCost;
    options.OnlyInGameCurrency = true;
    _costButton = std::make_unique<CostButton>(cash, options, &button);
    _costButton->Init();
    _costButton->SetActive(true);
    _costButton->SetCost(rerollCost);
    _click = _costButton->OnClick.Subscribe([this] { OnClickRerollButton(); });
}

RerollButton::~RerollButton() {
    // The cooldown callback writes to the container and the click subscription hangs on an event
    // of _costButton, so both end before those are destroyed.
    _cooldown.End();
    _click.Reset();
    _costButton.reset();
    if (auto* e = _container.Get())
        e->Destroy();
}

void RerollButton::SetOpacityAndInput(bool interactable, float alpha) {
    auto& g = *Container().Group;
    g.Interactable = interactable;
    g.Alpha = alpha;
}

void RerollButton::OnClickRerollButton() {
    if (_isLocked || !_cash.IsEnoughInGame(_rerollCost))
        return;
    _cash.SpendInGame(_rerollCost);
    _onRerollClick->Raise();
    _isLocked = true;
    // With a 2 second cooldown, a click at real time 10 stores 12, and CooldownLeft at 11.5 gives
    // 0.5.
    _cooldownEnd = _scheduler.GetTime().RealTime() + _rerollCooldown;
    SetOpacityAndInput(false, OffAlpha);
    _scheduler.Delay(_cooldown, _rerollCooldown, Engine::Clock::Real, [this] {
        _isLocked = false;
        // A switch-off or drag lock that arrived during the cooldown still holds, so input comes
        // back only when neither applies.
        SetOpacityAndInput(_isOn && !_isDragLocked, 1.0f);
    });
}

void RerollButton::SetBtnState(bool state) {
    _isOn = state;
    SetOpacityAndInput(state && !_isLocked && !_isDragLocked, state ? 1.0f : OffAlpha);
}

void RerollButton::SetDragLock(bool locked) {
    if (!_isOn)
        return;
    _isDragLocked = locked;
    Container().Group->Interactable = !locked && !_isLocked;
}

float RerollButton::Alpha() const {
    return Container().Group->Alpha;
}

void RerollButton::Show() {
    Container().SetActive(true);
    Engine::UITweens::FadeGroup(_tweens, Container(), 1.0f, FadeTime, Engine::Clock::Real);
}

void RerollButton::Hide() {
    Engine::UITweens::FadeGroup(_tweens, Container(), 0.0f, FadeTime, Engine::Clock::Real);
}

float RerollButton::CooldownLeft() const {
    if (!_isLocked)
        return 0.0f;
    const double left = _cooldownEnd - _scheduler.GetTime().RealTime();
    // The clock can pass the end before the callback clears _isLocked, so a negative rest counts
    // as 0.
    return left > 0.0 ? static_cast<float>(left) : 0.0f;
}

PriceState RerollButton::State() const {
    // Only the cooldown locks it; switched off by a lesson or held during a drag it is out of use for now.
    if (_isLocked)
        return PriceState::Locked;
    if (!_isOn || _isDragLocked)
        return PriceState::Unavailable;
    return _cash.IsEnoughInGame(_rerollCost) ? PriceState::Affordable : PriceState::Unaffordable;
}

} // namespace Game::UI
