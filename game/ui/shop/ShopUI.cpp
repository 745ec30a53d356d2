/*
 * Drives one battle's shop row and every way a card leaves it. Events from the stock, board, timer
 * and wave manager come in through subscriptions made in SetActive, and pointer calls go to the
 * canvas, whose card events return here as the start, middle and end of a drag. Pointer drops and
 * Place both pass through Lift, DropOn and EndDrag, which share _lastTakenItem and _lastTakenSlot;
 * those two must stay set until the drop has been resolved. _cards owns the card objects, while
 * slots and the drag state only point at them, so a card has to be detached before it is erased.
 * Start must run once the board has its slots, because it takes the list that drags search.
 */
#include "game/ui/shop/ShopUI.h"

#include "engine/input/TouchScreen.h"
#include "engine/ui/UITweens.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/battle/towers/CastIronTower.h"
#include "game/config/BattleSettings.h"
#include "game/config/TowerSettingsSO.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesManager.h"

#include <algorithm>

namespace Game::UI {

namespace {
// A placed card is destroyed this long after its fade-out ends.
constexpr float DeleteAfterHideDelay = 0.05f;
} // namespace

// Everything after _deps is initialised from the member, because the parameter has already been
// moved from. The context also takes _tweens and the two pointer fields, so those must stay
// declared before _context in the class: members are initialised in declaration order.
ShopUI::ShopUI(ShopUIDependencies dependencies)
    : _deps(std::move(dependencies)),
      _tweens(_deps.Scheduler), _context{_deps.Time,       _deps.Scheduler,
                                         _tweens,          _deps.ControlSettings,
                                         _deps.Cash,       _deps.Upgrades,
                                         _deps.Save,       _deps.Log,
                                         ItemEvents,       _deps.Sources.TimerOnPassTimer,
                                         _pointerPosition, _pointerIsMouse} {
    auto& root = _deps.Canvas.Add<Engine::UIElement>("ShopUI");
    root.Stretch();
    // ShowShop and HideShop dereference this group without a check, so it has to be set here.
    root.Group = Engine::AlphaGroup{};
    _root = root.GetHandle();
    const ShopScreenLayout& layout = _deps.Layout;

    auto& bar = root.Add<Engine::UIImage>("ShopTimer");
    bar.SetAnchors({0, 0}, {0, 0});
    bar.AnchoredPosition = layout.TimerCenter;
    bar.SizeDelta = layout.TimerSize;
    bar.Fill = Engine::FillMethod::Horizontal;
    bar.RaycastTarget = false;
    _timerFiller = &bar;

    // A negative inventory size gives an empty row instead of a bad loop bound.
    const int count = std::max(_deps.InventorySize, 0);
    for (int i = 0; i < count; ++i)
        _shopSlots.push_back(std::make_unique<ShopSlot>(_tweens, root, layout.ShopSlotCenter(i, count),
                                                        layout.ShopSlotSize, i));
    // Built before the cards, so on the shop timer's end the fight button clicks before a dragged card drops.
    _battleButton =
        std::make_unique<FightButton>(_tweens, root, layout.FightButtonCenter, layout.FightButtonSize,
                                      _deps.FightButtonOnFightClick, _deps.Sources.TimerOnPassTimer);
    _rerollButton = std::make_unique<RerollButton>(
        _deps.Scheduler, _tweens, _deps.Cash, root, layout.RerollButtonCenter, layout.RerollButtonSize,
        _deps.RerollCost, _deps.RerollCooldown, _deps.Sources.RerollButtonOnRerollClick);
    _infoPanel = std::make_unique<ItemInfoPanel>(_deps.Scheduler, _deps.EffectConditionNames,
                                                 _deps.Canvas.LayoutSize(), layout.InfoPanelSize);

    // The screen's own wiring lives as long as the screen.
    _ownSubscriptions.Add(OnUpdateReadyToFightState.Subscribe(
        [this](bool status) { _battleButton->OnUpdateReadyToFightState(status); }));
    // The insets are read again at each click, so the panel is laid out with the canvas's current
    // values.
    _ownSubscriptions.Add(ItemEvents.OnClickItem.Subscribe([this](ItemUI& card) {
        _infoPanel->Insets = _deps.Canvas.Insets();
        _infoPanel->ShowForCard(card);
    }));
}

// Teardown runs from listeners to owners: subscriptions go first so no event reaches a
// half-destroyed screen, then the cards, which were built on slot elements, then the slots. The
// root goes last because the buttons and slots were built under it, and its handle is tested in
// case the element is already gone.
ShopUI::~ShopUI() {
    _subscriptions.Clear();
    _ownSubscriptions.Clear();
    _cards.clear();
    _infoPanel.reset();
    _rerollButton.reset();
    _battleButton.reset();
    _shopSlots.clear();
    if (auto* root = _root.Get())
        root->Destroy();
}

// Safe to call repeatedly with the same value: the early return keeps a second activation from
// subscribing twice, which would make one added item produce two cards.
void ShopUI::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    _subscriptions.Clear();
    if (!active)
        return;
    // The pointers in Sources are optional. A null one only means that the screen does not react
    // to that event, so each is tested before it is subscribed to.
    const auto& s = _deps.Sources;
    if (s.InventoryOnAddItem)
        _subscriptions.Add(s.InventoryOnAddItem->Subscribe([this](const Item& item) { AddItem(item); }));
    _subscriptions.Add(_rerollButton->OnRerollClick().Subscribe([this] { StartReroll(); }));
    _subscriptions.Add(_deps.FightButtonOnFightClick.Subscribe([this] { HideShop(); }));
    _subscriptions.Add(
        _deps.Board.Events().LevelSlotOnSellItem.Subscribe([this](const Item& item) { OnSellItem(item); }));
    // Whatever set the tower up (a drop, a merge, a scripted board), the fight button follows the row.
    _subscriptions.Add(_deps.Board.Events().LevelSlotOnSetupComplete.Subscribe(
        [this](const Item&) { RaiseReadyToFight(); }));
    if (s.LevelManagerOnStartWave)
        _subscriptions.Add(s.LevelManagerOnStartWave->Subscribe([this] { HideShop(); }));
    if (s.LevelManagerOnFinishWave)
        _subscriptions.Add(s.LevelManagerOnFinishWave->Subscribe([this](bool) {
            ShowShop();
            RaiseReadyToFight();
        }));
    if (s.TimerOnUpdateTimer)
        _subscriptions.Add(s.TimerOnUpdateTimer->Subscribe([this](GameModeTypes type, float left) {
            // The event is shared by all game modes, so only the shop's own timer may move the
            // bar. The value is handed on as the fill amount without scaling.
            if (type == GameModeTypes::Shop && _timerFiller)
                _timerFiller->SetFillAmount(left);
        }));
    if (s.HeroUpgradeCanvasOnHide)
        _subscriptions.Add(s.HeroUpgradeCanvasOnHide->Subscribe([this] { ClearShopSlots(); }));
    _subscriptions.Add(
        ItemEvents.OnStartDraggingItem.Subscribe([this](ItemUI& c) { OnStartDraggingItem(c); }));
    _subscriptions.Add(ItemEvents.OnDraggingItem.Subscribe([this](ItemUI& c) { OnDraggingItem(c); }));
    _subscriptions.Add(
        ItemEvents.OnFinishDraggingItem.Subscribe([this](ItemUI& c) { OnFinishDraggingItem(c); }));
}

