/*
 * Works out what the player can see and do with tower cards by joining the card configuration with
 * the saved level and parts. Owned finds the saved entry, LevelEntry the table row for its level,
 * and CanLeaveLevel decides whether a next level exists. Tile, UpgradeButton and Upgrade all rest
 * on these three, so they agree on when an upgrade is possible. Upgrade and UnlockNextCard change
 * the save directly.
 */
#include "game/meta/CardCollection.h"

#include "game/config/TowerSettingsSO.h"
#include "game/shop/CashManager.h"

namespace Game {

namespace {

// Levels are 0-based: a table of three rows answers for 0, 1 and 2 and gives null for -1 or 3. A
// saved level may lie outside the table, so callers check for null or ask CanLeaveLevel first.
const CardLevelData* LevelEntry(const Card& card, int level) {
    if (level < 0 || level >= static_cast<int>(card.MetaLevelsData.size()))
        return nullptr;
    return &card.MetaLevelsData[static_cast<std::size_t>(level)];
}

} // namespace

// The save, cash, card lists, event and logger are held by reference and must outlive the
// collection. The write callback is owned and may be empty.
CardCollection::CardCollection(SaveData& save, Core::CashManager& cash, const CardsList& startCards,
                               const CardsList& allCards, const UpgradeCardEvent& onUpgradeCard,
                               const Engine::Logger& log, std::function<void()> writeProgress)
    : _save(save), _cash(cash), _startCards(startCards), _allCards(allCards), _onUpgradeCard(onUpgradeCard),
      _log(log), _writeProgress(std::move(writeProgress)) {}

const CardSaveData* CardCollection::Owned(const Card& card) const {
    const auto it = _save.TowersCards.find(card.CardKey());
    return it == _save.TowersCards.end() ? nullptr : &it->second;
}

// With three rows, levels 0 and 1 can be left and level 2 cannot. A true answer also means
// LevelEntry(card, level) is not null, which Tile, UpgradeButton and Upgrade rely on when they
// dereference it.
bool CardCollection::CanLeaveLevel(const Card& card, int level) const {
    return !card.NeverLevels() && LevelEntry(card, level) && LevelEntry(card, level + 1);
}

CardTileState CardCollection::Tile(const Card* card) const {
    CardTileState tile;
    tile.Shown = card;
    // Set before the ownership check, so a locked card still shows its rarity.
    if (card && card->Tower)
        tile.Rarity = card->Tower->Rarity;
    const CardSaveData* owned = card ? Owned(*card) : nullptr;
    if (!owned)
        return tile;
    tile.IsLocked = false;
    tile.Level = owned->Level;
    tile.Parts = owned->PartsAmount;
    const CardLevelData* entry = LevelEntry(*card, owned->Level);
    tile.Required = entry ? entry->Amount : 0;
    tile.IsAtLastLevel = !CanLeaveLevel(*card, owned->Level);
    tile.ShowArrow = !tile.IsAtLastLevel && tile.Parts >= tile.Required;
    // ShowArrow implies CanLeaveLevel, so entry is not null when its cost is read.
    tile.IsReadyToUpgrade = tile.ShowArrow && _cash.IsEnoughOverall(entry->Cost);
    tile.PartsText = card->NeverLevels() ? NoLevelsText
                     : tile.IsAtLastLevel
                         ? MaxLevelText
                         : std::to_string(tile.Parts) + " / " + std::to_string(tile.Required);
    // A card without levels tells so on its bar, with no level number above it.
    tile.LevelText =
        card->NeverLevels() ? "" : "lvl. " + std::to_string(static_cast<long long>(tile.Level) + 1);
    return tile;
}

CardUpgradeButtonState CardCollection::UpgradeButton(const Card& card) const {
    CardUpgradeButtonState button;
    const CardSaveData* owned = Owned(card);
    if (!owned)
        return button;
    if (!CanLeaveLevel(card, owned->Level)) {
        button.IsAtLastLevel = true;
        return button;
    }
    const CardLevelData& entry = *LevelEntry(card, owned->Level);
    // Too few parts leave the price hidden, however much money the player has.
    if (owned->PartsAmount < entry.Amount)
        return button;
    button.PriceShown = true;
    button.Price = entry.Cost;
    button.Interactable = _cash.IsEnoughOverall(entry.Cost);
    return button;
}

// A card that is not owned gives "0/0", because its tile keeps the default values.
std::string CardCollection::PopupPartsText(const Card& card) const {
    const CardTileState tile = Tile(&card);
    if (tile.IsAtLastLevel)
        return card.NeverLevels() ? NoLevelsText : MaxLevelText;
    return std::to_string(tile.Parts) + "/" + std::to_string(tile.Required);
}

int CardCollection::BaseHealth(const Card& card) const {
    return card.Tower ? card.Tower->GetHealth(false, _save, _log) : 0;
}

int CardCollection::BaseAttack(const Card& card) const {
    return card.Tower ? card.Tower->GetAttack(false, _save, _log) : 0;
}

bool CardCollection::HasSomethingToUpgrade() const {
    for (const Card* card : _allCards.Cards)
        if (Tile(card).IsReadyToUpgrade)
            return true;
    return false;
}

std::vector<const Card*> CardCollection::Row(TowerFractionTypes fraction, int tileCount) const {
    // A negative count gives an empty row. With four tiles and two matching cards the row is card,
    // card, null, null.
    std::vector<const Card*> row(static_cast<std::size_t>(tileCount > 0 ? tileCount : 0), nullptr);
    std::size_t next = 0;
    for (const Card* card : _allCards.Cards)
        if (next < row.size() && card->Tower && card->Tower->Fraction == fraction)
            row[next++] = card;
    return row;
}

CardUpgradeResult CardCollection::Upgrade(const Card& card) {
    const CardSaveData* owned = Owned(card);
    if (!owned)
        return CardUpgradeResult::NotOwned;
    if (!CanLeaveLevel(card, owned->Level))
        return CardUpgradeResult::AtLastLevel;
    const CardLevelData& entry = *LevelEntry(card, owned->Level);
    if (owned->PartsAmount < entry.Amount)
        return CardUpgradeResult::NotEnoughParts;
    if (!_cash.IsEnoughOverall(entry.Cost))
        return CardUpgradeResult::NotEnoughCurrency;
    // Paid by the rule it was judged by: the match purse first, then the overall amount.
    _cash.SpendOverallAndSave(entry.Cost);
    const std::string towerName = card.Tower ? card.Tower->Name : card.CardKey();
    // The lookup gives the parts a level asks for, and 0 for a level outside the table.
    _save.UpgradeCard(
        card.CardKey(),
        [&card](std::int32_t level) {
            const CardLevelData* at = LevelEntry(card, level);
            return at ? at->Amount : 0;
        },
        towerName, _onUpgradeCard);
    // Runs last, so that it comes after both the payment and the new level.
    if (_writeProgress)
        _writeProgress();
    return CardUpgradeResult::Upgraded;
}

const Card* CardCollection::NextCardToUnlock() const {
    // Skips as many entries as there are start cards without comparing them, so the full list must
    // begin with those. With 3 start cards and 2 opened since, the index is 5, the sixth card. The
    // sum is made in 64 bits so that it cannot overflow.
    const long long index = static_cast<long long>(_save.LastOpenTowerCardNumber) +
                            static_cast<long long>(_startCards.Cards.size());
    if (_save.LastOpenTowerCardNumber < 0 || index >= static_cast<long long>(_allCards.Cards.size()))
        return nullptr;
    return _allCards.Cards[static_cast<std::size_t>(index)];
}

const Card* CardCollection::UnlockNextCard(int parts) {
    const Card* card = NextCardToUnlock();
    if (!card)
        return nullptr;
    // NextCardToUnlock reads this counter, so the card is picked before it goes up; the other
    // order would skip one.
    _save.LastOpenTowerCardNumber += 1;
    _save.TryToAddCard(card->CardKey(), parts);
    return card;
}

} // namespace Game
