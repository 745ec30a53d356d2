/*
 * Keeps working amounts for two purses, overall and in-game, beside their copies in the save data.
 * Simple adds and spends go through one shared step per purse, which changes the working amount,
 * tells the listeners and then, if asked, writes the saved copy. Until that write the two copies
 * differ, and resetting relies on the difference: it returns overall amounts to the saved ones and
 * sets a differing match purse to 0. Bulk operations change all their amounts before raising
 * events, so listeners see a consistent set.
 */
#include "game/shop/CashManager.h"

#include "game/config/CurrenciesSettingsSO.h"
#include "game/meta/SaveData.h"

#include <string>

namespace Game::Core {

namespace {

// A missing key reads as 0 and is not inserted, which lets the const getters use this.
float AmountOf(const Engine::OrderedMap<Currencies, float>& map, Currencies currency) {
    const auto it = map.find(currency);
    return it == map.end() ? 0.0f : it->second;
}

} // namespace

CashManager::CashManager(SaveData& save, const CurrenciesSettingsSO& currenciesSettings,
                         const Engine::Logger& log)
    : _save(save), _currenciesSettings(currenciesSettings), _log(log) {
    // An older save may lack the maps (read as empty) or some keys: fill in 0 so that every
    // currency reads as defined from here on.
    _currencies = _save.Currencies;
    _inGameCurrencies = _save.InGameCurrencies;
    _allCurrencies.assign(std::begin(AllCurrencies), std::end(AllCurrencies));
    for (Currencies currency : _allCurrencies) {
        // try_emplace leaves an existing amount untouched, so only missing currencies become 0.
        // Working and saved maps get the same treatment and start out equal.
        _currencies.try_emplace(currency, 0.0f);
        _inGameCurrencies.try_emplace(currency, 0.0f);
        _save.Currencies.try_emplace(currency, 0.0f);
        _save.InGameCurrencies.try_emplace(currency, 0.0f);
    }
}

void CashManager::Start() {
    if (_started)
        return;
    // Set before the events, so a listener that calls Start again does not raise them a second
    // time.
    _started = true;
    for (Currencies currency : MatchCurrencies)
        OnInGameCurrencyUpdated.Raise(GetAmountInGame(currency), 0.0f, currency);
    for (Currencies currency : MatchCurrencies)
        OnCurrencyUpdated.Raise(GetAmount(currency), 0.0f, currency);
}

float CashManager::GetAmount(Currencies currency) const {
    return AmountOf(_currencies, currency);
}

float CashManager::GetAmountInGame(Currencies currency) const {
    return AmountOf(_inGameCurrencies, currency);
}

bool CashManager::IsEnough(Cost cost) const {
    const auto it = _currencies.find(cost.Type);
    // A currency without an entry is never enough here, not even for a cost of 0, while the
    // overload below reads it as 0. The constructor gives each listed currency an entry, so the
    // two agree for those.
    return it != _currencies.end() && it->second >= cost.Value;
}

bool CashManager::IsEnough(float forAmount, Currencies currency) const {
    // Holding exactly the amount is enough.
    return forAmount <= GetAmount(currency);
}

bool CashManager::IsEnoughInGame(float forAmount, Currencies currency) const {
    return forAmount <= GetAmountInGame(currency);
}

bool CashManager::IsEnoughOverall(float forAmount, Currencies currency) const {
    // A purse of 30 and an overall 80 cover a price of 100, though neither does alone. This
    // matches how SpendOverall pays.
    return forAmount <= GetAmount(currency) + GetAmountInGame(currency);
}

// The signed change and the reported delta are separate because spending reports a positive delta:
// spending 50 from 200 passes -50 and 50, and listeners get 150 and 50. They cannot tell a spend
// from an add by the delta's sign.
void CashManager::ChangeOverall(float change, float delta, Currencies currency, bool raise, bool save) {
    float& amount = _currencies[currency];
    amount += change;
    if (raise)
        OnCurrencyUpdated.Raise(amount, delta, currency);
    // After the listeners: a listener that changed the amount again has the last word.
    if (save)
        _save.Currencies[currency] = _currencies[currency];
}

void CashManager::ChangeInGame(float change, float delta, Currencies currency, bool raise, bool save) {
    float& amount = _inGameCurrencies[currency];
    amount += change;
    if (raise)
        OnInGameCurrencyUpdated.Raise(amount, delta, currency);
    if (save)
        _save.InGameCurrencies[currency] = _inGameCurrencies[currency];
}

void CashManager::Add(float amount, Currencies currency) {
    ChangeOverall(amount, amount, currency, true, false);
}

void CashManager::AddAndSave(float amount, Currencies currency) {
    ChangeOverall(amount, amount, currency, true, true);
}

void CashManager::AddWithoutUpdateEvent(float amount, Currencies currency, bool withSave) {
    // Listeners are not told, so a display fed by the event keeps the old amount until the next
    // one is raised.
    ChangeOverall(amount, amount, currency, false, withSave);
}

void CashManager::AddInGame(float amount, Currencies currency) {
    ChangeInGame(amount, amount, currency, true, false);
}

void CashManager::AddAndSaveInGame(float amount, Currencies currency) {
    ChangeInGame(amount, amount, currency, true, true);
}

void CashManager::AddInGameWithoutUpdateEvent(float amount, Currencies currency, bool withSave) {
    ChangeInGame(amount, amount, currency, false, withSave);
}

void CashManager::Spend(float amount, Currencies currency) {
    // Only the working amount changes; without a later save, ResetStates gives the spent amount
    // back.
    ChangeOverall(-amount, amount, currency, true, false);
}

void CashManager::SpendAndSave(float amount, Currencies currency) {
    ChangeOverall(-amount, amount, currency, true, true);
}

void CashManager::SpendInGame(float amount, Currencies currency) {
    ChangeInGame(-amount, amount, currency, true, false);
}

void CashManager::SpendAndSaveInGame(float amount, Currencies currency) {
    ChangeInGame(-amount, amount, currency, true, true);
}

void CashManager::SpendOverall(Cost cost) {
    SpendOverall(cost, false);
}

void CashManager::SpendOverallAndSave(Cost cost) {
    SpendOverall(cost, true);
}

void CashManager::SpendOverall(Cost cost, bool save) {
    const Currencies currency = cost.Type;
    const float value = cost.Value;
    float& inGame = _inGameCurrencies[currency];
    const float held = inGame;
    // A price of 100 with 30 in the purse empties the purse and takes 70 from the overall amount.
    // The overall event then reports 70, the purse event 100.
    if (held >= value) {
        inGame = held - value;
    } else {
        // The purse is emptied before the overall event, so a listener that reads both amounts
        // sees the payment complete.
        inGame = 0.0f;
        const float rest = value - held;
        _currencies[currency] -= rest;
        OnCurrencyUpdated.Raise(_currencies[currency], rest, currency);
    }
    // Raised in both cases, even if the purse was already empty, and with the full price as delta
    // rather than the part the purse paid.
    OnInGameCurrencyUpdated.Raise(_inGameCurrencies[currency], value, currency);
    if (save) {
        // Both copies are written even when one purse paid everything, so earlier unsaved changes
        // to this currency are stored as well.
        _save.Currencies[currency] = _currencies[currency];
        _save.InGameCurrencies[currency] = _inGameCurrencies[currency];
    }
}

void CashManager::SetCurrencyValue(Currencies currency, float value, bool save) {
    _currencies[currency] = value;
    OnCurrencyUpdated.Raise(value, 0.0f, currency);
    if (save)
        _save.Currencies[currency] = _currencies[currency];
}

void CashManager::UpdateCurrencies(int soft, int hard, int tokens) {
    // The order must match MatchCurrencies, since the loops below pair the two arrays by index.
    const float values[] = {static_cast<float>(soft), static_cast<float>(hard), static_cast<float>(tokens)};
    for (int i = 0; i < 3; ++i)
        _currencies[MatchCurrencies[i]] = values[i];
    // A separate loop, so the first listener already sees all three new amounts. The delta is the
    // new value itself, not the difference from the old one.
    for (int i = 0; i < 3; ++i)
        OnCurrencyUpdated.Raise(_currencies[MatchCurrencies[i]], values[i], MatchCurrencies[i]);
    for (Currencies currency : MatchCurrencies)
        _save.Currencies[currency] = _currencies[currency];
}

void CashManager::ClearInGameCurrencies() {
    for (Currencies currency : MatchCurrencies) {
        _inGameCurrencies[currency] = 0.0f;
        // The saved copy is cleared too; otherwise ResetStates would find a difference, and
        // LoadInGameCurrencies would bring the old amounts back.
        _save.InGameCurrencies[currency] = 0.0f;
    }
}

void CashManager::AddStartValues() {
    for (Currencies currency : MatchCurrencies) {
        // Tested before GetSettings is asked; a missing entry costs just this currency its start
        // value.
        if (!_currenciesSettings.CurrenciesData.contains(currency)) {
            _log.Error("CurrenciesSettingsSO has no entry for " +
                       std::string(CurrenciesTable.Name(currency)) + "; no start value added");
            continue;
        }
        // Added on top of what the purse holds, so the purse should be cleared first. It is not
        // saved here: a ResetStates before SaveInGameCurrencies would set a non-zero start value
        // back to 0.
        AddInGame(_currenciesSettings.GetSettings(currency).StartValue, currency);
    }
}

void CashManager::CollectInGameCurrencies() {
    // The key set is fixed (every currency is present); read each amount when its turn comes.
    for (Currencies currency : _allCurrencies)
        if (_inGameCurrencies.contains(currency))
            AddAndSave(_inGameCurrencies[currency], currency);
}

void CashManager::SaveInGameCurrencies() {
    for (Currencies currency : MatchCurrencies)
        _save.InGameCurrencies[currency] = _inGameCurrencies[currency];
}

void CashManager::LoadInGameCurrencies() {
    // All amounts are copied before the first event, so a listener does not see a mix of loaded
    // and old values.
    for (Currencies currency : MatchCurrencies)
        _inGameCurrencies[currency] = _save.InGameCurrencies[currency];
    for (Currencies currency : MatchCurrencies)
        OnInGameCurrencyUpdated.Raise(_inGameCurrencies[currency], _save.InGameCurrencies[currency],
                                      currency);
}

void CashManager::SaveStates() {
    // Covers the overall amounts alone; the match purse is stored by SaveInGameCurrencies.
    for (const auto& [currency, amount] : _currencies)
        _save.Currencies[currency] = amount;
}

void CashManager::ResetStates() {
    for (Currencies currency : _allCurrencies) {
        const float saved = _save.Currencies[currency];
        // Unchanged amounts raise no event. With 120 held and 100 saved, the amount returns to 100
        // and listeners get a delta of 0, meaning a refresh.
        if (_currencies[currency] != saved) {
            _currencies[currency] = saved;
            OnCurrencyUpdated.Raise(saved, 0.0f, currency);
        }
        // The match purse is not restored: a purse that drifted from its copy starts again from 0.
        if (_inGameCurrencies[currency] != _save.InGameCurrencies[currency]) {
            _save.InGameCurrencies[currency] = 0.0f;
            _inGameCurrencies[currency] = 0.0f;
            OnInGameCurrencyUpdated.Raise(0.0f, 0.0f, currency);
        }
    }
}

} // namespace Game::Core