void ShopUI::Start() {
    SetActive(true);
    // This list fixes the board indices used by drags, previews and player actions. It holds the
    // player's row only; TapBoard asks the board for both rows itself.
    _levelSlots = _deps.Board.GetActualTowers(false);
    for (auto& slot : _shopSlots)
        if (slot->IsFree())
            slot->Hide();
    ShowShop();
    RaiseReadyToFight();
}

// --- Pointer input.

void ShopUI::PointerDown(Engine::Vec2 position, int pointerId) {
    _pointerPosition = position;
    // A second pointer pressed during a drag does not change how the held card follows.
    if (!_lastTakenItem)
        _pointerIsMouse = pointerId == Engine::TouchScreen::MouseFingerId;
    // The old panel is closed before the canvas sees the press, so a panel opened by this same
    // press or its release is not closed again at once.
    DismissInfoPanel();
    _pressAt = position;
    // Recorded before the canvas handles the press, since handling it may change what lies under
    // the pointer. PointerUp uses it to tell a board tap from a press on the interface.
    _pressOnInterface = _deps.Canvas.IsOverUI(position);
    _deps.Canvas.PointerDown(pointerId, position);
}

void ShopUI::DismissInfoPanel() {
    // Once the panel has faded in, the next press closes it, so the next card can be read or dragged.
    if (_infoPanel->IsShown() && _infoPanel->AcceptsInput())
        _infoPanel->Hide();
}

