/*
 * Builds the button of one shop card and turns presses, purse changes and the shop timer into card
 * state and drag events. A press waits in _pendingStart; if it lasts, StartDrag moves the element
 * under the drag root and a per-frame loop walks it towards the pointer until a release or the
 * timer ends the drag. Price, currency and free card changes all go through RefreshPrice, which
 * rebuilds the price text and the opacity. The callbacks capture this, so their subscriptions and
 * lifetimes must end before the card does.
 */
#include "game/ui/shop/ItemUI.h"

#include "engine/Math.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UITweens.h"
#include "game/config/BattleSettings.h"
#include "game/config/TowerSettingsSO.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesManager.h"

#include <algorithm>
#include <cctype>

namespace Game::UI {

namespace {
std::string CardName(const std::string& name) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Searches from the start again after each erase, because joining the two ends can form a new
    // match: TOTOWERWER becomes TOWER, then nothing.
    for (std::size_t at = upper.find("TOWER"); at != std::string::npos; at = upper.find("TOWER"))
        upper.erase(at, 5);
    return upper;
}
} // namespace

ItemUI::ItemUI(ShopContext& context, Engine::UIElement& parent, Engine::Vec2 size, const Item& item)
    : _context(context) {
    auto& button = parent.Add<Engine::UIButton>("ItemUI");
    button.SizeDelta = size;
    // RefreshPrice writes Group->Alpha without a check, so the group must exist before Initialize
    // runs below.
    button.Group = Engine::AlphaGroup{};
    // A card is dragged rather than clicked: its drop and its purchase are voiced by the battle.
    button.UseClickSound = false;
    // Nor does it shrink when pressed: a touch scales it by the drag settings' own amount.
    button.UseAnimation = false;
    _element = button.GetHandle();
    _subscriptions.Add(
        button.OnPointerDown.Subscribe([this](const Engine::PointerEventData&) { OnMouseButtonDown(); }));
    _subscriptions.Add(
        button.OnPointerUp.Subscribe([this](const Engine::PointerEventData&) { OnMouseButtonUp(); }));
    _subscriptions.Add(_context.Cash.OnInGameCurrencyUpdated.Subscribe(
        [this](float cash, float delta, Core::Currencies c) { OnUpdateCurrencies(cash, delta, c); }));
    if (_context.Upgrades)
        _subscriptions.Add(_context.Upgrades->OnUseFreeCard.Subscribe([this] { OnUseFreeCard(); }));
    if (_context.TimerOnPassTimer)
        _subscriptions.Add(_context.TimerOnPassTimer->Subscribe([this](GameModeTypes t) { OnPassTimer(t); }));
    Initialize(item);
}

ItemUI::~ItemUI() {
    _subscriptions.Clear();
    _pendingStart.End();
    _followLoop.End();
    _feedback.End();
    _delayed.End();
    if (auto* e = _element.Get())
        e->Destroy();
}

void ItemUI::Initialize(const Item& item) {
    // Replaces an earlier item, so Initialize can run again on a live card; item.Config must not
    // be null.
    _item.emplace(item);
    const TowerSettingsSO& config = *item.Config;
    _icon = config.Icon;
    _name = CardName(config.Name);
    _statsShown = config.Type != TowerTypes::Selling;
    _healthText = std::to_string(config.GetHealth(item.IsBotItem, _context.Save, _context.Log));
    _attackText = std::to_string(config.GetAttack(item.IsBotItem, _context.Save, _context.Log));
    SetCost(config.Cost);
}

TowerTypes ItemUI::Type() const {
    return _item->Config->Type;
}

void ItemUI::SetCost(Core::Cost cost) {
    _cost = cost;
    RefreshPrice();
}

void ItemUI::RefreshPrice() {
    const bool free = _context.Upgrades && _context.Upgrades->HasFreeCard();
    // The cast drops the fraction: a cost of 12.9 shows as 12.
    _priceText = free ? "FREE" : std::to_string(static_cast<long long>(_cost.Value));
    _alpha = CanBeDragged() ? 1.0f : NonInteractableAlpha;
    // A hidden card keeps its fade to 0; writing the opacity here would bring it back into view at
    // the next currency change.
    if (auto* e = _element.Get(); e && !_isHidden)
        e->Group->Alpha = _alpha;
}

void ItemUI::OnUpdateCurrencies(float, float, Core::Currencies currency) {
    // Only the currency this card costs matters; the amounts passed in are ignored because
    // CanBeDragged asks the purse afresh.
    if (currency != _cost.Type)
        return;
    RefreshPrice();
}

void ItemUI::OnUseFreeCard() {
    RefreshPrice();
}

bool ItemUI::CanBeDragged() const {
    return _context.Cash.IsEnoughInGame(_cost);
}

float ItemUI::Alpha() const {
    const auto* e = _element.Get();
    return e && e->Group ? e->Group->Alpha : _alpha;
}

bool ItemUI::IsInteractable() const {
    const auto* e = static_cast<const Engine::UIButton*>(_element.Get());
    return e && e->Interactable;
}

PriceState ItemUI::State() const {
    // A card out of use is so only for now (a lesson, the shop closing): dimmed, never locked.
    if (!_isShopOpened || !IsInteractable())
        return PriceState::Unavailable;
    return CanBeDragged() ? PriceState::Affordable : PriceState::Unaffordable;
}

