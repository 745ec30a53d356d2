/*
 * Each override runs the base method first and then refreshes what it adds: a new price repaints
 * the texts, blocking resets the toggle, and an update of the price's own currency does both.
 */
#include "game/ui/shop/CostButtonEnhanced.h"

#include "game/shop/CashManager.h"

namespace Game::UI {

// A negative count becomes 0, since casting it straight to size_t would ask for a huge vector.
CostButtonEnhanced::CostButtonEnhanced(Core::CashManager& cash, CostButtonOptions options,
                                       Engine::UIButton* button, int additionalColoredTexts)
    : CostButton(cash, std::move(options), button),
      _additional(static_cast<std::size_t>(additionalColoredTexts < 0 ? 0 : additionalColoredTexts),
                  Engine::Color::White()) {}

void CostButtonEnhanced::Paint(bool enough) {
    // Only a change repaints, so a renderer's colour animation is not restarted on every update.
    if (enough == _textColorLastStateEnough &&
        _textColor == (enough ? EnoughtTextColor : NotEnoughtTextColor))
        return;
    _textColorLastStateEnough = enough;
    _textColor = enough ? EnoughtTextColor : NotEnoughtTextColor;
    for (auto& c : _additional)
        c = _textColor;
}

void CostButtonEnhanced::OnCurrencyUpdate(float cash, float delta, Core::Currencies currency) {
    if (currency != _cost.Type)
        return;
    CostButton::OnCurrencyUpdate(cash, delta, currency);
    Paint(cash >= _cost.Value);
    _toggle = _wasInteractible;
}

// The base SetCost(Cost) also lands here through the virtual call, so a price set by Init is
// painted too.
void CostButtonEnhanced::SetCost(Core::Currencies type, float value) {
    CostButton::SetCost(type, value);
    Paint(_cash.GetAmount(type) >= value);
}

void CostButtonEnhanced::SetBlock(bool blocked) {
    CostButton::SetBlock(blocked);
    // Blocking leaves _wasInteractible as it was, so the flag alone could not turn the toggle off.
    _toggle = !blocked && _wasInteractible;
}

} // namespace Game::UI
