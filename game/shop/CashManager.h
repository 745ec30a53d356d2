#pragma once
// CashManager: the one owner of every money-like amount, and the only place where amounts change.
// It keeps two sets side by side: the overall amounts (what the player owns across matches) and the
// in-game amounts (the purse of the current match; Tokens, the shop money, live here). Both mirror
// the saved state's Currencies and InGameCurrencies maps; "saving" here means writing into that
// in-memory SaveData, the save system writes the file at its own moments.
//
// The application context creates one CashManager for the whole process and never replaces it, so
// its events (the game's class-level currency events) are members that live as long as it does.
// The referenced SaveData, settings record and logger must outlive it.
//
// Nothing refuses or clamps: spending more than is held makes an amount negative. Callers test with
// the matching IsEnough* first. Events are raised synchronously; a listener may call back in, and an
// operation's saving step runs after its listeners return, so it stores the amount as they left it.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/OrderedMap.h"
#include "game/shop/Currencies.h"

#include <vector>

namespace Game {
struct SaveData;
}

namespace Game::Core {

struct CurrenciesSettingsSO;

class CashManager {
public:
    using CurrencyEvent = Engine::Event<float, float, Currencies>;

    // Repairs the saved state's currency maps (every currency gets an entry, 0 where missing) and
    // takes working copies of them.
    CashManager(SaveData& save, const CurrenciesSettingsSO& currenciesSettings, const Engine::Logger& log);
    CashManager(const CashManager&) = delete;
    CashManager& operator=(const CashManager&) = delete;

    // (cash, delta, currency): cash is the new amount, delta what the caller passed (0 for a refresh).
    CurrencyEvent OnCurrencyUpdated;
    CurrencyEvent OnInGameCurrencyUpdated;

    // The first activation: shows the loaded amounts to listeners already subscribed. Runs once.
    void Start();
    void Init() {}

    float GetAmount(Currencies currency) const;
    float GetAmountInGame(Currencies currency) const;

    bool IsEnough(Cost cost) const;
    bool IsEnough(float forAmount, Currencies currency) const;
    bool IsEnoughInGame(float forAmount, Currencies currency) const;
    bool IsEnoughInGame(Cost cost) const { return IsEnoughInGame(cost.Value, cost.Type); }
    // Counts the match purse and the overall amount together.
    bool IsEnoughOverall(float forAmount, Currencies currency) const;
    bool IsEnoughOverall(Cost cost) const { return IsEnoughOverall(cost.Value, cost.Type); }

    void Add(float amount, Currencies currency);
    void AddAndSave(float amount, Currencies currency);
    void AddAndSave(Cost cost) { AddAndSave(cost.Value, cost.Type); }
    void AddWithoutUpdateEvent(float amount, Currencies currency, bool withSave);
    void AddInGame(float amount, Currencies currency);
    void AddAndSaveInGame(float amount, Currencies currency);
    void AddInGameWithoutUpdateEvent(float amount, Currencies currency, bool withSave);

    void Spend(float amount, Currencies currency);
    void SpendAndSave(float amount, Currencies currency);
    void SpendAndSave(Cost cost) { SpendAndSave(cost.Value, cost.Type); }
    void SpendInGame(float amount, Currencies currency);
    void SpendInGame(Cost cost) { SpendInGame(cost.Value, cost.Type); }
    void SpendAndSaveInGame(float amount, Currencies currency);
    // Pays from the match purse first and takes only the rest from the overall amount.
    void SpendOverall(Cost cost);
    void SpendOverallAndSave(Cost cost);

    void SetCurrencyValue(Currencies currency, float value, bool save);
    // Sets fixed overall Soft, Hard and Tokens amounts (the menu tutorial) and saves them.
    void UpdateCurrencies(int soft, int hard, int tokens);

    // The match bracket.
    // Level preparation and leaving the results screen: the match purse back to 0, silently.
    void ClearInGameCurrencies();
    // Level start: the configured start amounts into the match purse.
    void AddStartValues();
    // A won match: every in-game amount is paid into the overall amounts and saved.
    void CollectInGameCurrencies();
    void SaveInGameCurrencies();
    void LoadInGameCurrencies();
    void SaveStates();
    // Level start: throws away changes that were never saved.
    void ResetStates();

private:
    static constexpr Currencies MatchCurrencies[] = {Currencies::SoftCurrency, Currencies::HardCurrency,
                                                     Currencies::Tokens};

    // working += change; then the event (new amount, delta) when raise; then the saved copy when save.
    void ChangeOverall(float change, float delta, Currencies currency, bool raise, bool save);
    void ChangeInGame(float change, float delta, Currencies currency, bool raise, bool save);
    void SpendOverall(Cost cost, bool save);

    SaveData& _save;
    const CurrenciesSettingsSO& _currenciesSettings;
    const Engine::Logger& _log;
    // Working copies of the saved maps, in the same order.
    Engine::OrderedMap<Currencies, float> _currencies;
    Engine::OrderedMap<Currencies, float> _inGameCurrencies;
    std::vector<Currencies> _allCurrencies;
    bool _started = false;
};

} // namespace Game::Core

namespace Game {
using Core::CashManager;
} // namespace Game