void ShopUI::PointerMove(Engine::Vec2 position, int pointerId) {
    _pointerPosition = position;
    _deps.Canvas.PointerMove(pointerId, position);
}

void ShopUI::PointerUp(Engine::Vec2 position, int pointerId) {
    _pointerPosition = position;
    // Read before the release is passed on, because finishing a drag runs EndDrag, which clears
    // _lastTakenItem. Read afterwards, a card dropped on a tower could also count as a tap on it.
    const bool wasDragging = _lastTakenItem != nullptr;
    _deps.Canvas.PointerUp(pointerId, position);
    if (!_pressOnInterface && !wasDragging)
        TapBoard(position);
}

void ShopUI::TapBoard(Engine::Vec2 position) {
    // A finger that slid away is not a tap; a slot takes taps within a tower's footprint.
    constexpr float TapSlop = 40.0f;
    constexpr float TowerReach = 90.0f;
    // Distances are compared squared. A slide of (24, 32) gives 576 + 1024 = 1600, exactly the
    // limit, and is still a tap; (30, 30) gives 1800 and is not.
    const Engine::Vec2 moved = position - _pressAt;
    if (!_isShown || moved.X * moved.X + moved.Y * moved.Y > TapSlop * TapSlop)
        return;
    const Tower* best = nullptr;
    std::optional<Engine::Vec3> bestAt;
    float bestDist = TowerReach * TowerReach;
    // Searches both rows for the nearest active tower. bestDist starts at the squared reach and
    // shrinks with every hit, so it is both the range limit and the best so far; on an equal
    // distance the later slot wins.
    for (const bool bot : {false, true})
        for (const LevelSlot* slot : _deps.Board.GetActualTowers(bot)) {
            const Tower* tower = slot->GetTower();
            const auto at = _deps.Canvas.WorldToLayout(slot->Position());
            if (!tower || !tower->IsActive() || !at)
                continue;
            const float dx = at->X - position.X, dy = at->Y - position.Y;
            if (dx * dx + dy * dy <= bestDist) {
                best = tower;
                bestAt = at;
                bestDist = dx * dx + dy * dy;
            }
        }
    if (!best)
        return;
    _infoPanel->Insets = _deps.Canvas.Insets();
    _infoPanel->ShowForTower(*best, bestAt);
}

// --- Showing and hiding.

void ShopUI::ShowShop() {
    _isShown = true;
    auto& root = Root();
    root.Group->Interactable = true;
    root.Group->BlocksRaycasts = true;
    Engine::UITweens::FadeGroup(_tweens, root, 1.0f, ShowDuration, Engine::Clock::Real);
    _battleButton->Show();
    OnOpenShop.Raise();
    for (auto& card : _cards)
        card->OnOpenShop();
}

// Both the fight click and the wave's start lead here. The guard makes the second call do nothing,
// so OnHideShop is raised once per closing.
void ShopUI::HideShop() {
    if (!_isShown)
        return;
    _isShown = false;
    auto& root = Root();
    root.Group->Interactable = false;
    Engine::UITweens::FadeGroup(_tweens, root, 0.0f, ShowDuration, Engine::Clock::Real);
    _battleButton->Hide();
    _infoPanel->Hide();
    OnHideShop.Raise();
    for (auto& card : _cards)
        card->OnHideShop();
}

// --- Cards in the row.

