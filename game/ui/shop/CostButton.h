#pragma once
// CostButton: a button that shows a price, stays interactable only while the player can afford it,
// and can pay the price by the same rule it judges it by: the match purse alone, or the match purse
// first and the overall amount for the rest, so a purchase never leaves a balance negative. Owned by the
// screen that shows it (the shop's reroll button, the upgrade window's new-offer button, the collection's
// card screens); it listens to the currency owner's two update events while active. The UI element it drives
// belongs to the interface tree; the button only keeps a handle to it.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "game/shop/Currencies.h"
#include "game/ui/shop/PriceState.h"

#include <string>

namespace Game::Core {
class CashManager;
}

namespace Game::UI {

struct CostButtonOptions {
    Core::Cost Cost{Core::Currencies::Tokens, 0.0f};
    bool OnlyInGameCurrency = false;
    bool DontChangeButtonInteractibleState = false;
    bool SelfSetCostDataOnInit = true;
    bool CenterTextAndIcon = false;
    // Icon per currency value (Soft, Hard, Tokens, Exp, Trophy); empty: no icon.
    std::string CurrencyIcons[5];
};

class CostButton {
public:
    // The price shown for a cost of 0.
    static constexpr const char* ZeroCostString = "Free";

    // button may be null: the button is then made under `parent` when Init runs.
    CostButton(Core::CashManager& cash, CostButtonOptions options, Engine::UIButton* button = nullptr);
    virtual ~CostButton();
    CostButton(const CostButton&) = delete;
    CostButton& operator=(const CostButton&) = delete;

    Engine::Event<> OnClick;
    Engine::Event<bool> OnInteractibleChange;

    // Binds the button (making one under parent when none was given), takes the icon, refreshes the
    // interactable state and, when asked, shows the price.
    void Init(Engine::UIElement* parent = nullptr);
    void SetActive(bool active);

    void SetCost(Core::Cost cost);
    virtual void SetCost(Core::Currencies type, float value);
    void SetInteractable(bool interactable);
    virtual void SetBlock(bool blocked);
    // Pays the price and saves it when affordable; answers whether it did.
    bool Buy();
    bool IsResourceEnought() const;

    Core::Cost Cost() const { return _cost; }
    bool Interactible() const { return _wasInteractible; }
    bool IsBlocked() const { return _isBlocked; }
    bool CanBuy() const { return IsResourceEnought(); }
    // Blocked first: a blocked button cannot be used whatever the purse holds.
    PriceState State() const {
        return _isBlocked ? PriceState::Locked : CanBuy() ? PriceState::Affordable : PriceState::Unaffordable;
    }
    const std::string& Text() const { return _text; }
    const std::string& Icon() const { return _icon; }
    // Where the text and the icon stand relative to their start when centred together.
    float TextShift() const { return _textShift; }
    Engine::UIButton* Button() const { return static_cast<Engine::UIButton*>(_button.Get()); }

protected:
    virtual void OnCurrencyUpdate(float cash, float delta, Core::Currencies currency);
    void ApplyCost(Core::Currencies type, float value);

    Core::CashManager& _cash;
    CostButtonOptions _options;
    Core::Cost _cost;
    bool _isBlocked = false;
    bool _wasInteractible = true;
    std::string _text;
    std::string _icon;
    float _textShift = 0.0f;
    Engine::UIElement::Handle _button;
    Engine::SubscriptionSet _subscriptions;
    Engine::Subscription _clickForward;
};

} // namespace Game::UI
