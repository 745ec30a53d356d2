/*
 * Runs the bot's side of the shop: a deck copied from the player's cards and a fixed row of slots
 * stocked from it. Start waits briefly, then Initialize builds the deck, shifts its levels by the
 * streak, adds new cards and calls FillShop, which adds towers one after another. Once SetActive
 * has subscribed it, the end of a wave schedules another filling. The delayed steps use the real
 * clock and are bound to _lifetime, since they capture this. An empty slot is a null pointer, and
 * slots point to records owned by the configuration.
 */
#include "game/bot/BotInventory.h"

#include "game/bot/BotLog.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotUpgradesManager.h"
#include "game/config/GameConfig.h"
#include "game/meta/SaveData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>

namespace Game {

namespace {
constexpr float StartDelay = 0.2f;
constexpr float DelayBetweenAdds = 0.1f;
constexpr float RefillDelay = 0.1f;
constexpr int StreakShiftAttempts = 1000;
constexpr int RandomTowerDraws = 100;
// A deck whose only other cards are Selling cards would redraw forever.
constexpr int SellingRedraws = 100;

// Walks the map from its start, so the index must be below the deck's size; a larger one would run
// past the end.
CardMap::iterator EntryAt(CardMap& deck, int index) {
    return std::next(deck.begin(), index);
}
} // namespace

// A negative size from the configuration becomes an empty row instead of a huge unsigned count.
BotInventory::BotInventory(BotInventoryLinks links)
    : _links(links),
      _inventoryItems(static_cast<std::size_t>(std::max(0, links.Config.GlobalSettings.InventorySize))) {}

// Events and delayed tasks are both cut off here, as their callbacks would otherwise reach a
// destroyed object.
BotInventory::~BotInventory() {
    _subscriptions.Clear();
    _lifetime.End();
}

void BotInventory::Start() {
    _links.Battle.Scheduler.Delay(_lifetime, StartDelay, Engine::Clock::Real, [this] { Initialize(); });
}

// The order matters: the copy clears the deck, so it comes first; the streak shift precedes the
// new cards, so these stay at level 0; the shop draws from the finished deck.
void BotInventory::Initialize() {
    FillCardsFromPlayerData(_links.Save);
    ChangeCardsLevelsWithResultStreak(_links.Save);
    AddNewCards(2);
    FillShop();
}

void BotInventory::FillCardsFromPlayerData(SaveData& data) {
    // The bot's deck is rebuilt from scratch with its own card entries, so later level changes do
    // not touch the player's cards.
    data.BotTowerCards.clear();
    for (const auto& [key, card] : data.TowersCards)
        data.BotTowerCards.emplace(key, CardSaveData(card.Level, card.PartsAmount));
    BotLog::Line(_links.Battle.Log, _links.Battle.Time, [] { return "скопировал колоду игрока"; });
}

// Spreads the streak over random cards, one level at a time. With a coefficient of 2, three wins
// against no losses give +6 and two losses against no wins give -4; equal streaks give 0.
void BotInventory::ChangeCardsLevelsWithResultStreak(SaveData& data) {
    const int win = data.WinStreak;
    const int lose = data.LoseStreak;
    const int c = _links.Settings.BotStreakLevelsCoefficient;
    // Streaks come from the save file: the shift saturates rather than wrapping around.
    const long long raw = lose < win   ? static_cast<long long>(win) * c
                          : win < lose ? -(static_cast<long long>(lose) * c)
                                       : 0;
    // The lower bound is -INT_MAX rather than INT_MIN, so std::abs below cannot overflow.
    const int shift =
        static_cast<int>(std::clamp(raw, -static_cast<long long>(INT_MAX), static_cast<long long>(INT_MAX)));
    BotLog::Line(_links.Battle.Log, _links.Battle.Time, [shift] {
        return "смещение уровней карточек от вин-луз стрика: " + std::to_string(shift) + " очков";
    });
    CardMap& deck = data.BotTowerCards;
    if (shift == 0 || deck.empty())
        return;
    int remaining = std::abs(shift);
    const int size = static_cast<int>(deck.size());
    // A draw that hits a card already at its limit uses up an attempt but no point. The cap ends
    // the loop when the deck has no room for the rest, which is then dropped.
    for (int attempt = 0; attempt < StreakShiftAttempts && remaining > 0; ++attempt) {
        CardSaveData& card = EntryAt(deck, _links.Battle.Random.Range(0, size))->second;
        // Levels stay between 0 and MaxMetaLevel - 1.
        if (shift > 0 && card.Level < Card::MaxMetaLevel - 1) {
            ++card.Level;
            --remaining;
        } else if (shift < 0 && card.Level > 0) {
            --card.Level;
            --remaining;
        }
    }
}

// Adds up to count cards the deck does not have yet, at level 0; fewer if the candidates run out.
void BotInventory::AddNewCards(int count) {
    CardMap& deck = _links.Save.BotTowerCards;
    std::vector<const Card*> candidates;
    for (const Card* card : _links.Config.AllCards.Cards)
        if (card && !deck.contains(card->CardKey()))
            candidates.push_back(card);
    for (int n = 0; n < count && !candidates.empty(); ++n) {
        // The last candidate only comes up once it is the only one left.
        const int i = _links.Battle.Random.Range(0, static_cast<int>(candidates.size()) - 1);
        const Card* card = candidates[static_cast<std::size_t>(i)];
        BotLog::Line(_links.Battle.Log, _links.Battle.Time, [card] {
            return "добавляет в свою колоду случайную карту " +
                   (card->Tower ? card->Tower->Name : card->CardKey());
        });
        deck.emplace(card->CardKey(), CardSaveData(0, 0));
        // Removing the drawn card keeps the next draw from picking it again.
        candidates.erase(candidates.begin() + i);
    }
}

void BotInventory::FillShop() {
    const int size = static_cast<int>(_inventoryItems.size());
    Engine::Scheduler& scheduler = _links.Battle.Scheduler;
    for (int i = 0; i < size; ++i)
        scheduler.Delay(_lifetime, static_cast<float>(i) * DelayBetweenAdds, Engine::Clock::Real,
                        [this] { AddRandomWeapon(); });
    scheduler.Delay(_lifetime, static_cast<float>(size) * DelayBetweenAdds, Engine::Clock::Real, [this] {
        Display();
        OnFinishFillShop.Raise();
    });
}

// Picks a rarity, then a tower of it from the bot's deck. A pending epic guarantee comes before
// the rare one, which then waits for a later add; each is used up by one add.
void BotInventory::AddRandomWeapon() {
    Engine::Random& random = _links.Battle.Random;
    TowerRarityTypes rarity = _links.Config.RaritySettings.GetTypeByValue(random.Value());
    if (_isNeedToSpawnEpicTower) {
        rarity = TowerRarityTypes::Epic;
        _isNeedToSpawnEpicTower = false;
    } else if (_links.Upgrades.HasRareTower() && _canSpawnRareTower) {
        rarity = TowerRarityTypes::Rare;
        _canSpawnRareTower = false;
    }
    const TowerSettingsSO* tower =
        _links.Config.AllTowersList.GetRandomTowerWithRarity(_links.Save.BotTowerCards, rarity, random);
    tower = ReplaceSellingTower(tower);
    if (tower)
        AddWeapon(*tower);
}

// Swaps a sell card for another card of the deck. Any other tower, or null, is returned unchanged.
const TowerSettingsSO* BotInventory::ReplaceSellingTower(const TowerSettingsSO* tower) {
    CardMap& deck = _links.Save.BotTowerCards;
    const int size = static_cast<int>(deck.size());
    for (int redraw = 0; tower && tower->Type == TowerTypes::Selling; ++redraw) {
        // With fewer than two cards the range starting at 1 would be empty, so this test must come
        // before the draw.
        if (redraw >= SellingRedraws || size < 2) {
            _links.Battle.Log.Error("Bot: no card but the sell card to stock");
            return nullptr;
        }
        // Any card of the deck but the first, whatever its rarity.
        const std::string& key = EntryAt(deck, _links.Battle.Random.Range(1, size))->first;
        tower = _links.Config.AllCards.GetTowerFromCard(key, _links.Battle.Log);
    }
    return tower;
}

// Puts the tower into the first free slot. The same record may stand in several slots.
void BotInventory::AddWeapon(const TowerSettingsSO& itemSO) {
    for (std::size_t i = 0; i < _inventoryItems.size(); ++i)
        if (!_inventoryItems[i]) {
            AddItemExactSlot(static_cast<int>(i), &itemSO);
            BotLog::Line(_links.Battle.Log, _links.Battle.Time,
                         [&itemSO] { return "в магазин бота добавлена башня " + itemSO.Name; });
            break;
        }
    // A full row still announces the card.
    const Item item(_links.Battle, itemSO, true);
    OnAddItem.Raise(item);
    CheckInventoryCapacity();
}

void BotInventory::AddItemExactSlot(int index, const TowerSettingsSO* itemSO) {
    if (index < 0 || index >= static_cast<int>(_inventoryItems.size()))
        return;
    _inventoryItems[static_cast<std::size_t>(index)] = itemSO;
    CheckInventoryCapacity();
}

// Reports whether the row is full, also when the state has not changed, so listeners must cope
// with repeated values.
void BotInventory::CheckInventoryCapacity() {
    OnUpdateInventoryOverloadedStatus.Raise(GetInventoryCapacity() >=
                                            static_cast<int>(_inventoryItems.size()));
}

int BotInventory::GetInventoryCapacity() const {
    int count = 0;
    for (const TowerSettingsSO* item : _inventoryItems)
        count += item ? 1 : 0;
    return count;
}

// A cost equal to maxCost counts as affordable, as it does in GetRandomInventoryTower.
bool BotInventory::HasTowerWithCostLower(int maxCost) const {
    for (const TowerSettingsSO* item : _inventoryItems)
        if (item && item->Cost.Value <= static_cast<float>(maxCost))
            return true;
    return false;
}

// Tries random slots, empty ones included, until one holds an affordable tower that is not a sell
// card. The number of draws is limited, so null can come back even after HasTowerWithCostLower
// returned true, and callers must handle it.
const TowerSettingsSO* BotInventory::GetRandomInventoryTower(int maxCost) {
    const int size = static_cast<int>(_inventoryItems.size());
    if (size == 0)
        return nullptr;
    for (int draw = 0; draw < RandomTowerDraws; ++draw) {
        const TowerSettingsSO* item =
            _inventoryItems[static_cast<std::size_t>(_links.Battle.Random.Range(0, size))];
        if (item && item->Cost.Value <= static_cast<float>(maxCost) && item->Type != TowerTypes::Selling)
            return item;
    }
    return nullptr;
}

void BotInventory::Delete(const TowerSettingsSO& tower) {
    for (std::size_t i = 0; i < _inventoryItems.size(); ++i)
        if (_inventoryItems[i] == &tower) {
            _inventoryItems[i] = nullptr;
            CheckInventoryCapacity();
            return;
        }
}

void BotInventory::Display() const {
    const Engine::Logger& log = _links.Battle.Log;
    if (!log.IsDebugEnabled())
        return;
    log.Debug("Инвентарь бота:");
    for (std::size_t i = 0; i < _inventoryItems.size(); ++i)
        log.Debug(std::to_string(i + 1) + ". " + (_inventoryItems[i] ? _inventoryItems[i]->Name : "ПУСТО"));
}

void BotInventory::Clear() {
    for (auto& item : _inventoryItems)
        item = nullptr;
    CheckInventoryCapacity();
}

// The refill follows a won and a lost wave alike. Towers still in the row stay there.
void BotInventory::OnFinishWave(bool) {
    // Renews the single guaranteed rare tower for the coming refill, provided the upgrade is
    // owned.
    _canSpawnRareTower = _links.Upgrades.HasRareTower();
    _links.Battle.Scheduler.Delay(_lifetime, RefillDelay, Engine::Clock::Real, [this] { FillShop(); });
}

void BotInventory::SetActive(bool active) {
    // Repeated calls with the same value change nothing, so handlers are not subscribed twice.
    if (active == _isActive)
        return;
    _isActive = active;
    // Switching off stops only the event handlers; delayed adds already scheduled belong to
    // _lifetime and still run.
    _subscriptions.Clear();
    if (!active)
        return;
    _subscriptions.Add(
        _links.Sources.LevelManagerOnFinishWave.Subscribe([this](bool success) { OnFinishWave(success); }));
    _subscriptions.Add(
        _links.Upgrades.OnNextAddTowersNeedToAddEpic.Subscribe([this] { SetGuaranteedEpicTower(); }));
    _subscriptions.Add(
        _links.Sources.HeroUpgradeCanvasOnHide.Subscribe([this] { OnHideHeroUpgradeCanvas(); }));
}

} // namespace Game
