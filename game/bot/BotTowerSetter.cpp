/*
 * Runs the bot's purchases: a finished shop fill starts a coroutine that picks an affordable card,
 * finds it a slot, places it, pays and removes it from the row, then waits and repeats. The purse
 * is shared between that pass and the token events, so income arriving during a wait counts in the
 * next step. The pass ends when nothing in the row is affordable or the card draw comes back
 * empty.
 */
#include "game/bot/BotTowerSetter.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/bot/BotInventory.h"
#include "game/bot/BotLog.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotUpgradesManager.h"
#include "game/config/TowerSettingsSO.h"

#include <string>

namespace Game {

namespace {
// Shorter than the shop's own 0.2 s start delay, so the purse is due before the shop sets itself
// up.
constexpr float InitializeDelay = 0.1f;
// Slot choice tests readiness against this price limit, not the purse (affordability is known).
constexpr int SlotChoiceCostLimit = 100;
// Bounds the redraws after the first draw, since the chances may keep pointing at slots that
// cannot take the card.
constexpr int ExtraSlotDraws = 100;
} // namespace

BotTowerSetter::BotTowerSetter(BotTowerSetterLinks links) : _links(std::move(links)) {}

// Subscriptions go first so that no event can start another pass during teardown; ending the
// lifetimes then drops the pass and the delayed Initialize, which both use this object.
BotTowerSetter::~BotTowerSetter() {
    _subscriptions.Clear();
    _setupTowerCoroutine.End();
    _lifetime.End();
}

// The text builders are skipped while debug logging is off, so they must not change any state.
template <class Build> void BotTowerSetter::Line(Build&& build) const {
    BotLog::Line(_links.Battle.Log, _links.Battle.Time, std::forward<Build>(build));
}

void BotTowerSetter::Start() {
    _links.Battle.Scheduler.Delay(_lifetime, InitializeDelay, Engine::Clock::Real, [this] { Initialize(); });
}

// The fraction is cut off, so 12.9 tokens become 12; without a token source the purse starts at 0.
void BotTowerSetter::Initialize() {
    _tokens = _links.PlayerTokens ? static_cast<int>(_links.PlayerTokens()) : 0;
    Line([this] { return "На старте имеет " + std::to_string(_tokens) + " токенов"; });
}

// A repeated call with the same value changes nothing, which prevents double subscriptions.
// Switching off only unsubscribes; it does not end a pass already under way.
void BotTowerSetter::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    _subscriptions.Clear();
    if (!active)
        return;
    _subscriptions.Add(_links.Inventory.OnFinishFillShop.Subscribe([this] { OnFinishFillShop(); }));
    _subscriptions.Add(
        _links.Upgrades.OnAddExtraTokens.Subscribe([this](int count) { OnAddBotTokens(count); }));
    _subscriptions.Add(
        _links.Battle.Events.TowerOnAddBotTokens.Subscribe([this](int count) { OnAddBotTokens(count); }));
}

// The addition saturates, so a very large income cannot wrap the purse around.
void BotTowerSetter::OnAddBotTokens(int count) {
    _tokens = Engine::SaturatingAdd(_tokens, count);
    Line([this, count] {
        return "получает " + std::to_string(count) + " токенов либо от башен. Теперь " +
               std::to_string(_tokens);
    });
}

void BotTowerSetter::OnFinishFillShop() {
    _setupTowerCoroutine.End();
    // A dropped pass never reaches its own last line, so the flag is cleared here.
    _isPassRunning = false;
    _links.Battle.Scheduler.Start(_setupTowerCoroutine, ChooseAndSetupTowers());
}

// With 10 tokens and cards at 4 and 7, buying the 4 first leaves 6, the 7 is out of reach and the
// pass ends unless income arrives during the pause.
Engine::Task BotTowerSetter::ChooseAndSetupTowers() {
    _isPassRunning = true;
    Line([] { return "запускает процедуру выбора и установки башен"; });
    BotInventory& inventory = _links.Inventory;
    while (true) {
        if (!inventory.HasTowerWithCostLower(_tokens)) {
            Line([this, &inventory] {
                return "закончил расстановку башен. В инвентаре осталось " +
                       std::to_string(inventory.GetInventoryCapacity()) + " башен, а на счету " +
                       std::to_string(_tokens) + " токенов";
            });
            inventory.Display();
            break;
        }
        Line([] { return "пройдена проверка, что в инвентаре есть башня, на которую хватает токенов"; });
        const TowerSettingsSO* tower = ChooseTower();
        // The card draw has a limited number of tries, so it can return null even after the
        // affordability check succeeded.
        if (!tower)
            break;
        Line([tower] {
            return "выбрана башня " + tower->Name + " за " + BotLog::Decimal(tower->Cost.Value) + " токенов";
        });
        if (HasFreeSlot(*tower, _tokens)) {
            Line([] { return "пройдена проверка, что под такую башню есть свободный слот"; });
            const int number = ChooseSlot(*tower);
            Line([number] { return "выбран слот #" + std::to_string(number); });
            SetTower(*tower, number);
            Line([tower, number] {
                return "установка башни " + tower->Name + " в слот #" + std::to_string(number);
            });
            // A free card is used up in place of the price, so the purse stays untouched for this
            // placement.
            if (_links.Upgrades.HasFreeCard()) {
                _links.Upgrades.UseFreeCard();
                Line([] { return "получает карту бесплатно, используя абилку"; });
            } else {
                // The purse holds whole tokens, so a cost of 3.5 takes 3.
                const int price = static_cast<int>(tower->Cost.Value);
                _tokens -= price;
                Line([this, price] {
                    return "платит " + std::to_string(price) + " токенов, осталось " +
                           std::to_string(_tokens);
                });
            }
            DeleteTowerFromInventory(*tower);
        }
        Line([this] { return "осталось " + std::to_string(_tokens) + " токенов"; });
        // Also reached when no slot could take the card, so each turn of the loop yields before
        // the next draw instead of spinning.
        co_await Engine::Wait(_links.Behaviour.GetRandomCooldown(_links.Battle.Random), Engine::Clock::Game);
    }
    _isPassRunning = false;
}

