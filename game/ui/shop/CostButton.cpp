#include "game/ui/shop/CostButton.h"

#include "engine/Numbers.h"
#include "game/shop/CashManager.h"

#include <cmath>

namespace Game::UI {

namespace {
// Layout units per character of a price text, until the renderer measures real glyphs.
constexpr float PriceGlyphWidth = 20.0f;

// The one rule by which a button both judges and pays, so it never spends from a purse it did not
// count: the match purse alone, or the match purse first and the overall amount for the rest. Pays
// (and saves) only when `pay` is set and the purse covers the cost; answers whether it does.
bool Settle(Core::CashManager& cash, Core::Cost cost, bool onlyInGame, bool pay) {
    const bool enough = onlyInGame ? cash.IsEnoughInGame(cost) : cash.IsEnoughOverall(cost);
    if (!enough || !pay)
        return enough;
    if (onlyInGame)
        cash.SpendAndSaveInGame(cost.Value, cost.Type);
    else
        cash.SpendOverallAndSave(cost);
    return true;
}
} // namespace

CostButton::CostButton(Core::CashManager& cash, CostButtonOptions options, Engine::UIButton* button)
    : _cash(cash), _options(std::move(options)), _cost(_options.Cost),
      _button(button ? button->GetHandle() : Engine::UIElement::Handle()) {}

CostButton::~CostButton() {
    _subscriptions.Clear();
    _clickForward.Reset();
}

void CostButton::Init(Engine::UIElement* parent) {
    if (!_button && parent)
        _button = parent->Add<Engine::UIButton>("CostButton").GetHandle();
    if (auto* b = Button())
        _clickForward = b->OnClick.Subscribe([this] { OnClick.Raise(); });
    const auto index = static_cast<std::size_t>(_cost.Type);
    _icon = index < 5 ? _options.CurrencyIcons[index] : std::string();
    if (_icon.empty())
        _options.CenterTextAndIcon = false;
    SetInteractable(IsResourceEnought());
    if (auto* b = Button())
        _wasInteractible = b->Interactable;
    if (_options.SelfSetCostDataOnInit)
        SetCost(_cost);
}

void CostButton::SetActive(bool active) {
    _subscriptions.Clear();
    if (!active)
        return;
    const auto handler = [this](float cash, float delta, Core::Currencies c) {
        OnCurrencyUpdate(cash, delta, c);
    };
    _subscriptions.Add(_cash.OnCurrencyUpdated.Subscribe(handler));
    _subscriptions.Add(_cash.OnInGameCurrencyUpdated.Subscribe(handler));
}

bool CostButton::IsResourceEnought() const {
    return Settle(_cash, _cost, _options.OnlyInGameCurrency, false);
}

void CostButton::ApplyCost(Core::Currencies type, float value) {
    _cost = {type, value};
    const auto index = static_cast<std::size_t>(type);
    if (index < 5 && !_options.CurrencyIcons[index].empty())
        _icon = _options.CurrencyIcons[index];
    _text =
        value > 0.0f ? Engine::FormatShort(static_cast<std::int64_t>(value)) : std::string(ZeroCostString);
    SetInteractable(IsResourceEnought());
}

void CostButton::SetCost(Core::Currencies type, float value) {
    ApplyCost(type, value);
}

void CostButton::SetCost(Core::Cost cost) {
    SetCost(cost.Type, cost.Value);
    if (_options.CenterTextAndIcon)
        _textShift = -0.5f * PriceGlyphWidth * static_cast<float>(_text.size());
}

void CostButton::SetInteractable(bool interactable) {
    if (_isBlocked || (interactable && !IsResourceEnought()) || interactable == _wasInteractible)
        return;
    OnInteractibleChange.Raise(interactable);
    if (!_options.DontChangeButtonInteractibleState)
        if (auto* b = Button())
            b->Interactable = interactable;
    _wasInteractible = interactable;
}

void CostButton::SetBlock(bool blocked) {
    _isBlocked = blocked;
    if (!blocked)
        SetInteractable(IsResourceEnought());
}

void CostButton::OnCurrencyUpdate(float, float, Core::Currencies currency) {
    if (currency != _cost.Type)
        return;
    SetInteractable(IsResourceEnought());
}

bool CostButton::Buy() {
    return Settle(_cash, _cost, _options.OnlyInGameCurrency, true);
}

} // namespace Game::UI