void ShopUI::AddItem(const Item& item) {
    // Cards dereference their Config for price and slot checks, so an item without one never
    // becomes a card.
    if (!item.Config)
        return;
    auto it = std::find_if(_shopSlots.begin(), _shopSlots.end(), [](const auto& s) { return s->IsFree(); });
    if (it == _shopSlots.end())
        return; // a full row does not show the card
    ShopSlot& slot = **it;
    auto card = std::make_unique<ItemUI>(_context, slot.Element(), _deps.Layout.CardSize, item);
    card->SetDragRoot(&Root());
    // A new card has missed the earlier OnHideShop round, so one that arrives while the shop is
    // closed is told now.
    if (!_isShown)
        card->OnHideShop();
    card->Element().LocalScale = {0.0f, 0.0f};
    // The reference is taken before the move, which leaves the local pointer null. The card itself
    // stays at the same address even when _cards grows.
    ItemUI& ref = *card;
    _cards.push_back(std::move(card));
    ref.SetPosition(slot.Position());
    slot.TryToSetupItem(ref);
    slot.Show();
}

void ShopUI::DestroyCard(ItemUI* card) {
    // Ending the drag first keeps _lastTakenItem from dangling. The comparison also lets a faded
    // card be destroyed without disturbing a drag of another card.
    if (card == _lastTakenItem)
        EndDrag();
    std::erase_if(_cards, [card](const auto& c) { return c.get() == card; });
}

// Empties the row one slot at a time. The clear event goes out while the card is still alive, as
// it passes the card's own item. A card held by the pointer has already left its slot in Lift, so
// a reroll does not touch it.
void ShopUI::StartReroll() {
    for (auto& slot : _shopSlots) {
        ItemUI* card = slot->CurrentItemUI();
        if (!card)
            continue;
        OnClearInventorySlot.Raise(card->GetItem(), slot->Index());
        slot->Clear();
        DestroyCard(card);
    }
    // Raised after the whole row is free, so a listener that adds new items in response finds
    // places for them.
    OnReroll.Raise();
}

// Unlike a reroll, this raises no OnClearInventorySlot for the cards it drops.
void ShopUI::ClearShopSlots() {
    for (auto& slot : _shopSlots)
        slot->Clear();
    // Every card the screen holds goes, not only those in a slot: one held or fading out would
    // otherwise outlive the shop it was offered in.
    if (_lastTakenItem)
        EndDrag();
    _cards.clear();
}

// --- The drag.

bool ShopUI::IsBoardSlot(const Slot* slot) const {
    return slot && std::find(_levelSlots.begin(), _levelSlots.end(), slot) != _levelSlots.end();
}

// Finds the card's slot by searching the row, and leaves _lastTakenSlot null when no slot holds
// it. In that case the stock is told nothing, and a later drop is not reported as a player action.
void ShopUI::Lift(ItemUI& card) {
    _lastTakenSlot = nullptr;
    for (auto& slot : _shopSlots)
        if (slot->CurrentItemUI() == &card)
            _lastTakenSlot = slot.get();
    _lastTakenItem = &card;
    if (_lastTakenSlot) {
        _lastTakenSlot->Clear();
        // The stock frees the place now, as the screen does, so a card arriving during the drag goes
        // to the same place in both.
        OnClearInventorySlot.Raise(card.GetItem(), _lastTakenSlot->Index());
    }
}

void ShopUI::OnStartDraggingItem(ItemUI& card) {
    Lift(card);
    const TowerSettingsSO& config = *card.GetItem().Config;
    // Marks where the card could go: free slots that accept it get the placing effect, and towers
    // it can upgrade get the other one. EndDrag stops both on every slot, so it need not know
    // which were started.
    for (LevelSlot* slot : _levelSlots) {
        if (slot->IsFree() && slot->IsReadyToSetup(config))
            slot->PlayPlacingFX();
        else if (Tower* tower = slot->GetTower(); tower && tower->CanBeUpgraded(config))
            slot->PlayPlacingUpgradeFX();
    }
    // Locked for the length of the drag; EndDrag is the place that unlocks both buttons.
    _rerollButton->SetDragLock(true);
    _battleButton->SetDragLock(true);
}

void ShopUI::OnDraggingItem(ItemUI& card) {
    Slot* closest = GetClosestSlot(card);
    if (closest)
        closest->ShowClosestHighlight();
    // The previous slot's highlight is removed only when the target changes, and a move out of
    // range makes closest null, which clears it too.
    if (closest != _lastClosestItem) {
        if (_lastClosestItem)
            _lastClosestItem->HideAllHighlight();
        _lastClosestItem = closest;
    }
}

