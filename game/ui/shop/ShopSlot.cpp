/*
 * Ties one place of the shop row to the card lying in it. TryToSetupItem stores a plain pointer to
 * the card, takes its element as a child and plays the landing; Clear forgets the card without
 * destroying it. Clicks and SetInteractable go through that pointer, so Clear must run before a
 * held card is destroyed. The landing tweens share _animations, which ends before a new landing,
 * on Clear and on destruction.
 */
#include "game/ui/shop/ShopSlot.h"

#include "engine/ui/UITweens.h"
#include "game/config/TowerSettingsSO.h"
#include "game/ui/shop/ItemUI.h"

namespace Game::UI {

ShopSlot::ShopSlot(Engine::TweenRunner& tweens, Engine::UIElement& parent, Engine::Vec2 center,
                   Engine::Vec2 size, int index, bool isOpenFromStart)
    : Slot(SlotTypes::Shop, isOpenFromStart), _tweens(tweens), _index(index) {
    auto& button = parent.Add<Engine::UIButton>("ShopSlot" + std::to_string(index));
    button.SetAnchors({0, 0}, {0, 0});
    button.AnchoredPosition = center;
    button.SizeDelta = size;
    button.Group = Engine::AlphaGroup{};
    _element = button.GetHandle();
    // A click on the slot behind the card counts as a release of the card.
    _click = button.OnClick.Subscribe([this] {
        if (_currentItemUI)
            _currentItemUI->OnMouseButtonUp();
    });
    Start();
}

ShopSlot::~ShopSlot() {
    _animations.End();
    _click.Reset();
    if (auto* e = _element.Get())
        e->Destroy();
}

bool ShopSlot::IsReadyToSetup(const TowerSettingsSO&) const {
    return _isFree && _isOpen;
}

// Does not ask IsReadyToSetup itself and always returns true, so the caller must test the slot
// first.
bool ShopSlot::TryToSetupItem(ItemUI& card) {
    _currentItemUI = &card;
    _isFree = false;
    auto& slot = Element();
    auto& e = card.Element();
    // Changing parent and anchors can shift the card, so its world position is kept and restored;
    // the move then starts where the card was.
    const Engine::Vec2 from = e.WorldPosition();
    if (e.Parent() != &slot)
        e.SetParent(slot);
    e.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    e.SetWorldPosition(from);
    const TowerSettingsSO& config = *card.GetItem().Config;
    _faction = config.Fraction;
    _hasFaction = true;
    _background = config.Rarity;

    _animations.End();
    const float half = PlacingItemDuration * 0.5f;
    Engine::UITweens::MoveAnchored(_tweens, e, {0, 0}, PlacingItemDuration, Engine::Clock::Real,
                                   &_animations);
    // With the default 0.2 seconds, half is 0.1: the card swells to 1.15 by 0.1, shrinks to 0.8
    // while the slot dips to 0.95 by 0.2, and both are back at 1 by 0.3. The move ends at 0.2.
    auto seq = _tweens.CreateSequence(_animations, Engine::Clock::Real);
    seq.Append(Engine::UITweens::Scale(_tweens, e, 1.15f, half, Engine::Clock::Real, &_animations));
    seq.Append(Engine::UITweens::Scale(_tweens, slot, 0.95f, half, Engine::Clock::Real, &_animations));
    seq.Join(Engine::UITweens::Scale(_tweens, e, 0.8f, half, Engine::Clock::Real, &_animations));
    seq.Append(Engine::UITweens::Scale(_tweens, slot, 1.0f, half, Engine::Clock::Real, &_animations));
    seq.Join(Engine::UITweens::Scale(_tweens, e, 1.0f, half, Engine::Clock::Real, &_animations));
    return true;
}

void ShopSlot::Clear() {
    _animations.End();
    _currentItemUI = nullptr;
    // _faction keeps its old value; Faction() returns nothing while this flag is false.
    _hasFaction = false;
    _background = TowerRarityTypes::Default;
    Slot::Clear();
}

void ShopSlot::Hide() {
    _isShown = false;
    Engine::UITweens::FadeGroup(_tweens, Element(), 0.0f, FadeDuration, Engine::Clock::Real);
}

void ShopSlot::Show() {
    _isShown = true;
    Engine::UITweens::FadeGroup(_tweens, Element(), 1.0f, ShowSlotDuration, Engine::Clock::Real);
}

void ShopSlot::ShowClosestHighlight() {
    // Repeated calls while highlighted do not start the scale tween again.
    if (_isClosestHighlighted)
        return;
    _isClosestHighlighted = true;
    Engine::UITweens::Scale(_tweens, Element(), ClosestScale, FadeDuration, Engine::Clock::Real);
}

void ShopSlot::HideClosestHighlight() {
    if (!_isClosestHighlighted)
        return;
    _isClosestHighlighted = false;
    Engine::UITweens::Scale(_tweens, Element(), 1.0f, FadeDuration, Engine::Clock::Real);
}

void ShopSlot::SetInteractable(bool interactable) {
    Element().Interactable = interactable;
    if (_currentItemUI)
        _currentItemUI->SetState(interactable);
}

} // namespace Game::UI
