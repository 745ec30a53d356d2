#pragma once
// CostButtonEnhanced: a CostButton that also paints its price text (and further texts) in an
// "enough" or "not enough" colour and mirrors its interactable state in a toggle. Owned like a
// CostButton.
#include "engine/ui/Color.h"
#include "game/ui/shop/CostButton.h"

#include <vector>

namespace Game::UI {

class CostButtonEnhanced : public CostButton {
public:
    CostButtonEnhanced(Core::CashManager& cash, CostButtonOptions options, Engine::UIButton* button = nullptr,
                       int additionalColoredTexts = 0);

    Engine::Color EnoughtTextColor = Engine::Color::White();
    Engine::Color NotEnoughtTextColor{1, 0, 0, 1};

    using CostButton::SetCost;
    void SetCost(Core::Currencies type, float value) override;
    void SetBlock(bool blocked) override;

    Engine::Color TextColor() const { return _textColor; }
    // The further texts painted like the price.
    const std::vector<Engine::Color>& AdditionalTextColors() const { return _additional; }
    bool Toggle() const { return _toggle; }

protected:
    void OnCurrencyUpdate(float cash, float delta, Core::Currencies currency) override;

private:
    void Paint(bool enough);

    Engine::Color _textColor = Engine::Color::White();
    std::vector<Engine::Color> _additional;
    bool _toggle = true;
    bool _textColorLastStateEnough = true;
};

} // namespace Game::UI
