#pragma once
// ItemUI: one tower card of the shop row. It shows the card (name, stats, price, opacity by
// affordability), lifts it after a press held for DelayToStartDrag seconds of real time, follows the
// pointer once per frame while dragging and reports the drag through the shop's card events; a
// release before the drag starts is a tap (the info panel). Owned by the ShopUI, which holds it in a
// shop slot, hands it around during a drag and destroys it once it is placed, sold or discarded; its
// element lives in the interface tree and goes with it. It listens to the currency owner, the free
// card and the shop timer from creation to destruction.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "game/battle/Item.h"
#include "game/shop/Currencies.h"
#include "game/ui/shop/PriceState.h"
#include "game/ui/shop/ShopContext.h"

#include <functional>
#include <optional>
#include <string>

namespace Game::UI {

class ItemUI {
public:
    // Makes the card's button under parent and shows the item.
    ItemUI(ShopContext& context, Engine::UIElement& parent, Engine::Vec2 size, const Item& item);
    ~ItemUI();
    ItemUI(const ItemUI&) = delete;
    ItemUI& operator=(const ItemUI&) = delete;

    float NonInteractableAlpha = 0.5f;

    void Initialize(const Item& item);
    void SetCost(Core::Cost cost);
    // Placed or sold: no longer interactable, fades out over DelayToHideItem.
    void Hide();
    // `done` after `seconds` of real time, unless the card is destroyed first.
    void After(float seconds, std::function<void()> done);
    void SetState(bool interactable);
    // The in-game amount covers the price (a free card does not count).
    bool CanBeDragged() const;
    // Where a held card moves in one frame towards the pointer.
    static Engine::Vec2 FollowStep(Engine::Vec2 card, Engine::Vec2 pointer, bool mouse,
                                   const DragNDropSettings& settings);

    void OnMouseButtonDown();
    void OnMouseButtonUp();
    void OnUpdateCurrencies(float cash, float delta, Core::Currencies currency);
    void OnPassTimer(GameModeTypes type);
    void OnUseFreeCard();
    void OnOpenShop() { _isShopOpened = true; }
    void OnHideShop() { _isShopOpened = false; }

    const Item& GetItem() const { return *_item; }
    TowerTypes Type() const;
    bool IsSelling() const { return Type() == TowerTypes::Selling; }
    // Where the card's centre lies on the layout.
    Engine::Vec2 Position() const;
    void SetPosition(Engine::Vec2 p);

    // What a view draws.
    Engine::UIButton& Element() const { return *static_cast<Engine::UIButton*>(_element.Get()); }
    const std::string& Name() const { return _name; }
    const std::string& Icon() const { return _icon; }
    const std::string& HealthText() const { return _healthText; }
    const std::string& AttackText() const { return _attackText; }
    bool StatsShown() const { return _statsShown; }
    const std::string& PriceText() const { return _priceText; }
    Core::Cost Cost() const { return _cost; }
    float Alpha() const;
    bool IsInteractable() const;
    // Locked while the shop is closed or the card switched off (the tutorial); else whether the
    // purse covers the price. A pending free card does not unlock an unaffordable card.
    PriceState State() const;
    bool IsDraggingActive() const { return _isDraggingActive; }
    bool IsDragStartPending() const { return _isDragStartPending; }
    bool IsShopOpened() const { return _isShopOpened; }
    bool IsHidden() const { return _isHidden; }
    Engine::UIElement* LastParent() const { return _lastParent.Get(); }

    // The shop root the dragged card is attached to.
    void SetDragRoot(Engine::UIElement* root) {
        _dragRoot = root ? root->GetHandle() : Engine::UIElement::Handle();
    }

private:
    void StartDrag();
    void StopFollow();
    void RefreshPrice();

    ShopContext& _context;
    Engine::UIElement::Handle _element;
    Engine::UIElement::Handle _lastParent;
    Engine::UIElement::Handle _dragRoot;
    std::optional<Item> _item;
    Core::Cost _cost{Core::Currencies::Tokens, 0.0f};
    std::string _name;
    std::string _icon;
    std::string _healthText;
    std::string _attackText;
    std::string _priceText;
    bool _statsShown = true;
    float _alpha = 1.0f;
    bool _isDraggingActive = false;
    bool _isDragStartPending = false;
    bool _isFollowing = false;
    bool _isShopOpened = true;
    bool _isHidden = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _pendingStart;
    Engine::Lifetime _followLoop;
    Engine::Lifetime _feedback;
    Engine::Lifetime _delayed;
};

} // namespace Game::UI
