#pragma once
// Currencies and Cost: the money-like values of the game and the price/reward record used everywhere.
// Amounts are 32-bit floats and are never clamped; callers test before they spend.
#include "engine/EnumTable.h"

#include <cstdint>

namespace Game::Core {

enum class Currencies : std::int32_t {
    SoftCurrency = 0,
    HardCurrency = 1,
    Tokens = 2,
    Exp = 3,
    Trophy = 4,
};

inline constexpr auto CurrenciesTable = Engine::MakeEnumTable<Currencies>(
    std::pair{Currencies::SoftCurrency, "SoftCurrency"}, std::pair{Currencies::HardCurrency, "HardCurrency"},
    std::pair{Currencies::Tokens, "Tokens"}, std::pair{Currencies::Exp, "Exp"},
    std::pair{Currencies::Trophy, "Trophy"});

// Every member in declaration order.
inline constexpr Currencies AllCurrencies[] = {Currencies::SoftCurrency, Currencies::HardCurrency,
                                               Currencies::Tokens, Currencies::Exp, Currencies::Trophy};

struct Cost {
    Currencies Type = Currencies::SoftCurrency;
    float Value = 0.0f;

    friend bool operator==(const Cost&, const Cost&) = default;
};

} // namespace Game::Core
