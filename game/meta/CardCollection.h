#pragma once
// CardCollection: the player's tower cards outside battle. It answers what a card tile and the info
// popup show (level, parts owned and needed, whether the upgrade can be paid, locked cards), upgrades
// a card for its parts and currency, and opens locked cards one by one in unlock order.
//
// A card's level table has one entry per level; the last entry is the highest level, and a card there
// offers no upgrade, so nothing ever reads past the table. A saved level outside the table (an edited
// or foreign save) is shown as the end of the table and is never upgraded either.
#include "engine/Log.h"
#include "game/config/Card.h"
#include "game/meta/SaveData.h"
#include "game/shop/Currencies.h"

#include <functional>
#include <string>
#include <vector>

namespace Game {

namespace Core {
class CashManager;
}

// What a card tile shows.
struct CardTileState {
    const Card* Shown = nullptr;
    // No card, or a card the player does not own: no level, no parts bar, not tappable.
    bool IsLocked = true;
    int Level = 0;
    int Parts = 0;
    int Required = 0;              // parts the current level asks for; 0 for a level outside the table
    bool IsAtLastLevel = false;    // no upgrade from here
    bool ShowArrow = false;        // the parts suffice
    bool IsReadyToUpgrade = false; // parts suffice and the price can be paid
    std::string PartsText;         // "{0} / {1}"; "Max level" at the end of the table
    std::string LevelText;         // "lvl. {0}", shown 1-based
    TowerRarityTypes Rarity = TowerRarityTypes::Default;
};

// What the info popup's upgrade button shows.
struct CardUpgradeButtonState {
    bool PriceShown = false;
    bool Interactable = false;
    Core::Cost Price;
    bool IsAtLastLevel = false;
};

enum class CardUpgradeResult { Upgraded, NotOwned, AtLastLevel, NotEnoughParts, NotEnoughCurrency };

class CardCollection {
public:
    // The text a card at the end of its level table shows instead of its parts.
    static constexpr const char* MaxLevelText = "Max level";
    // ...and the text of a card that never levels up.
    static constexpr const char* NoLevelsText = "No levels";

    // onUpgradeCard is the state's upgrade event (kept by the save system). writeProgress, when
    // given, writes the saved state to its file; it runs right after each upgrade, so a killed app
    // never loses a paid upgrade.
    CardCollection(SaveData& save, Core::CashManager& cash, const CardsList& startCards,
                   const CardsList& allCards, const UpgradeCardEvent& onUpgradeCard,
                   const Engine::Logger& log, std::function<void()> writeProgress = {});

    // The owned entry of a card, or null.
    const CardSaveData* Owned(const Card& card) const;
    // Null card: an empty tile.
    CardTileState Tile(const Card* card) const;
    CardUpgradeButtonState UpgradeButton(const Card& card) const;
    // The parts bar of the info popup: "{0}/{1}"; "Max level" at the end of the table.
    std::string PopupPartsText(const Card& card) const;
    // The tower's card-level base stats for the player.
    int BaseHealth(const Card& card) const;
    int BaseAttack(const Card& card) const;
    // Whether some card of all cards can be upgraded now.
    bool HasSomethingToUpgrade() const;
    // One row of the collection screen: the cards of that fraction in unlock order, one per tile;
    // tiles left over get no card (shown locked), cards beyond the last tile are not shown.
    std::vector<const Card*> Row(TowerFractionTypes fraction, int tileCount) const;

    // Pays the level's price from the overall amounts and raises the card one level. Nothing changes
    // unless the card is owned, below its last level, has the parts and the price can be paid.
    CardUpgradeResult Upgrade(const Card& card);

    // The next locked card in unlock order, or null when every card is open.
    const Card* NextCardToUnlock() const;
    // Opens that card with `parts` parts and counts it; null when every card is open.
    const Card* UnlockNextCard(int parts);

private:
    // Level inside the table with a level after it.
    bool CanLeaveLevel(const Card& card, int level) const;

    SaveData& _save;
    Core::CashManager& _cash;
    const CardsList& _startCards;
    const CardsList& _allCards;
    const UpgradeCardEvent& _onUpgradeCard;
    const Engine::Logger& _log;
    std::function<void()> _writeProgress;
};

} // namespace Game