// Searches shop slots and board slots separately, each with its own measure of range, and prefers
// a shop hit over a board hit. Highlight, preview and drop all use this result, so what is
// highlighted is what the drop will aim at.
Slot* ShopUI::GetClosestSlot(const ItemUI& card) const {
    const Engine::Vec2 p = card.Position();
    const TowerSettingsSO& config = *card.GetItem().Config;
    const Engine::Vec2 screen = _deps.Canvas.LayoutSize();
    const auto& s = _deps.ControlSettings;

    ShopSlot* shop = nullptr;
    float shopBest = 0.0f;
    for (const auto& slot : _shopSlots) {
        const Engine::Vec2 c = slot->Position();
        // Range is judged in shares of the screen, but the ranking below uses plain layout
        // distance. On a 1000 by 2000 layout, offsets (100, 0) and (0, 150) give shares of 0.01
        // and 0.005625; if both are in range, the first still wins with 10000 against 22500.
        const float dx = (c.X - p.X) / screen.X;
        const float dy = (c.Y - p.Y) / screen.Y;
        if (dx * dx + dy * dy > s.DistanceToClosestUISlot || !slot->IsReadyToSetup(config))
            continue;
        const float plain = (c.X - p.X) * (c.X - p.X) + (c.Y - p.Y) * (c.Y - p.Y);
        if (!shop || plain < shopBest) {
            shop = slot.get();
            shopBest = plain;
        }
    }

    LevelSlot* board = nullptr;
    float boardBest = 0.0f;
    for (LevelSlot* slot : _levelSlots) {
        const auto projected = _deps.Canvas.WorldToLayout(slot->Position());
        if (!projected)
            continue;
        // The card lies on the screen plane, so the slot's depth counts in full.
        const Engine::Vec3 d{projected->X - p.X, projected->Y - p.Y, projected->Z};
        const float dist = d.X * d.X + d.Y * d.Y + d.Z * d.Z;
        // The setting is compared with the squared distance: a slot offset by (30, 40) at depth 0
        // counts as 2500, not 50.
        if (dist >= s.DistanceToClosestLevelSlot)
            continue;
        if (!board || dist < boardBest) {
            board = slot;
            boardBest = dist;
        }
    }

    // Readiness is tested on the nearest board slot alone. If that one refuses the card, a farther
    // slot that would accept it is not tried, whereas refusing shop slots were skipped during
    // their search.
    if (!board || !board->IsReadyToSetup(config))
        return shop;
    // The casts give both branches the common base type, which the conditional operator needs for
    // two different slot classes.
    return shop ? static_cast<Slot*>(shop) : static_cast<Slot*>(board);
}

// Changes nothing on the board. A shop slot is never found among the board slots, so a card over
// the row yields the default preview, the same as a card over nothing.
DropPreview ShopUI::PreviewDrop(const ItemUI& card) const {
    DropPreview preview;
    Slot* closest = GetClosestSlot(card);
    const auto it = std::find(_levelSlots.begin(), _levelSlots.end(), closest);
    if (!closest || it == _levelSlots.end())
        return preview;
    preview.Slot = *it;
    preview.BoardIndex = static_cast<int>(it - _levelSlots.begin());
    const Tower* tower = preview.Slot->GetTower();
    preview.Kind = card.IsSelling() ? DropKind::Sell : tower ? DropKind::Merge : DropKind::Place;
    if (preview.Kind == DropKind::Merge && tower->GetItem()) {
        // The gain as the tower takes it: one step at most, none on its maximum level.
        const Item& item = *tower->GetItem();
        preview.Exp = preview.Slot->MergeExp(false);
        preview.LevelBefore = preview.LevelAfter = item.Level;
        // The gain is added to a copy, so the tower's real item stays as it is. If an item of
        // level 2 reaches a Progress of 1.0 with the gain, the preview shows 2 and 3; on the
        // maximum level both numbers stay equal.
        Item after = item;
        after.Exp += preview.Exp;
        if (!item.IsOnMaxLevel() && after.Progress() >= 1.0f)
            preview.LevelAfter = item.Level + 1;
    } else if (const auto* iron = dynamic_cast<const CastIronTower*>(tower);
               iron && preview.Kind == DropKind::Sell) {
        // Reached only with a real tower of this type, since a cast of a null or different tower
        // gives null; other sales keep zeros in these fields.
        const auto share = iron->ShareOnSell();
        preview.SellHealth = share.Health;
        preview.SellAttack = share.Attack;
        preview.SellTowers = share.Towers;
    }
    return preview;
}

