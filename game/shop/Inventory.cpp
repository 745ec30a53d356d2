/*
 * Keeps the shop's row of tower slots and fills it with cards over time. Start adds the starting
 * cards to the save and schedules the first fill; finished waves and rerolls schedule later ones.
 * A fill offers the fixed tutorial cards until the tutorial is completed, then random ones, and
 * both paths end in AddWeapon, which takes the first empty slot and announces the card. Events
 * from the shop screen change single slots, and they arrive only while the inventory is active.
 */
#include "game/shop/Inventory.h"

#include "game/config/GameConfig.h"
#include "game/meta/SaveData.h"

namespace Game {

namespace {
constexpr float DelayToFirstFill = 0.1f;
constexpr float DelayToRefill = 0.1f;
} // namespace

Inventory::Inventory(const BattleContext& battle, const GameConfig& config, SaveData& save,
                     std::function<bool()> hasRareTower, InventoryEventSources sources)
    : _battle(battle), _config(config), _save(save), _hasRareTower(std::move(hasRareTower)),
      _sources(sources) {
    // A negative size becomes 0 here, because the cast to size_t would turn it into a huge number.
    const int size = _config.GlobalSettings.InventorySize > 0 ? _config.GlobalSettings.InventorySize : 0;
    _inventoryItems.assign(static_cast<std::size_t>(size), nullptr);
}

Inventory::~Inventory() = default;

void Inventory::Start() {
    InitializeCardsData();
    _battle.Scheduler.Delay(_lifetime, DelayToFirstFill, Engine::Clock::Real, [this] { Initialize(); });
}

void Inventory::SetActive(bool active) {
    // Without this test a repeated activation would subscribe twice and handle each event twice.
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        // Drops the subscriptions only; fills already handed to the scheduler are not cancelled
        // here.
        _subscriptions.Clear();
        return;
    }
    const InventoryEventSources& s = _sources;
    _subscriptions.Add(s.ShopUIOnClearInventorySlot.Subscribe(
        [this](const Item& item, int index) { OnClearInventorySlot(item, index); }));
    _subscriptions.Add(s.ShopUIOnPlaceInInventory.Subscribe(
        [this](const Item& item, int index) { OnPlaceInInventory(item, index); }));
    _subscriptions.Add(s.ShopUIOnReroll.Subscribe([this] { Reroll(); }));
    _subscriptions.Add(s.LevelManagerOnFinishWave.Subscribe([this](bool success) { OnFinishWave(success); }));
    _subscriptions.Add(
        s.UpgradesManagerOnNextAddTowersNeedToAddEpic.Subscribe([this] { SetGuaranteedEpicTower(); }));
    _subscriptions.Add(s.HeroUpgradeCanvasOnHide.Subscribe([this] { OnHideHeroUpgradeCanvas(); }));
}

void Inventory::Initialize() {
    FillShop();
}

void Inventory::InitializeCardsData() {
    for (const Card* card : _config.StartCards.Cards)
        if (card)
            _save.TryToAddCard(card->CardKey(), 0);
}

void Inventory::FillShop() {
    if (!_save.TutorialCompleted) {
        AddTutorialTowers();
        return;
    }
    ScheduleRandomFill();
}

void Inventory::ScheduleRandomFill() {
    const int size = static_cast<int>(_inventoryItems.size());
    // One draw is scheduled per slot, filled or not, spaced by the cooldown: three slots draw
    // after 0, 1 and 2 cooldowns. Each draw looks for its empty slot when it fires, not now.
    for (int i = 0; i < size; ++i)
        _battle.Scheduler.Delay(_lifetime, static_cast<float>(i) * _cooldownBwAddTowers, Engine::Clock::Real,
                                [this] { AddRandomWeapon(); });
}

void Inventory::Reroll() {
    // Allows one more guaranteed rare card, so each reroll can bring its own. The slots are not
    // emptied here.
    _canSpawnRareTower = true;
    _canSpawnSellingTower = true;
    ScheduleRandomFill();
}

