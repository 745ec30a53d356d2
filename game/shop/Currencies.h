#pragma once
// Currencies and Cost: the money-like values of the game and the price/reward record used everywhere.
// Amounts are 32-bit floats and are never clamped; callers test before they spend.
#include "engine/EnumTable.h"

#include <cstdint>

namespace Game::Core {

#define CROWNLINE_CURRENCIES(X) X(SoftCurrency, 0) X(HardCurrency, 1) X(Tokens, 2) X(Exp, 3) X(Trophy, 4)
ENGINE_ENUM(Currencies, std::int32_t, CROWNLINE_CURRENCIES);

// Every member in declaration order.
inline constexpr auto AllCurrencies = CurrenciesTable.Values();

// The picture of a currency ("currency_soft"...): one per currency, drawn wherever an amount shows.
constexpr const char* CurrencyIconName(Currencies currency) {
    switch (currency) {
    case Currencies::SoftCurrency:
        return "currency_soft";
    case Currencies::HardCurrency:
        return "currency_hard";
    case Currencies::Tokens:
        return "icon_token";
    case Currencies::Exp:
        return "currency_exp";
    case Currencies::Trophy:
        return "currency_trophy";
    }
    return "currency_soft";
}

// The currency's name as a player reads it ("Coins", "Gems"...).
constexpr const char* CurrencyDisplayName(Currencies currency) {
    switch (currency) {
    case Currencies::SoftCurrency:
        return "Coins";
    case Currencies::HardCurrency:
        return "Gems";
    case Currencies::Tokens:
        return "Tokens";
    case Currencies::Exp:
        return "Experience";
    case Currencies::Trophy:
        return "Trophies";
    }
    return "";
}

struct Cost {
    Currencies Type = Currencies::SoftCurrency;
    float Value = 0.0f;

    friend bool operator==(const Cost&, const Cost&) = default;
};

} // namespace Game::Core