DropPreview ShopUI::PreviewDrop() const {
    return _lastTakenItem ? PreviewDrop(*_lastTakenItem) : DropPreview{};
}

void ShopUI::ReturnToShop(ItemUI& card) {
    // Its own slot while it is free; a card that arrived during the drag may have taken it.
    ShopSlot* home = _lastTakenSlot && _lastTakenSlot->IsFree() ? _lastTakenSlot : nullptr;
    if (!home) {
        const auto it =
            std::find_if(_shopSlots.begin(), _shopSlots.end(), [](const auto& s) { return s->IsFree(); });
        home = it != _shopSlots.end() ? it->get() : nullptr;
    }
    if (!home) {
        // A full row has no place for it, as for a card offered to a full row.
        card.Hide();
        ItemUI* ptr = &card;
        card.After(_deps.ControlSettings.DelayToHideItem + DeleteAfterHideDelay,
                   [this, ptr] { DestroyCard(ptr); });
        return;
    }
    // Balances the clear event raised in Lift, so the stock and the row agree on the place. The
    // index may be a new one: a card lifted from slot 1, which a newcomer then took, goes to slot
    // 3 if that is the first free one.
    OnPlaceInInventory.Raise(card.GetItem(), home->Index());
    home->TryToSetupItem(card);
}

void ShopUI::OnFinishDraggingItem(ItemUI& card) {
    Slot* closest = GetClosestSlot(card);
    const auto it = std::find(_levelSlots.begin(), _levelSlots.end(), closest);
    // A drop over a board slot places the card by the same rule as a placing action.
    const int board = it == _levelSlots.end() ? -1 : static_cast<int>(it - _levelSlots.begin());
    // Passing the card's own kind as the sale flag makes the kind test in CheckDrop succeed,
    // leaving the slot's index, openness and readiness to decide.
    if (board >= 0 && CheckDrop(card, board, card.IsSelling()) == ActionRefusal::None) {
        // Told before the drop: a sale deletes the card, and the act is the one ExecuteAction does.
        if (_deps.OnPlayerAction && _lastTakenSlot) {
            const int shop = _lastTakenSlot->Index();
            _deps.OnPlayerAction->Raise(card.IsSelling() ? PlayerAction::SellCard(shop, board)
                                                         : PlayerAction::PlaceCard(shop, board));
        }
        DropOn(card, *_levelSlots[static_cast<std::size_t>(board)]);
    } else
        ReturnToShop(card);
    // Must come last: a sale inside DropOn needs _lastTakenItem to find its card, and ReturnToShop
    // needs _lastTakenSlot to find its home. The card itself is not used after this point.
    EndDrag();
}

// The order of the tests decides which reason is reported when several apply: with the shop closed
// and the slot empty, the answer is ShopClosed.
ActionRefusal ShopUI::CheckLift(int shopIndex) const {
    const ShopSlot* slot = GetShopSlotByIndex(shopIndex);
    if (!slot)
        return ActionRefusal::ShopSlotOutOfRange;
    if (_lastTakenItem)
        return ActionRefusal::CardHeld;
    if (!_isShown)
        return ActionRefusal::ShopClosed;
    const ItemUI* card = slot->CurrentItemUI();
    if (!card)
        return ActionRefusal::NoCardInSlot;
    if (!card->IsInteractable() || !slot->IsInteractable())
        return ActionRefusal::CardLocked;
    if (!card->CanBeDragged())
        return ActionRefusal::NotEnoughTokens;
    return ActionRefusal::None;
}

