#pragma once
// UpgradeCardSO: the read-only record of one hero upgrade card: its identity and texts, its rarity,
// the tower type it may be bound to and its level entries (entry 0 is the base entry and is never
// applied; the k-th pick applies entry k). GlobalUpgradeCardsSO is an ordered list of cards (a pool,
// in display order). Records are owned by an UpgradesConfig and referred to by pointer.
#include "engine/EnumTable.h"
#include "game/config/Card.h"
#include "game/shop/upgrades/Upgrade.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game {

struct TowerSettingsSO;

#define CROWNLINE_UPGRADE_CARD_RARITY(X) X(Default, 0) X(Rare, 1) X(Unique, 2)
ENGINE_ENUM(UpgradeCardRarity, std::int32_t, CROWNLINE_UPGRADE_CARD_RARITY);

struct UpgradeCardSO {
    std::string Name;
    UpgradeCardRarity Rarity = UpgradeCardRarity::Default;
    std::string Icon; // asset name
    std::string Info = "{0} UPGRADE";
    std::string SignType = "+";
    std::string ValueType = "%";
    // The colour of the value inside the description.
    Color32 ValueColor{0x5C, 0xFF, 0x5C, 0xFF};
    int UsingLimit = 0;
    bool ShowOnlyIfTowerInSlot = false;
    const TowerSettingsSO* TowerInSlot = nullptr;
    std::vector<UpgradeList> UpgradeLevels;

    const std::string& UpgradeKey() const { return _upgradeKey; }
    void SetUpgradeKey(std::string key) { _upgradeKey = std::move(key); }
    bool IsSingleUse() const { return UsingLimit == 1; }
    // How many times the card can be taken in one battle.
    int MaxPicks() const { return static_cast<int>(UpgradeLevels.size()) - 1; }

private:
    std::string _upgradeKey;
};

struct GlobalUpgradeCardsSO {
    std::vector<const UpgradeCardSO*> HeroUpgradeCards;

    // First card with that key, or null.
    const UpgradeCardSO* GetCard(std::string_view key) const {
        for (const UpgradeCardSO* card : HeroUpgradeCards)
            if (card->UpgradeKey() == key)
                return card;
        return nullptr;
    }
    bool Contains(const UpgradeCardSO* card) const {
        for (const UpgradeCardSO* c : HeroUpgradeCards)
            if (c == card)
                return true;
        return false;
    }
};

// Timings of the choice window's card animations, in seconds of real time.
struct HeroUpgradeCardAnimationsSO {
    float GetCardScale = 1.15f;
    float GetCardTime = 0.5f;
    float AnimationCardsDelay = 0.1f;
    float FlipCardTime = 0.4f;
};

} // namespace Game
