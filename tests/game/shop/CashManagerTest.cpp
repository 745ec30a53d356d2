/*
 * Pins what each CashManager operation does to four sets of amounts, the working overall and
 * in-game ones and their saved copies in SaveData, and which events it raises in what order.
 * CashFixture builds a manager over a known base state and records both events in one list. A
 * table lists operations with the differences they should make from that base. Further tests cover
 * gaps in a save, a listener that changes amounts during a raise, the checks for enough money, and
 * whole matches in the order the game runs them.
 */
#include "game/shop/CashManager.h"

#include "game/config/CurrenciesSettingsSO.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashTokenSink.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using Game::SaveData;
using Game::Core::CashManager;
using Game::Core::Cost;
using Game::Core::Currencies;
using Game::Core::CurrenciesSettingsSO;
using Map = Game::CurrencyMap;

namespace {

constexpr Currencies Soft = Currencies::SoftCurrency;
constexpr Currencies Hard = Currencies::HardCurrency;
constexpr Currencies Tokens = Currencies::Tokens;
constexpr Currencies Exp = Currencies::Exp;
constexpr Currencies Trophy = Currencies::Trophy;

// One raised currency event: Overall for OnCurrencyUpdated, InGame for OnInGameCurrencyUpdated.
struct Raised {
    enum Kind { Overall, InGame } Which;
    float Cash;
    float Delta;
    Currencies Currency;
    // Compares floats exactly. That holds because the amounts used here are whole numbers or
    // halves, which a float stores without rounding.
    friend bool operator==(const Raised&, const Raised&) = default;
    // GoogleTest uses this to print events when a comparison fails.
    friend std::ostream& operator<<(std::ostream& os, const Raised& r) {
        return os << (r.Which == Overall ? "Overall(" : "InGame(") << r.Cash << ", " << r.Delta << ", "
                  << Game::Core::CurrenciesTable.Name(r.Currency) << ")";
    }
};
// Shorthand for an expected overall event: the amount after the change, the delta raised with it,
// and the currency. The next function does the same for in-game events.
Raised C(float cash, float delta, Currencies c) {
    return {Raised::Overall, cash, delta, c};
}
Raised G(float cash, float delta, Currencies c) {
    return {Raised::InGame, cash, delta, c};
}

const Map BaseOverall{{Soft, 100}, {Hard, 5}, {Tokens, 20}, {Exp, 0}, {Trophy, 30}};
// Exp and Hard start above zero on purpose: they show which operations reach currencies other than
// the one being changed.
const Map BaseInGame{{Soft, 0}, {Hard, 1}, {Tokens, 4}, {Exp, 2}, {Trophy, 0}};

class CashFixture {
public:
    explicit CashFixture(Map overall = BaseOverall, Map inGame = BaseInGame)
        : Save(MakeSave(std::move(overall), std::move(inGame))),
          Log([this](Engine::LogLevel, std::string_view line) { Lines.emplace_back(line); }),
          Cash(Save, Settings, Log) {
        // Both subscriptions append to one list, so the order between overall and in-game events
        // is checked too. They capture this, so a fixture must stay where it was built.
        _subs.Add(Cash.OnCurrencyUpdated.Subscribe(
            [this](float cash, float delta, Currencies c) { Events.push_back(C(cash, delta, c)); }));
        _subs.Add(Cash.OnInGameCurrencyUpdated.Subscribe(
            [this](float cash, float delta, Currencies c) { Events.push_back(G(cash, delta, c)); }));
    }

    // Read through the public getter, so this shows the working amounts as callers see them; the
    // saved ones are checked directly in Save.
    Map Overall() const {
        return Read([this](Currencies c) { return Cash.GetAmount(c); });
    }
    Map InGame() const {
        return Read([this](Currencies c) { return Cash.GetAmountInGame(c); });
    }

