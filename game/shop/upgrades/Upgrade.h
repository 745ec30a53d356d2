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
enum class UpgradeKind : std::int32_t {
    ReplenishmentOfTheTreasury = 0,
    RoyalBlood = 1,
    Discount = 2,
    Strengthening = 3,
    WeaponSharpening = 4,
    EpicLuck = 5,
    RareLuck = 6,
    Expansion = 7,
    AcceleratedTraining = 8,
    InteractionEnhancement = 9,
    Fatigue = 10,
    IncreasedConcentration = 11,
    MoreGunpowder = 12,
    DeathRattle = 13,
    SolidFoundation = 14,
};

inline constexpr auto UpgradeKindTable = Engine::MakeEnumTable<UpgradeKind>(
    std::pair{UpgradeKind::ReplenishmentOfTheTreasury, "ReplenishmentOfTheTreasury"},
    std::pair{UpgradeKind::RoyalBlood, "RoyalBlood"}, std::pair{UpgradeKind::Discount, "Discount"},
    std::pair{UpgradeKind::Strengthening, "Strengthening"},
    std::pair{UpgradeKind::WeaponSharpening, "WeaponSharpening"},
    std::pair{UpgradeKind::EpicLuck, "EpicLuck"}, std::pair{UpgradeKind::RareLuck, "RareLuck"},
    std::pair{UpgradeKind::Expansion, "Expansion"},
    std::pair{UpgradeKind::AcceleratedTraining, "AcceleratedTraining"},
    std::pair{UpgradeKind::InteractionEnhancement, "InteractionEnhancement"},
    std::pair{UpgradeKind::Fatigue, "Fatigue"},
    std::pair{UpgradeKind::IncreasedConcentration, "IncreasedConcentration"},
    std::pair{UpgradeKind::MoreGunpowder, "MoreGunpowder"},
    std::pair{UpgradeKind::DeathRattle, "DeathRattle"},
    std::pair{UpgradeKind::SolidFoundation, "SolidFoundation"});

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