// The caller's intent must match the card. A selling card with sale false gives SaleCardNotPlaced,
// and an ordinary card with sale true gives NotASaleCard, both before the board is looked at.
ActionRefusal ShopUI::CheckDrop(const ItemUI& card, int boardIndex, bool sale) const {
    if (card.IsSelling() != sale)
        return sale ? ActionRefusal::NotASaleCard : ActionRefusal::SaleCardNotPlaced;
    const LevelSlot* slot = BoardSlot(boardIndex);
    if (!slot)
        return ActionRefusal::BoardSlotOutOfRange;
    if (!slot->IsOpen())
        return ActionRefusal::SlotClosed;
    if (!slot->IsReadyToSetup(*card.GetItem().Config))
        return ActionRefusal::SlotRefusesCard;
    return ActionRefusal::None;
}

ActionRefusal ShopUI::CheckPlace(int shopIndex, int boardIndex, bool sale) const {
    if (const ActionRefusal lift = CheckLift(shopIndex); lift != ActionRefusal::None)
        return lift;
    // The dereference relies on CheckLift having returned None, which proves that the slot exists
    // and holds a card.
    return CheckDrop(*CardAt(shopIndex), boardIndex, sale);
}

ActionRefusal ShopUI::Place(int shopIndex, int boardIndex, bool sale) {
    if (const ActionRefusal refusal = CheckPlace(shopIndex, boardIndex, sale); refusal != ActionRefusal::None)
        return refusal;
    // Fetched before Lift, which empties the slot; afterwards CardAt would return null for this
    // index.
    ItemUI& card = *CardAt(shopIndex);
    Lift(card);
    DropOn(card, *BoardSlot(boardIndex));
    // Runs after successful and failed drops alike, so the card does not stay marked as held,
    // which would make CheckLift refuse every later lift.
    EndDrag();
    return ActionRefusal::None;
}

void ShopUI::DropOn(ItemUI& card, LevelSlot& slot) {
    // A copy: a sale may delete the card while the slot still works with the item.
    const Item item = card.GetItem();
    if (item.IsSelling()) {
        // The board reports the sale back (OnSellItem), which pays for it.
        slot.TryToSetupItem(item, false);
        // A sale ends here because OnSellItem handles both the payment and the card's removal;
        // going on would charge for it a second time.
        return;
    }
    if (!slot.TryToSetupItem(item, false)) {
        // The board could not build the tower: the card is not used up.
        ReturnToShop(card);
        return;
    }
    // The placement was judged at the lift; it stands whatever the purse says now.
    PayFor(card);
    DeleteItem(card);
}

// Common end of every lift, with or without a pointer. It is written to work from any state:
// effects and locks that were never turned on are simply turned off again.
void ShopUI::EndDrag() {
    for (auto& s : _shopSlots)
        s->HideClosestHighlight();
    if (_lastClosestItem)
        _lastClosestItem->HideAllHighlight();
    _lastClosestItem = nullptr;
    OnHideHighlight.Raise();
    for (LevelSlot* slot : _levelSlots) {
        slot->StopPlacingFX();
        slot->StopPlacingUpgradeFX();
    }
    _rerollButton->SetDragLock(false);
    _battleButton->SetDragLock(false);
    // Cleared before the ready state is raised, so listeners see no dragged card and can lift
    // another.
    _lastTakenItem = nullptr;
    _lastTakenSlot = nullptr;
    RaiseReadyToFight();
}

// A free card is used up before the purse is considered, so the purse stays untouched while one is
// left. When it returns false, nothing has been spent.
bool ShopUI::PayFor(const ItemUI& card) {
    const Core::Cost cost = card.GetItem().Config->Cost;
    if (_deps.Upgrades && _deps.Upgrades->HasFreeCard()) {
        _deps.Upgrades->UseFreeCard();
        return true;
    }
    if (!_deps.Cash.IsEnoughInGame(cost))
        return false;
    _deps.Cash.SpendInGame(cost);
    return true;
}

// Runs while DropOn is still inside the board's TryToSetupItem, which is why it can take the sold
// card from _lastTakenItem. Sales reported with no selling card held are ignored.
void ShopUI::OnSellItem(const Item&) {
    // Only a sale made by the card being dropped is paid here.
    ItemUI* card = _lastTakenItem;
    if (!card || !card->IsSelling())
        return;
    if (!PayFor(*card)) {
        // Unpaid: the card is not used up and goes back to its place instead of being left in the air.
        ReturnToShop(*card);
        return;
    }
    DeleteItem(*card);
}

