#pragma once
// Upgrade: one level entry's effect of a hero upgrade card, read-only configuration data. The kind
// says what taking it does (the upgrade managers of both sides apply it); Value is the amount.
// UpgradeList is one level entry of a card; AfterHideUpgrade is an upgrade the choice window applies
// once it has finished closing. Cards own their entries (UpgradeCardSO).
#include "engine/EnumTable.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace Game {

// The fifteen kinds, in the order the managers test them.
#define CROWNLINE_UPGRADE_KIND(X)                                                                            \
    X(ReplenishmentOfTheTreasury, 0)                                                                         \
    X(RoyalBlood, 1)                                                                                         \
    X(Discount, 2)                                                                                           \
    X(Strengthening, 3)                                                                                      \
    X(WeaponSharpening, 4)                                                                                   \
    X(EpicLuck, 5)                                                                                           \
    X(RareLuck, 6)                                                                                           \
    X(Expansion, 7)                                                                                          \
    X(AcceleratedTraining, 8)                                                                                \
    X(InteractionEnhancement, 9)                                                                             \
    X(Fatigue, 10)                                                                                           \
    X(IncreasedConcentration, 11)                                                                            \
    X(MoreGunpowder, 12)                                                                                     \
    X(DeathRattle, 13)                                                                                       \
    X(SolidFoundation, 14)
ENGINE_ENUM(UpgradeKind, std::int32_t, CROWNLINE_UPGRADE_KIND);

// A kind outside the table (a record of an unknown type) is ignored by the managers.
inline bool IsKnownUpgradeKind(UpgradeKind kind) {
    return !UpgradeKindTable.Name(kind).empty();
}

struct Upgrade {
    UpgradeKind Kind = UpgradeKind::ReplenishmentOfTheTreasury;
    float Value = 0.0f;
};

// One level entry of a card.
struct UpgradeList {
    Game::Upgrade Upgrade;
};

struct AfterHideUpgrade {
    Game::Upgrade Upgrade;
    bool IsSingleUse = false;
};

} // namespace Game
