#pragma once
// ShopUI: the shop screen of one battle, as a model. It turns the shop stock's added cards into cards
// in a row of shop slots, runs the press-drag-drop of a card over the board (finding the slot the
// card would land in, placing, merging or selling there and charging the price, or sending the card
// back to its shop slot), pays and runs rerolls, and holds the fight button and the shop timer's bar.
// Pointer input at logical layout positions reaches the same hit test and buttons a finger does; a
// drop on a board slot ends in the same placement (CheckPlace, Place) a player action makes without
// a pointer, so a person, the tests and the auto-player meet one rule; the queries below tell a
// policy where things are and what it can pay.
//
// One per battle, owned by the battle scene. The board, the currency owner, the upgrades, the saved
// state, the interface root (with the battle camera set on it) and every event source outlive it. It
// listens to its sources only while active; its cards, slots and buttons end with it.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRoot.h"
#include "game/battle/Item.h"
#include "game/config/BattleEnums.h"
#include "game/match/PlayerAction.h"
#include "game/shop/Currencies.h"
#include "game/ui/shop/FightButton.h"
#include "game/ui/shop/ItemInfoPanel.h"
#include "game/ui/shop/ItemUI.h"
#include "game/ui/shop/RerollButton.h"
#include "game/ui/shop/ShopContext.h"
#include "game/ui/shop/ShopScreenLayout.h"
#include "game/ui/shop/ShopSlot.h"

#include <memory>
#include <optional>
#include <vector>

namespace Game {
class LevelSlot;
class LevelTowersHolder;
struct EffectsConditionNamesSO;
} // namespace Game

namespace Game::UI {

struct ShopUIEventSources {
    // Inventory.OnAddItem.
    Engine::Event<const Item&>* InventoryOnAddItem = nullptr;
    // The paid reroll (the battle's RerollButton.OnRerollClick); null: the button's own event.
    Engine::Event<>* RerollButtonOnRerollClick = nullptr;
    Engine::Event<>* LevelManagerOnStartWave = nullptr;
    Engine::Event<bool>* LevelManagerOnFinishWave = nullptr;
    Engine::Event<GameModeTypes, float>* TimerOnUpdateTimer = nullptr;
    Engine::Event<GameModeTypes>* TimerOnPassTimer = nullptr;
    // HeroUpgradeCanvas.OnHide.
    Engine::Event<>* HeroUpgradeCanvasOnHide = nullptr;
};

// What releasing the dragged card now would do.
enum class DropKind { None, Place, Merge, Sell };

struct DropPreview {
    DropKind Kind = DropKind::None;
    // The player's board slot the card would land on (index into BoardSlot), or -1.
    int BoardIndex = -1;
    LevelSlot* Slot = nullptr;
    // A merge: the experience the standing tower gains, and its level (from 0) before and after.
    int Exp = 0;
    int LevelBefore = 0;
    int LevelAfter = 0;
    // A sale: what it hands each other tower of the row (a Cast Iron tower shares its stats); the
    // sale refunds no tokens.
    int SellHealth = 0;
    int SellAttack = 0;
    int SellTowers = 0;
};

struct ShopUIDependencies {
    const Engine::Time& Time;
    Engine::Scheduler& Scheduler;
    const DragNDropSettings& ControlSettings;
    Core::CashManager& Cash;
    UpgradesManager* Upgrades;
    const SaveData& Save;
    const Engine::Logger& Log;
    // The interface root; its world camera projects the board's slots.
    Engine::UIRoot& Canvas;
    LevelTowersHolder& Board;
    const EffectsConditionNamesSO& EffectConditionNames;
    // FightButton.OnFightClick, owned by the battle.
    Engine::Event<>& FightButtonOnFightClick;
    int InventorySize = 5;
    Core::Cost RerollCost{Core::Currencies::Tokens, 1.0f};
    float RerollCooldown = 0.5f;
    ShopScreenLayout Layout{};
    ShopUIEventSources Sources{};
    // Told of a finger's drop that places or sells as the action would (the battle's OnPlayerAction).
    const Engine::Event<const PlayerAction&>* OnPlayerAction = nullptr;
};

class ShopUI {
public:
    explicit ShopUI(ShopUIDependencies dependencies);
    ~ShopUI();
    ShopUI(const ShopUI&) = delete;
    ShopUI& operator=(const ShopUI&) = delete;

