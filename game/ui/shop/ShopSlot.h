#pragma once
// ShopSlot: one place of the shop row on screen. It holds at most one card, shows the card's faction
// icon and the background of its rarity, animates a card into place, and lets a click on the slot
// count as a release of its card. Owned by the ShopUI; its element belongs to the interface tree.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "game/battle/board/Slot.h"

#include <optional>
#include <string>

namespace Game::UI {

class ItemUI;

class ShopSlot : public Slot {
public:
    ShopSlot(Engine::TweenRunner& tweens, Engine::UIElement& parent, Engine::Vec2 center, Engine::Vec2 size,
             int index, bool isOpenFromStart = true);
    ~ShopSlot() override;

    float ClosestScale = 1.15f;
    float PlacingItemDuration = 0.2f;
    float FadeDuration = 0.2f;
    float ShowSlotDuration = 0.2f;

    // Holds the card, attaches it here and animates it into place.
    bool TryToSetupItem(ItemUI& card);
    // A shop slot takes a card only when it is free and open.
    bool IsReadyToSetup(const TowerSettingsSO& config) const override;
    void Clear() override;
    void Hide() override;
    void Show() override;
    void ShowClosestHighlight() override;
    void HideClosestHighlight() override;
    // Tutorial control: the slot and its card take input or not.
    void SetInteractable(bool interactable);

    int Index() const { return _index; }
    ItemUI* CurrentItemUI() const { return _currentItemUI; }
    Engine::Vec2 Position() const { return Element().WorldPosition(); }
    Engine::UIButton& Element() const { return *static_cast<Engine::UIButton*>(_element.Get()); }
    // The faction whose icon shows (the view maps it through the faction icons); none when empty.
    std::optional<TowerFractionTypes> Faction() const {
        return _hasFaction ? std::optional(_faction) : std::nullopt;
    }
    TowerRarityTypes Background() const { return _background; }
    bool IsShown() const { return _isShown; }
    bool IsInteractable() const { return Element().Interactable; }

private:
    Engine::TweenRunner& _tweens;
    Engine::UIElement::Handle _element;
    int _index;
    ItemUI* _currentItemUI = nullptr;
    TowerFractionTypes _faction = TowerFractionTypes::RoyalAlliance;
    bool _hasFaction = false;
    TowerRarityTypes _background = TowerRarityTypes::Default;
    bool _isShown = true;
    Engine::Subscription _click;
    Engine::Lifetime _animations;
};

} // namespace Game::UI
