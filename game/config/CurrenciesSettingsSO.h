#pragma once
// CurrenciesSettingsSO: per currency the amount a battle starts with in the in-game set, and its icon.
// Owned by the GameConfig; the loaded content configures every currency.
#include "game/config/RecordFields.h"
#include "game/shop/Currencies.h"

#include <map>
#include <string>

namespace Game::Core {

struct CurrencySettings {
    float StartValue = 0.0f;
    std::string Icon; // asset name

    void Fields(FieldVisitor& v) {
        v.Float("StartValue", StartValue, FieldKind::CurrencyAmount, Need::Required);
        v.String("Icon", Icon, Text::NonEmpty);
    }
};

struct CurrenciesSettingsSO {
    std::map<Currencies, CurrencySettings> CurrenciesData;

    // The entry of that currency; a missing one (a configuration error) reads as an empty entry.
    const CurrencySettings& operator[](Currencies currency) const { return GetSettings(currency); }
    const CurrencySettings& GetSettings(Currencies currency) const;
    const std::string& GetCurrencyIconByType(Currencies type) const { return GetSettings(type).Icon; }
    // currency -> StartValue, one entry per configured currency.
    std::map<Currencies, float> GenerateStartCurrencies() const;
};

} // namespace Game::Core

namespace Game {
using Core::CurrenciesSettingsSO;
using Core::CurrencySettings;
} // namespace Game