const TowerSettingsSO* BotTowerSetter::ChooseTower() {
    return _links.Inventory.GetRandomInventoryTower(_tokens);
}

// Tries, in order, a merge, slots drawn by the chances, the first ready slot under the fixed price
// limit, and the first ready slot under the purse. The result is a ready slot only if one of these
// succeeds; otherwise it is the last number drawn.
int BotTowerSetter::ChooseSlot(const TowerSettingsSO& tower) {
    const int merge = GetSlotNumberWithExactThisTower(tower);
    if (merge >= 0) {
        Line([] { return "нашёл такую же установленную башню, будет мержить"; });
        return merge;
    }
    Engine::Random& random = _links.Battle.Random;
    int number = _links.Rules.GetRandomSlotNumber(tower.Type, random);
    for (int draw = 0; draw < ExtraSlotDraws && !IsFreeSlot(number, tower, SlotChoiceCostLimit); ++draw)
        number = _links.Rules.GetRandomSlotNumber(tower.Type, random);
    if (IsFreeSlot(number, tower, SlotChoiceCostLimit))
        return number;
    // The chances gave no ready slot: the first ready slot in board order takes the card.
    const int count = static_cast<int>(_links.Slots.size());
    for (int n = 0; n < count; ++n)
        if (IsFreeSlot(n, tower, SlotChoiceCostLimit))
            return n;
    // Matters when the purse is above the fixed limit, say 150 tokens for a card at 120. The pass
    // has just checked HasFreeSlot against the same purse without waiting in between, so a slot
    // that passed there is found here.
    for (int n = 0; n < count; ++n)
        if (IsFreeSlot(n, tower, _tokens))
            return n;
    return number;
}

// A matching type is not enough: the slot must also accept the card at the current purse. The
// first match in board order wins, and -1 means there is nothing to merge with.
int BotTowerSetter::GetSlotNumberWithExactThisTower(const TowerSettingsSO& tower) const {
    const int count = static_cast<int>(_links.Slots.size());
    for (int n = 0; n < count; ++n) {
        const Tower* standing = _links.Slots[static_cast<std::size_t>(n)]->GetTower();
        if (standing && standing->Type() == tower.Type && IsFreeSlot(n, tower, _tokens))
            return n;
    }
    return -1;
}

// Free means ready to take this card, so an occupied slot may qualify, which the merge search
// relies on. Slot numbers drawn from the rules may lie outside the board's list; those count as
// not ready.
bool BotTowerSetter::IsFreeSlot(int number, const TowerSettingsSO& tower, int maxCost) const {
    if (number < 0 || number >= static_cast<int>(_links.Slots.size()))
        return false;
    return _links.Slots[static_cast<std::size_t>(number)]->IsReadyToSetupBot(tower, maxCost);
}

bool BotTowerSetter::HasFreeSlot(const TowerSettingsSO& tower, int maxCost) const {
    const int count = static_cast<int>(_links.Slots.size());
    for (int n = 0; n < count; ++n)
        if (IsFreeSlot(n, tower, maxCost))
            return true;
    return false;
}

void BotTowerSetter::SetTower(const TowerSettingsSO& tower, int number) {
    if (number < 0 || number >= static_cast<int>(_links.Slots.size()))
        return;
    // The item lives only until this method returns.
    const Item item(_links.Battle, tower, true);
    _links.Slots[static_cast<std::size_t>(number)]->TryToSetupItem(item, true);
}

void BotTowerSetter::DeleteTowerFromInventory(const TowerSettingsSO& tower) {
    Line([&tower] { return "из ивентаря удалена " + tower.Name; });
    _links.Inventory.Delete(tower);
}

} // namespace Game