void ItemUI::SetState(bool interactable) {
    if (auto* e = static_cast<Engine::UIButton*>(_element.Get()))
        e->Interactable = interactable;
}

void ItemUI::Hide() {
    // Set before the fade starts, so RefreshPrice leaves the opacity alone and OnMouseButtonUp
    // raises no more clicks. The card object itself lives on.
    _isHidden = true;
    SetState(false);
    if (auto* e = _element.Get())
        Engine::UITweens::FadeGroup(_context.Tweens, *e, 0.0f, _context.ControlSettings.DelayToHideItem,
                                    Engine::Clock::Real);
}

void ItemUI::After(float seconds, std::function<void()> done) {
    _context.Scheduler.Delay(_delayed, seconds, Engine::Clock::Real, std::move(done));
}

Engine::Vec2 ItemUI::Position() const {
    const auto* e = _element.Get();
    return e ? e->WorldPosition() : Engine::Vec2{};
}

void ItemUI::SetPosition(Engine::Vec2 p) {
    if (auto* e = _element.Get())
        e->SetWorldPosition(p);
}

void ItemUI::OnMouseButtonDown() {
    // An unaffordable card neither pulses nor starts a drag, yet its release can still count as a
    // tap in OnMouseButtonUp.
    if (!CanBeDragged() || _isDraggingActive || _isDragStartPending)
        return;
    // Press feedback: up to 1 + TouchScale in half the duration and back in the other half.
    const auto& s = _context.ControlSettings;
    if (auto* e = _element.Get()) {
        _feedback.End();
        auto seq = _context.Tweens.CreateSequence(_feedback, Engine::Clock::Real);
        seq.Append(Engine::UITweens::Scale(_context.Tweens, *e, 1.0f + s.TouchScale,
                                           s.TouchScaleDuration * 0.5f, Engine::Clock::Real, &_feedback));
        seq.Append(Engine::UITweens::Scale(_context.Tweens, *e, 1.0f, s.TouchScaleDuration * 0.5f,
                                           Engine::Clock::Real, &_feedback));
    }
    _isDragStartPending = true;
    _context.Scheduler.Delay(_pendingStart, s.DelayToStartDrag, Engine::Clock::Real, [this] { StartDrag(); });
}

void ItemUI::StartDrag() {
    _isDragStartPending = false;
    auto* e = _element.Get();
    if (!e)
        return;
    _isDraggingActive = true;
    _lastParent = e->Parent() ? e->Parent()->GetHandle() : Engine::UIElement::Handle();
    if (auto* root = _dragRoot.Get(); root && e->Parent() != root) {
        // The world position is read before the change of parent and written back after it, so the
        // lifted card stays where it was.
        const Engine::Vec2 at = e->WorldPosition();
        e->SetParent(*root);
        e->SetWorldPosition(at);
    }
    _context.ItemEvents.OnStartDraggingItem.Raise(*this);
    _isFollowing = true;
    _context.Scheduler.EveryFrame(_followLoop, [this] {
        // A release only clears the flag; this loop sees it on its next run, stops and raises the
        // finish event without moving the card again.
        if (!_isDraggingActive) {
            StopFollow();
            _context.ItemEvents.OnFinishDraggingItem.Raise(*this);
            return;
        }
        SetPosition(FollowStep(Position(), _context.PointerPosition, _context.PointerIsMouse,
                               _context.ControlSettings));
        _context.ItemEvents.OnDraggingItem.Raise(*this);
    });
}

// Covers a fixed share of the remaining distance per call: from (0, 0) towards a mouse at (100,
// 200) with speed 0.25 the card goes to (25, 50), then to (43.75, 87.5). Clamping the speed to
// 0..1 keeps it from overshooting the target.
Engine::Vec2 ItemUI::FollowStep(Engine::Vec2 card, Engine::Vec2 pointer, bool mouse,
                                const DragNDropSettings& settings) {
    // A finger would hide the card it holds; a mouse pointer does not.
    const float above = mouse ? 0.0f : settings.OffsetOnDragByYPercent * Engine::LogicalLayoutSize.Y;
    const Engine::Vec2 target = pointer + Engine::Vec2{0.0f, above};
    return card + (target - card) * Engine::Clamp01(settings.FollowDragSpeed);
}

void ItemUI::StopFollow() {
    _isFollowing = false;
    _followLoop.End();
}

void ItemUI::OnMouseButtonUp() {
    // Must read _isDraggingActive before it is cleared below: the release that ends a drag is no
    // tap.
    if (_isShopOpened && !_isDraggingActive && !_isHidden)
        _context.ItemEvents.OnClickItem.Raise(*this);
    _isDraggingActive = false;
    _isDragStartPending = false;
    _pendingStart.End();
}

void ItemUI::OnPassTimer(GameModeTypes type) {
    if (type != GameModeTypes::Shop)
        return;
    _isDragStartPending = false;
    _pendingStart.End();
    if (!_isDraggingActive)
        return;
    // Stopping the loop here keeps it from raising the finish event a second time. A drag already
    // released skips this and is finished by the loop.
    StopFollow();
    _isDraggingActive = false;
    _context.ItemEvents.OnFinishDraggingItem.Raise(*this);
}

} // namespace Game::UI
