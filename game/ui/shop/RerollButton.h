#pragma once
// RerollButton: the shop's paid reroll. A click pays the reroll price from the match purse, raises
// the reroll event and locks the button for the cooldown on real time. Owned by the ShopUI; its
// price shows on a CostButton judged on the match purse alone.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "game/ui/shop/CostButton.h"
#include "game/ui/shop/PriceState.h"

#include <memory>

namespace Game::UI {

class RerollButton {
public:
    // onRerollClick is the event the paid reroll raises (the battle's); null: the button's own.
    RerollButton(Engine::Scheduler& scheduler, Engine::TweenRunner& tweens, Core::CashManager& cash,
                 Engine::UIElement& parent, Engine::Vec2 center, Engine::Vec2 size, Core::Cost rerollCost,
                 float rerollCooldown, Engine::Event<>* onRerollClick = nullptr);
    ~RerollButton();
    RerollButton(const RerollButton&) = delete;
    RerollButton& operator=(const RerollButton&) = delete;

    Engine::Event<>& OnRerollClick() { return *_onRerollClick; }

    void OnClickRerollButton();
    // Tutorial control: on or off (opacity 1 or 0.8).
    void SetBtnState(bool state);
    // A card is being dragged: no input meanwhile (only while the button is on).
    void SetDragLock(bool locked);
    void Show();
    void Hide();

    bool IsOn() const { return _isOn; }
    bool IsLocked() const { return _isLocked; }
    bool IsDragLocked() const { return _isDragLocked; }
    // Seconds of real time until the cooldown after a reroll ends (0 when not cooling down).
    float CooldownLeft() const;
    // Locked while cooling down, switched off or held by a drag; else by the match purse.
    PriceState State() const;
    // Would a press on it reach the click now.
    bool TakesInput() const { return Button().IsInteractable(); }
    float Alpha() const;
    Core::Cost RerollCost() const { return _rerollCost; }
    float RerollCooldown() const { return _rerollCooldown; }
    const CostButton& GetCostButton() const { return *_costButton; }
    Engine::Vec2 Position() const { return Container().WorldPosition(); }
    Engine::UIButton& Button() const { return *_costButton->Button(); }
    Engine::UIElement& Container() const { return *_container.Get(); }

private:
    void SetOpacityAndInput(bool interactable, float alpha);

    Engine::Scheduler& _scheduler;
    Engine::TweenRunner& _tweens;
    Core::CashManager& _cash;
    Core::Cost _rerollCost;
    float _rerollCooldown;
    Engine::Event<> _ownRerollClick;
    Engine::Event<>* _onRerollClick;
    Engine::UIElement::Handle _container;
    std::unique_ptr<CostButton> _costButton;
    bool _isOn = true;
    bool _isLocked = false;
    bool _isDragLocked = false;
    Engine::Subscription _click;
    Engine::Lifetime _cooldown;
    double _cooldownEnd = 0.0;
};

} // namespace Game::UI