    // Class-level events of the screen.
    Engine::Event<bool> OnUpdateReadyToFightState;
    Engine::Event<const Item&, int> OnClearInventorySlot;
    Engine::Event<const Item&, int> OnPlaceInInventory;
    Engine::Event<> OnReroll;
    Engine::Event<> OnHideHighlight;
    Engine::Event<> OnOpenShop;
    Engine::Event<> OnHideShop;
    // Class-level events of the cards.
    ItemUIEvents ItemEvents;

    float ShowDuration = 0.2f;

    // The screen starts: board slots taken, free shop slots hidden, the shop shown.
    void Start();
    void SetActive(bool active);

    // --- Pointer input, at logical layout positions (origin bottom-left, y up). The input layer's
    // mouse id (Engine::TouchScreen::MouseFingerId) marks the mouse; any other id is a finger.
    void PointerDown(Engine::Vec2 position, int pointerId = 0);
    void PointerMove(Engine::Vec2 position, int pointerId = 0);
    void PointerUp(Engine::Vec2 position, int pointerId = 0);

    // --- Placement, the one rule behind a drop and a placing action.
    // May the card of shop slot `shopIndex` go onto the player's board slot `boardIndex` now, as a
    // placement or merge (sale false) or a sale through the sale card (sale true). Not while the
    // pointer holds a card: its drop decides for that one.
    ActionRefusal CheckPlace(int shopIndex, int boardIndex, bool sale) const;
    // Checks, then lifts the card, lets it go on the slot and pays for it as a drop there would.
    ActionRefusal Place(int shopIndex, int boardIndex, bool sale);
    // May the card of the slot be lifted now.
    ActionRefusal CheckLift(int shopIndex) const;

    // --- Operations.
    // What any press does to the info panel; an act on a button without a pointer does it too.
    void DismissInfoPanel();
    void AddItem(const Item& item);
    void StartReroll();
    void ClearShopSlots();
    void ShowShop();
    void HideShop();
    void OnSellItem(const Item& item);
    // The slot a card at its position would land in: a ready shop slot in range, else a ready board
    // slot in range, else none.
    Slot* GetClosestSlot(const ItemUI& card) const;
    // The drop of `card` where it is now: a new tower, experience for a same-type tower, a sale, or
    // none (the card would go back to its shop slot).
    DropPreview PreviewDrop(const ItemUI& card) const;
    // The same for the card being dragged; none without one.
    DropPreview PreviewDrop() const;

    // --- Tutorial controls.
    ShopSlot* GetShopSlotByIndex(int index) const;
    void DisableShopSlots(int exceptIndex);
    void EnableSlotAtIndex(int atIndex);
    void EnableSlots();
    void SetRerollBtnState(bool state) { _rerollButton->SetBtnState(state); }
    void SetBattleBtnState(bool state) { _battleButton->SetBtnState(state); }