    // The order of the members matters. The manager keeps working on this Save, Settings and Log,
    // so they are declared before Cash and outlive it. Lines comes before Log because the logger's
    // callback writes to it.
    SaveData Save;
    // The number beside each name is the in-game start value. Only Tokens has one, so
    // AddStartValues changes Tokens by 10 and raises the others with a delta of 0.
    CurrenciesSettingsSO Settings{{{Soft, {0.0f, "soft"}},
                                   {Hard, {0.0f, "hard"}},
                                   {Tokens, {10.0f, "tokens"}},
                                   {Exp, {0.0f, "exp"}},
                                   {Trophy, {0.0f, "trophy"}}}};
    std::vector<std::string> Lines;
    Engine::Logger Log;
    CashManager Cash;
    std::vector<Raised> Events;

private:
    static SaveData MakeSave(Map overall, Map inGame) {
        SaveData save;
        save.Currencies = std::move(overall);
        save.InGameCurrencies = std::move(inGame);
        return save;
    }
    // Asks for each entry of AllCurrencies, so the result can be compared with a full map such as
    // the base ones.
    static Map Read(const std::function<float(Currencies)>& get) {
        Map result;
        for (Currencies c : Game::Core::AllCurrencies)
            result[c] = get(c);
        return result;
    }
    // Declared last and so destroyed first: the callbacks are released while Events and the
    // manager still exist.
    Engine::SubscriptionSet _subs;
};

// Expected values over the base state: working overall, working in-game, saved overall, saved in-game.
struct Changes {
    Map Overall, InGame, SavedOverall, SavedInGame;
};
// Lays the changes over a copy of the base, keeping the other amounts. With {Soft, 107} over the
// overall base, Soft becomes 107 while Hard stays 5. Empty changes mean the map must not have
// moved at all.
Map Apply(Map base, const Map& changes) {
    for (const auto& [c, v] : changes)
        base[c] = v;
    return base;
}

struct OperationCase {
    // Also serves as the GoogleTest parameter name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* Name;
    std::function<void(CashManager&)> Setup; // runs before recording starts; may be empty
    std::function<void(CashManager&)> Operation;
    // Measured from the base state even when Setup ran, so rows that start with Drift must list
    // its changes again wherever they remain.
    Changes Expected;
    // The delta is not always the change in the amount. Spending raises it as a positive number,
    // SetCurrencyValue raises 0, and UpdateCurrencies raises the new amount itself.
    std::vector<Raised> Events;
};

// Working amounts that differ from the saved ones, so that the copying operations show.
void Drift(CashManager& cash) {
    // None of these calls saves, so afterwards the saved maps still hold the base amounts.
    cash.Add(7, Soft);
    cash.Add(1, Trophy);
    cash.AddInGame(3, Tokens);
    cash.AddInGame(5, Exp);
}
// Base after Drift: overall Soft 107, Trophy 31; in-game Tokens 7, Exp 7; saved maps unchanged.
const Map DriftOverall{{Soft, 107}, {Trophy, 31}};
const Map DriftInGame{{Tokens, 7}, {Exp, 7}};

// In each row the four maps come in the order of Changes: working overall, working in-game, saved
// overall, saved in-game. The rows without a save matter as much as the others, since their empty
// saved maps would expose a write that should not happen.
const OperationCase OperationCases[] = {
    {"Add", {}, [](CashManager& m) { m.Add(7, Soft); }, {{{Soft, 107}}, {}, {}, {}}, {C(107, 7, Soft)}},
    {"AddAndSave",
     {},
     [](CashManager& m) { m.AddAndSave(7, Soft); },
     {{{Soft, 107}}, {}, {{Soft, 107}}, {}},
     {C(107, 7, Soft)}},
    {"AddAndSaveCost",
     {},
     [](CashManager& m) {
         m.AddAndSave(Cost{Exp, 12});
     },
     {{{Exp, 12}}, {}, {{Exp, 12}}, {}},
     {C(12, 12, Exp)}},
    {"AddWithoutUpdateEventNoSave",
     {},
     [](CashManager& m) { m.AddWithoutUpdateEvent(7, Hard, false); },
     {{{Hard, 12}}, {}, {}, {}},
     {}},
    {"AddWithoutUpdateEventSave",
     {},
     [](CashManager& m) { m.AddWithoutUpdateEvent(7, Hard, true); },
     {{{Hard, 12}}, {}, {{Hard, 12}}, {}},
     {}},
    {"AddInGame",
     {},
     [](CashManager& m) { m.AddInGame(3, Tokens); },
     {{}, {{Tokens, 7}}, {}, {}},
     {G(7, 3, Tokens)}},
    {"AddAndSaveInGame",
     {},
     [](CashManager& m) { m.AddAndSaveInGame(3, Tokens); },
     {{}, {{Tokens, 7}}, {}, {{Tokens, 7}}},
     {G(7, 3, Tokens)}},
    {"AddInGameWithoutUpdateEventNoSave",
     {},
     [](CashManager& m) { m.AddInGameWithoutUpdateEvent(3, Tokens, false); },
     {{}, {{Tokens, 7}}, {}, {}},
     {}},
    {"AddInGameWithoutUpdateEventSave",
     {},
     [](CashManager& m) { m.AddInGameWithoutUpdateEvent(3, Tokens, true); },
     {{}, {{Tokens, 7}}, {}, {{Tokens, 7}}},
     {}},
    {"Spend", {}, [](CashManager& m) { m.Spend(30, Soft); }, {{{Soft, 70}}, {}, {}, {}}, {C(70, 30, Soft)}},
    {"SpendBelowZeroIsNotClamped",
     {},
     [](CashManager& m) { m.Spend(150.5f, Soft); },
     {{{Soft, -50.5f}}, {}, {}, {}},
     {C(-50.5f, 150.5f, Soft)}},
    {"SpendAndSave",
     {},
     [](CashManager& m) { m.SpendAndSave(30, Soft); },
     {{{Soft, 70}}, {}, {{Soft, 70}}, {}},
     {C(70, 30, Soft)}},
    {"SpendAndSaveCost",
     {},
     [](CashManager& m) {
         // Trophy falls from 30 to 20, and the event carries a delta of 10, not -10; a listener
         // cannot tell a spend from a gain by its sign.
         m.SpendAndSave(Cost{Trophy, 10});
     },
     {{{Trophy, 20}}, {}, {{Trophy, 20}}, {}},
     {C(20, 10, Trophy)}},
    {"SpendInGame",
     {},
     [](CashManager& m) { m.SpendInGame(3, Tokens); },
     {{}, {{Tokens, 1}}, {}, {}},
     {G(1, 3, Tokens)}},
    {"SpendInGameCostBelowZero",
     {},
     [](CashManager& m) {
         // The purse holds 4, so a cost of 6 leaves -2. Spending does not check the amount; a
         // caller asks IsEnoughInGame first.
         m.SpendInGame(Cost{Tokens, 6});
     },
     {{}, {{Tokens, -2}}, {}, {}},
     {G(-2, 6, Tokens)}},
    {"SpendAndSaveInGame",
     {},
     [](CashManager& m) { m.SpendAndSaveInGame(3, Tokens); },
     {{}, {{Tokens, 1}}, {}, {{Tokens, 1}}},
     {G(1, 3, Tokens)}},
    {"SpendOverallPartlyFromOverall",
     {},
     [](CashManager& m) {
         // The in-game purse pays first: it gives its 4 and the remaining 6 come out of the
         // overall 20, leaving 14. The overall event is raised first with that 6, while the
         // in-game event carries the full cost of 10, although only 4 left the purse.
         m.SpendOverall(Cost{Tokens, 10});
     },
     {{{Tokens, 14}}, {{Tokens, 0}}, {}, {}},
     {C(14, 6, Tokens), G(0, 10, Tokens)}},
    {"SpendOverallExactlyThePurse",
     {},
     [](CashManager& m) {
         // A cost equal to the purse leaves nothing for the overall amount to pay, so no overall
         // event is raised.
         m.SpendOverall(Cost{Tokens, 4});
     },
     {{}, {{Tokens, 0}}, {}, {}},
     {G(0, 4, Tokens)}},
    {"SpendOverallLessThanThePurse",
     {},
     [](CashManager& m) {
         m.SpendOverall(Cost{Tokens, 3});
     },
     {{}, {{Tokens, 1}}, {}, {}},
     {G(1, 3, Tokens)}},
    {"SpendOverallBeyondBothIsNotClamped",
     {},
     [](CashManager& m) {
         // The purse covers 4 of the 30, and the other 26 take the overall amount from 20 down to
         // -6.
         m.SpendOverall(Cost{Tokens, 30});
     },
     {{{Tokens, -6}}, {{Tokens, 0}}, {}, {}},
     {C(-6, 26, Tokens), G(0, 30, Tokens)}},
    {"SpendOverallAndSave",
     {},
     [](CashManager& m) {
         m.SpendOverallAndSave(Cost{Tokens, 10});
     },
     {{{Tokens, 14}}, {{Tokens, 0}}, {{Tokens, 14}}, {{Tokens, 0}}},
     {C(14, 6, Tokens), G(0, 10, Tokens)}},
    {"SpendOverallAndSaveFromPurseOnly",
     Drift,
     [](CashManager& m) {
         // After Drift the purse holds 7 and pays the 2 alone, leaving 5. Only that amount is
         // saved: the drifted in-game Exp stays unsaved, and so do the overall Soft and Trophy,
         // because the overall side took no part.
         m.SpendOverallAndSave(Cost{Tokens, 2});
     },
     {DriftOverall, Apply(DriftInGame, {{Tokens, 5}}), {}, {{Tokens, 5}}},
     {G(5, 2, Tokens)}},
    {"SetCurrencyValueSave",
     {},
     [](CashManager& m) { m.SetCurrencyValue(Trophy, 0, true); },
     {{{Trophy, 0}}, {}, {{Trophy, 0}}, {}},
     {C(0, 0, Trophy)}},
    {"SetCurrencyValueNoSave",
     {},
     [](CashManager& m) { m.SetCurrencyValue(Soft, 5, false); },
     {{{Soft, 5}}, {}, {}, {}},
     {C(5, 0, Soft)}},
    {"UpdateCurrencies",
     {},
     [](CashManager& m) { m.UpdateCurrencies(1, 2, 3); },
     {{{Soft, 1}, {Hard, 2}, {Tokens, 3}}, {}, {{Soft, 1}, {Hard, 2}, {Tokens, 3}}, {}},
     {C(1, 1, Soft), C(2, 2, Hard), C(3, 3, Tokens)}},
    // Bracket.
    {"ClearInGameCurrencies",
     Drift,
     [](CashManager& m) { m.ClearInGameCurrencies(); },
     {DriftOverall, {{Hard, 0}, {Tokens, 0}, {Exp, 7}}, {}, {{Hard, 0}, {Tokens, 0}}},
     {}},
    {"AddStartValues",
     {},
     [](CashManager& m) { m.AddStartValues(); },
     {{}, {{Tokens, 14}}, {}, {}},
     {G(0, 0, Soft), G(1, 0, Hard), G(14, 10, Tokens)}},
    {"CollectInGameCurrencies",
     Drift,
     [](CashManager& m) { m.CollectInGameCurrencies(); },
     {{{Soft, 107}, {Hard, 6}, {Tokens, 27}, {Exp, 7}, {Trophy, 31}},
      DriftInGame,
      {{Soft, 107}, {Hard, 6}, {Tokens, 27}, {Exp, 7}, {Trophy, 31}},
      {}},
     {C(107, 0, Soft), C(6, 1, Hard), C(27, 7, Tokens), C(7, 7, Exp), C(31, 0, Trophy)}},
    {"SaveInGameCurrencies",
     Drift,
     [](CashManager& m) { m.SaveInGameCurrencies(); },
     {DriftOverall, DriftInGame, {}, {{Tokens, 7}}},
     {}},
    {"LoadInGameCurrencies",
     Drift,
     [](CashManager& m) { m.LoadInGameCurrencies(); },
     {DriftOverall, {{Exp, 7}}, {}, {}},
     {G(0, 0, Soft), G(1, 1, Hard), G(4, 4, Tokens)}},
    {"SaveStates",
     Drift,
     [](CashManager& m) { m.SaveStates(); },
     {DriftOverall, DriftInGame, DriftOverall, {}},
     {}},
    {"ResetStates",
     Drift,
     [](CashManager& m) { m.ResetStates(); },
     {{}, {{Tokens, 0}, {Exp, 0}}, {}, {{Tokens, 0}, {Exp, 0}}},
     {C(100, 0, Soft), G(0, 0, Tokens), G(0, 0, Exp), C(30, 0, Trophy)}},
    {"ResetStatesKeepsSavedPurse",
     [](CashManager& m) {
         // Once saved, working and saved amounts agree, so ResetStates finds nothing to undo and
         // raises nothing. Compare the row before: there the unsaved in-game Tokens and Exp drop
         // to 0 in both maps instead of going back to the saved 4 and 2.
         m.AddAndSaveInGame(3, Tokens);
         m.AddAndSave(1, Hard);
     },
     [](CashManager& m) { m.ResetStates(); },
     {{{Hard, 6}}, {{Tokens, 7}}, {{Hard, 6}}, {{Tokens, 7}}},
     {}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OperationCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const OperationCase& row, std::ostream* os) {
    *os << row.Name;
}

class CashManagerOperations : public testing::TestWithParam<OperationCase> {};

TEST_P(CashManagerOperations, ChangesAmountsSavesAndRaises) {
    const OperationCase& row = GetParam();
    CashFixture f;
    // Calling an empty std::function throws std::bad_function_call, so rows without a setup have
    // to be skipped here.
    if (row.Setup)
        row.Setup(f.Cash);
    // Drops the events raised by Setup, so that the row's list holds those of the operation alone.
    f.Events.clear();

    row.Operation(f.Cash);

    EXPECT_EQ(f.Events, row.Events);
    EXPECT_EQ(f.Overall(), Apply(BaseOverall, row.Expected.Overall)) << "working overall";
    EXPECT_EQ(f.InGame(), Apply(BaseInGame, row.Expected.InGame)) << "working in-game";
    // Read straight from the save, so a change that was stored too early or not stored at all
    // shows here, even when the working amounts are right.
    EXPECT_EQ(f.Save.Currencies, Apply(BaseOverall, row.Expected.SavedOverall)) << "saved overall";
    EXPECT_EQ(f.Save.InGameCurrencies, Apply(BaseInGame, row.Expected.SavedInGame)) << "saved in-game";
}

INSTANTIATE_TEST_SUITE_P(Table, CashManagerOperations, testing::ValuesIn(OperationCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(CashManagerRepair, MissingMapsAndKeysReadAsZeroInAllFourMaps) {
    const Map zeros{{Soft, 0}, {Hard, 0}, {Tokens, 0}, {Exp, 0}, {Trophy, 0}};
    // The save is repaired too, not just the working copy: after the manager is built, all five
    // currencies are present in both saved maps.
    CashFixture empty(Map{}, Map{});
    EXPECT_EQ(empty.Overall(), zeros);
    EXPECT_EQ(empty.InGame(), zeros);
    EXPECT_EQ(empty.Save.Currencies, zeros);
    EXPECT_EQ(empty.Save.InGameCurrencies, zeros);

    CashFixture partial(Map{{Hard, 3}, {Trophy, 9}}, Map{{Tokens, 2}});
    const Map overall{{Soft, 0}, {Hard, 3}, {Tokens, 0}, {Exp, 0}, {Trophy, 9}};
    const Map inGame{{Soft, 0}, {Hard, 0}, {Tokens, 2}, {Exp, 0}, {Trophy, 0}};
    EXPECT_EQ(partial.Overall(), overall);
    EXPECT_EQ(partial.InGame(), inGame);
    // The stored keys keep their places; the missing ones are appended in currency order.
    EXPECT_EQ(partial.Save.Currencies, (Map{{Hard, 3}, {Trophy, 9}, {Soft, 0}, {Tokens, 0}, {Exp, 0}}));
    EXPECT_EQ(partial.Save.InGameCurrencies, (Map{{Tokens, 2}, {Soft, 0}, {Hard, 0}, {Exp, 0}, {Trophy, 0}}));
    EXPECT_TRUE(partial.Events.empty()) << "creation itself raises nothing";

    // The working maps are copies: an unsaved change leaves the saved state alone.
    partial.Cash.Add(5, Hard);
    partial.Cash.AddInGame(5, Tokens);
    // Here at() is used for reading because, unlike the index operator of a map, it cannot add a
    // missing key.
    EXPECT_EQ(partial.Save.Currencies.at(Hard), 3);
    EXPECT_EQ(partial.Save.InGameCurrencies.at(Tokens), 2);
}

TEST(CashManagerStart, FirstActivationShowsLoadedAmountsOnce) {
    CashFixture f;
    // The second call must add nothing. The first raises in-game amounts before overall ones, each
    // for Soft, Hard and Tokens with a delta of 0; Exp and Trophy are left out.
    f.Cash.Start();
    f.Cash.Start();
    EXPECT_EQ(f.Events, (std::vector<Raised>{G(0, 0, Soft), G(1, 0, Hard), G(4, 0, Tokens), C(100, 0, Soft),
                                             C(5, 0, Hard), C(20, 0, Tokens)}));
}

TEST(CashManagerReentrancy, SavingStepStoresWhatListenersLeft) {
    // The experience manager at its top level takes a gain back from inside the event.
    CashFixture f;
    auto takeBack = f.Cash.OnCurrencyUpdated.Subscribe([&](float, float delta, Currencies c) {
        // The amount has to be checked as well as the delta, because the spend raises this same
        // event with a positive delta of 40. By then Exp is back at 0, so the nested call stops
        // instead of spending again.
        if (c == Exp && delta > 0 && f.Cash.GetAmount(Exp) > 0)
            f.Cash.SpendAndSave(delta, Exp);
    });
    // Exp goes from 0 to 40 and the event is raised. The listener spends the 40 and saves 0, all
    // before this call reaches its own save. That save must therefore take the current amount, not
    // the 40 worked out before the raise.
    f.Cash.AddAndSave(40, Exp);
    EXPECT_EQ(f.Cash.GetAmount(Exp), 0);
    EXPECT_EQ(f.Save.Currencies.at(Exp), 0) << "the outer save must not write the taken-back gain";
    // Listeners see the stored amount during the raise; the fixture subscribed first.
    EXPECT_EQ(f.Events, (std::vector<Raised>{C(40, 40, Exp), C(0, 40, Exp)}));
}

struct EnoughCase {
    const char* Name;
    std::function<bool(const CashManager&)> Ask;
    bool Expected;
};

// Base: Tokens 20 overall, 4 in-game; Soft 100 overall, 0 in-game; Trophy 30 overall.
const EnoughCase EnoughCases[] = {
    {"CostAtExactAmount",
     [](const CashManager& m) {
         // An amount equal to the cost is enough.
         return m.IsEnough(Cost{Trophy, 30});
     },
     true},
    {"CostAboveAmount",
     [](const CashManager& m) {
         return m.IsEnough(Cost{Trophy, 30.5f});
     },
     false},
    {"AmountIgnoresPurse", [](const CashManager& m) { return m.IsEnough(21, Tokens); }, false},
    {"AmountAtOverall", [](const CashManager& m) { return m.IsEnough(20, Tokens); }, true},
    {"InGameAtPurse", [](const CashManager& m) { return m.IsEnoughInGame(4, Tokens); }, true},
    {"InGameIgnoresOverall",
     [](const CashManager& m) {
         // The 20 overall tokens do not help: just the 4 in the purse count.
         return m.IsEnoughInGame(Cost{Tokens, 5});
     },
     false},
    {"OverallCountsBoth",
     [](const CashManager& m) {
         // 20 overall and 4 in-game make exactly 24; the next row asks for half a token more and
         // is refused.
         return m.IsEnoughOverall(Cost{Tokens, 24});
     },
     true},
    {"OverallBeyondBoth", [](const CashManager& m) { return m.IsEnoughOverall(24.5f, Tokens); }, false},
    {"FreeCostWithEmptyPurse",
     [](const CashManager& m) {
         // A free item can be had with an amount of 0, as long as it is not below zero.
         return m.IsEnoughInGame(Cost{Soft, 0});
     },
     true},
};

void PrintTo(const EnoughCase& row, std::ostream* os) {
    *os << row.Name;
}

class CashManagerEnough : public testing::TestWithParam<EnoughCase> {};

TEST_P(CashManagerEnough, Answers) {
    CashFixture f;
    EXPECT_EQ(GetParam().Ask(f.Cash), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CashManagerEnough, testing::ValuesIn(EnoughCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(CashManagerEnough, NegativeAmountsAreNeverEnough) {
    CashFixture f;
    // Takes the purse from 4 to -6. Below zero even a free item is refused, and the debt counts
    // against the overall check: 20 minus 6 leaves 14, which is still enough for a cost of 14.
    f.Cash.SpendInGame(10, Tokens);
    EXPECT_EQ(f.Cash.GetAmountInGame(Tokens), -6);
    EXPECT_FALSE(f.Cash.IsEnoughInGame(Cost{Tokens, 0}));
    EXPECT_TRUE(f.Cash.IsEnoughOverall(Cost{Tokens, 14}));
}

// A match as the level driver, the board, the shop and the results screen run it.
class CashManagerMatch : public testing::Test {
protected:
    void StartLevel() {
        // Clearing comes first and zeroes the purse in both the working and saved maps, so the
        // reset that follows sees no unsaved purse and raises no in-game event. Start values come
        // last, since clearing or resetting after them would wipe them out again.
        f.Cash.ClearInGameCurrencies();
        f.Save.NullLevelProgress([this] { f.Cash.ResetStates(); });
        f.Cash.AddStartValues();
    }
    void PlayMatch() {
        // Starting from 10 tokens, the sink adds 3 and the card costs 5, so a match leaves 8 in
        // the purse.
        Game::CashTokenSink towerPays(f.Cash);
        towerPays.AddTokens(3);
        const Cost card{Tokens, 5};
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(f.Cash.IsEnoughInGame(card));
        f.Cash.SpendInGame(card);
        f.Cash.Add(50, Soft); // never saved: thrown away at the next level start
    }
    CashFixture f;
};

TEST_F(CashManagerMatch, WinPaysLeftoverTokensIntoOverallAndSaves) {
    StartLevel();
    EXPECT_EQ(f.Cash.GetAmountInGame(Tokens), 10) << "the purse starts from the configured value";
    PlayMatch();
    f.Cash.AddAndSave(12, Exp); // rewards first
    // Must run before the purse is cleared, or there would be nothing left to pay out. It adds 8
    // tokens to the 20 and the in-game Exp of 2 to the 12 just earned, then saves the totals.
    f.Cash.CollectInGameCurrencies();
    f.Cash.ClearInGameCurrencies();

    EXPECT_EQ(f.Cash.GetAmount(Tokens), 28);
    EXPECT_EQ(f.Save.Currencies.at(Tokens), 28);
    EXPECT_EQ(f.Save.Currencies.at(Exp), 14) << "in-game Exp left from the save is paid too";
    EXPECT_EQ(f.Save.Currencies.at(Soft), 150) << "collecting saves the whole working amount";
    EXPECT_EQ(f.Cash.GetAmountInGame(Tokens), 0);
    // The saved purse is emptied too, so the tokens already paid out cannot be collected again
    // from the save.
    EXPECT_EQ(f.Save.InGameCurrencies.at(Tokens), 0);
}

TEST_F(CashManagerMatch, LossDropsThePurseAndTheNextStartDropsUnsavedChanges) {
    StartLevel();
    PlayMatch();
    // The purse is dropped without being collected, so the 8 leftover tokens never reach the
    // overall amount. The 50 Soft earned in the match stays in the working amount for now,
    // unsaved.
    f.Cash.ClearInGameCurrencies();
    EXPECT_EQ(f.Cash.GetAmount(Tokens), 20);
    EXPECT_EQ(f.Cash.GetAmount(Soft), 150);

    // A value other than zero, so the check below shows that starting a level really sets the wave
    // back.
    f.Save.WaveIndex = 3;
    f.Events.clear();
    StartLevel();
    EXPECT_EQ(f.Save.WaveIndex, 0);
    EXPECT_EQ(f.Cash.GetAmount(Soft), 100);
    EXPECT_EQ(f.Cash.GetAmountInGame(Tokens), 10);
    // Soft is the only overall currency that differed from its saved amount, 150 against 100, so
    // the reset raises it alone. The three in-game events come from AddStartValues, with Tokens
    // going from 0 to 10.
    EXPECT_EQ(f.Events,
              (std::vector<Raised>{C(100, 0, Soft), G(0, 0, Soft), G(0, 0, Hard), G(10, 10, Tokens)}));
}

TEST(CashManagerStartValues, MissingConfigEntryIsLoggedAndSkipped) {
    CashFixture f;
    // The entry is taken away after the manager was built, and the manager still notices, because
    // it reads the fixture's settings when it is asked for start values.
    f.Settings.CurrenciesData.erase(Hard);
    f.Cash.AddStartValues();
    // The missing entry skips Hard alone: Tokens, which comes after it, still goes from 4 to 14.
    EXPECT_EQ(f.Events, (std::vector<Raised>{G(0, 0, Soft), G(14, 10, Tokens)}));
    ASSERT_EQ(f.Lines.size(), 1u);
    EXPECT_NE(f.Lines[0].find("HardCurrency"), std::string::npos) << f.Lines[0];
}

} // namespace