void Inventory::AddRandomWeapon() {
    // The roll is drawn even when a guarantee replaces it, so guarantees do not shift later draws.
    TowerRarityTypes rarity = _config.RaritySettings.GetTypeByValue(_battle.Random.Value());
    // The epic guarantee goes first and leaves the rare one untouched, so with both pending the
    // next draw can still be the rare one. Each is used up by a single draw.
    if (_isNeedToSpawnEpicTower) {
        rarity = TowerRarityTypes::Epic;
        _isNeedToSpawnEpicTower = false;
    } else if (_hasRareTower && _hasRareTower() && _canSpawnRareTower) {
        rarity = TowerRarityTypes::Rare;
        _canSpawnRareTower = false;
    }
    const TowerSettingsSO* tower =
        _config.AllTowersList.GetRandomTowerWithRarity(_save.TowersCards, rarity, _battle.Random);
    if (!tower) {
        _battle.Log.Error("The tower list has no tower to offer: no card can be offered");
        return;
    }
    if (tower->Type == TowerTypes::Selling)
        _canSpawnSellingTower = false;
    AddWeapon(tower);
}

void Inventory::AddWeapon(const TowerSettingsSO* itemSO) {
    // Takes the first empty slot. With a full row nothing is stored, but the card is still
    // announced below. A null record leaves the slot empty.
    for (std::size_t i = 0; i < _inventoryItems.size(); ++i) {
        if (_inventoryItems[i] == nullptr) {
            AddItemExactSlot(static_cast<int>(i), itemSO);
            break;
        }
    }
    if (!itemSO) {
        // A tutorial card missing from the tower list; the lookup has logged it. An Item needs a
        // record, so nothing can be announced.
        return;
    }
    // The item is a local, so a listener must not keep a reference to it after the event.
    const Item item(_battle, *itemSO, false);
    OnAddItem.Raise(item);
}

void Inventory::AddItemExactSlot(int index, const TowerSettingsSO* itemSO) {
    // An index outside the row is ignored. A null itemSO is valid and empties the slot.
    if (index < 0 || index >= static_cast<int>(_inventoryItems.size()))
        return;
    _inventoryItems[static_cast<std::size_t>(index)] = itemSO;
}

void Inventory::AddTutorialTowers() {
    if (_save.TutorialCompleted)
        return;
    // From wave index 2 on, an uncompleted tutorial adds no cards.
    if (_save.WaveIndex == 0)
        AddTutorialWeapons(_config.TutorialTowersSession1);
    else if (_save.WaveIndex == 1)
        AddTutorialWeapons(_config.TutorialTowersSession2);
}

void Inventory::AddTutorialWeapons(const TutorialTowersConfig& config) {
    // The shorter list sets the number of pairs, so a card without a count, or a count without a
    // card, is skipped.
    const std::size_t cards = std::min(config.Cards.size(), config.Count.size());
    for (std::size_t i = 0; i < cards; ++i) {
        for (int j = 0; j < config.Count[i]; ++j) {
            // The delay is (i + j) cooldowns, so different cards can fall on the same moment: two
            // cards with a count of 2 each arrive after 0, 1, 1 and 2 cooldowns.
            const float delay =
                static_cast<float>(i) * _cooldownBwAddTowers + static_cast<float>(j) * _cooldownBwAddTowers;
            const TowerSettingsSO* card = config.Cards[i];
            _battle.Scheduler.Delay(_lifetime, delay, Engine::Clock::Real, [this, card] {
                AddWeapon(card ? _config.AllTowersList.GetTower(card->TowerKey(), _battle.Log) : nullptr);
            });
        }
    }
}

void Inventory::Clear() {
    for (auto& place : _inventoryItems)
        place = nullptr;
}

int Inventory::GetInventoryCapacity() const {
    // Counts the filled slots, not the size of the row: three cards in five slots give 3.
    int count = 0;
    for (const auto* place : _inventoryItems)
        count += place ? 1 : 0;
    return count;
}

void Inventory::OnFinishWave(bool) {
    // The result of the wave is ignored, so a lost wave refills too. The rare guarantee is renewed
    // only if hasRareTower is set and answers yes now; AddRandomWeapon asks it again at the draw.
    _canSpawnRareTower = _hasRareTower && _hasRareTower();
    _canSpawnSellingTower = true;
    _battle.Scheduler.Delay(_lifetime, DelayToRefill, Engine::Clock::Real, [this] { FillShop(); });
}

void Inventory::OnClearInventorySlot(const Item&, int index) {
    // The slot is emptied by index alone, without checking that it held this item.
    AddItemExactSlot(index, nullptr);
}

void Inventory::OnPlaceInInventory(const Item& item, int index) {
    // Stores the item's settings record, replacing whatever the slot held.
    AddItemExactSlot(index, item.Config);
}

} // namespace Game