    // --- Queries for a view or a policy.
    int ShopSlotCount() const { return static_cast<int>(_shopSlots.size()); }
    // The card in shop slot `index`, or null.
    ItemUI* CardAt(int index) const;
    // Every card the screen holds: in a slot, pressed, dragged or fading out after a placement.
    std::vector<const ItemUI*> Cards() const;
    Engine::Vec2 ShopSlotPosition(int index) const;
    // Can the card in the slot be lifted (it is there and the purse covers its price).
    bool CanBuy(int index) const { return CheckLift(index) == ActionRefusal::None; }
    std::optional<Core::Cost> PriceAt(int index) const;
    int BoardSlotCount() const { return static_cast<int>(_levelSlots.size()); }
    LevelSlot* BoardSlot(int index) const;
    // A board slot's world position projected onto the layout (z the depth); none behind the camera.
    std::optional<Engine::Vec3> BoardSlotScreenPosition(int index) const;
    // Where to hold the pointer now held so that a dragged card settles with its centre on
    // `cardPoint`: above it for a finger, on it for the mouse.
    Engine::Vec2 PointerTargetForCard(Engine::Vec2 cardPoint) const {
        return PointerTargetForCard(cardPoint, _pointerIsMouse);
    }
    Engine::Vec2 PointerTargetForCard(Engine::Vec2 cardPoint, bool mouse) const;
    ItemUI* DraggedCard() const { return _lastTakenItem; }
    bool IsShown() const { return _isShown; }
    bool IsReadyToFight() const;
    float TimerFill() const { return _timerFiller ? _timerFiller->FillAmount() : 0.0f; }
    RerollButton& GetRerollButton() const { return *_rerollButton; }
    FightButton& GetFightButton() const { return *_battleButton; }
    ItemInfoPanel& InfoPanel() const { return *_infoPanel; }
    Engine::UIElement& Root() const { return *_root.Get(); }
    Engine::Vec2 PointerPosition() const { return _pointerPosition; }
    bool PointerIsMouse() const { return _pointerIsMouse; }

private:
    void OnStartDraggingItem(ItemUI& card);
    void OnDraggingItem(ItemUI& card);
    void OnFinishDraggingItem(ItemUI& card);
    // The card's price: a free card when one is left, else the purse. False: neither covers it.
    bool PayFor(const ItemUI& card);
    // The lift's bookkeeping: the card leaves its shop slot and the stock hears the place is empty.
    void Lift(ItemUI& card);
    // The part of the placing rule a lifted card still has to meet: the kind and the board slot.
    ActionRefusal CheckDrop(const ItemUI& card, int boardIndex, bool sale) const;
    // The lifted card is let go on board slot `slot`.
    void DropOn(ItemUI& card, LevelSlot& slot);
    void DeleteItem(ItemUI& card);
    void DestroyCard(ItemUI* card);
    // The dragged card back to its own shop slot when that is free, else to the first free one.
    void ReturnToShop(ItemUI& card);
    // Highlights, effects and button locks of a drag off; no card is held any more.
    void EndDrag();
    bool IsBoardSlot(const Slot* slot) const;
    void RaiseReadyToFight() { OnUpdateReadyToFightState.Raise(IsReadyToFight()); }
    // A tap off the interface on a placed tower of either row opens the info panel for it.
    void TapBoard(Engine::Vec2 position);

    ShopUIDependencies _deps;
    Engine::TweenRunner _tweens;
    Engine::Vec2 _pointerPosition;
    bool _pointerIsMouse = false;
    ShopContext _context;
    Engine::UIElement::Handle _root;
    Engine::UIImage* _timerFiller = nullptr;
    std::vector<std::unique_ptr<ShopSlot>> _shopSlots;
    std::vector<LevelSlot*> _levelSlots;
    std::vector<std::unique_ptr<ItemUI>> _cards;
    std::unique_ptr<RerollButton> _rerollButton;
    std::unique_ptr<FightButton> _battleButton;
    std::unique_ptr<ItemInfoPanel> _infoPanel;
    Slot* _lastClosestItem = nullptr;
    ShopSlot* _lastTakenSlot = nullptr;
    ItemUI* _lastTakenItem = nullptr;
    bool _isShown = false;
    bool _isActive = false;
    // The press of the pointer now down: where, and whether it met the interface.
    Engine::Vec2 _pressAt;
    bool _pressOnInterface = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::SubscriptionSet _ownSubscriptions;
};

} // namespace Game::UI