void ShopUI::DeleteItem(ItemUI& card) {
    card.Hide();
    // The stock heard at the lift that the place is empty. The wait is the card's own, so a card
    // destroyed sooner (the shop cleared) takes it along.
    ItemUI* ptr = &card;
    // Until the wait ends the card stays in _cards and Cards() still lists it. With a
    // DelayToHideItem of 0.3, it is destroyed after 0.35.
    card.After(_deps.ControlSettings.DelayToHideItem + DeleteAfterHideDelay,
               [this, ptr] { DestroyCard(ptr); });
}

// --- Tutorial controls.

ShopSlot* ShopUI::GetShopSlotByIndex(int index) const {
    // The card, price, position and lift queries all go through this range check, so a bad index
    // gives them null rather than a read outside the row.
    if (index < 0 || index >= ShopSlotCount())
        return nullptr;
    return _shopSlots[static_cast<std::size_t>(index)].get();
}

void ShopUI::DisableShopSlots(int exceptIndex) {
    // An index that matches no slot, such as -1, locks the whole row. The chosen slot is also
    // unlocked if it was locked before.
    for (auto& slot : _shopSlots)
        slot->SetInteractable(slot->Index() == exceptIndex);
}

void ShopUI::EnableSlotAtIndex(int atIndex) {
    // Not additive: enabling one slot locks all the others, so a second call moves the permission
    // instead of widening it.
    DisableShopSlots(atIndex);
}

void ShopUI::EnableSlots() {
    for (auto& slot : _shopSlots)
        slot->SetInteractable(true);
}

// --- Queries.

std::vector<const ItemUI*> ShopUI::Cards() const {
    // The list is a snapshot of pointers that the screen still owns; a pointer in it is good only
    // until that card is destroyed.
    std::vector<const ItemUI*> cards;
    for (const auto& card : _cards)
        cards.push_back(card.get());
    return cards;
}

ItemUI* ShopUI::CardAt(int index) const {
    const ShopSlot* slot = GetShopSlotByIndex(index);
    return slot ? slot->CurrentItemUI() : nullptr;
}

Engine::Vec2 ShopUI::ShopSlotPosition(int index) const {
    const ShopSlot* slot = GetShopSlotByIndex(index);
    // A bad index yields a default vector, so callers who need to tell it from a real position
    // must check the index themselves.
    return slot ? slot->Position() : Engine::Vec2{};
}

std::optional<Core::Cost> ShopUI::PriceAt(int index) const {
    const ItemUI* card = CardAt(index);
    return card ? std::optional(card->Cost()) : std::nullopt;
}

LevelSlot* ShopUI::BoardSlot(int index) const {
    // Before Start has filled the list, the board is asked directly, so the same index works in
    // both states.
    const auto& slots = _levelSlots.empty() ? _deps.Board.GetActualTowers(false) : _levelSlots;
    if (index < 0 || index >= static_cast<int>(slots.size()))
        return nullptr;
    return slots[static_cast<std::size_t>(index)];
}

std::optional<Engine::Vec3> ShopUI::BoardSlotScreenPosition(int index) const {
    const LevelSlot* slot = BoardSlot(index);
    return slot ? _deps.Canvas.WorldToLayout(slot->Position()) : std::nullopt;
}

Engine::Vec2 ShopUI::PointerTargetForCard(Engine::Vec2 cardPoint, bool mouse) const {
    if (mouse)
        return cardPoint;
    // Layout y grows upwards, so a finger is held below the card. With an offset share of 0.1 and
    // a layout height of 2000, a card meant for (500, 1000) needs the finger at (500, 800).
    return cardPoint -
           Engine::Vec2{0.0f, _deps.ControlSettings.OffsetOnDragByYPercent * _deps.Canvas.LayoutSize().Y};
}

bool ShopUI::IsReadyToFight() const {
    const auto& slots = _levelSlots.empty() ? _deps.Board.GetActualTowers(false) : _levelSlots;
    // One occupied slot in the player's row is enough; an empty list counts as not ready.
    return std::any_of(slots.begin(), slots.end(), [](const LevelSlot* s) { return !s->IsFree(); });
}

} // namespace Game::UI
