/*
 * Plays one saved game forward over days of matches and reports how the player progresses.
 * RunSeason builds a Season, whose Run plays each match on a copy of the save, takes the changed
 * save back and pays the rewards, with menu visits before and between the matches for the league,
 * level rewards and card upgrades. These steps share one save, one simulated clock and one random
 * generator, so their order is part of the result. BuyCardUpgrades holds the buying rule by
 * itself, and the two Format functions turn the finished SeasonRun into a text table or JSON.
 */
#include "tools/season/Season.h"

#include "game/battle/level/LevelManager.h"
#include "game/meta/CardCollection.h"
#include "game/meta/MatchRewards.h"
#include "game/meta/PlayerXpManager.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/shop/CashManager.h"
#include "game/social/GlobalLeaderboard.h"
#include "game/social/LeagueSeason.h"
#include "game/social/UsersConfigSO.h"
#include "tools/SaveCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace Tools {

namespace {

using Game::Core::Currencies;

// Rounds to the nearest tick instead of cutting the fraction off. The time is passed by value, so
// the caller's own is left as it was.
Game::DateTime Later(Game::DateTime t, double seconds) {
    t.Ticks += static_cast<std::int64_t>(std::llround(seconds * Game::DateTime::TicksPerSecond));
    return t;
}

std::string FormatNumber(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One player's saved state, played forward. The currency owner, the experience manager and the
// collection are made anew whenever a match hands its state back, as the game's scenes do.
class Season {
public:
    // The seed is multiplied by an odd constant in wrapping 64-bit arithmetic, so different seeds
    // stay different and seed 0 still starts from 7. Without users in the content an empty set
    // stands in, so _users is never null. The content, options and logger are kept by reference
    // and must outlive the object.
    Season(const Game::MatchContent& content, const SeasonOptions& options, const Engine::Logger& log)
        : _content(content), _options(options), _log(log), _random(options.Seed * 0x2545F4914F6CDD1Dull + 7),
          _users(content.Users ? content.Users : std::make_shared<const Game::Social::UsersContent>()),
          _now(options.Start), _save(options.Start) {
        Bind();
        // The application's start-up: the users, the profile and the first season.
        Game::Social::SetupLeaderboard(_save, _users->Users, _random, _now);
        // The first battle registers the start cards; owning them from the start shows them at the
        // first level's unlock.
        for (const Game::Card* card : _content.Config->StartCards.Cards)
            if (card)
                _save.TryToAddCard(card->CardKey(), 0);
    }

    // Both loops test run.Error, so a save that cannot be written ends the run. The day in
    // progress is still added; a failure in the first RecordUnlock returns no days at all.
    SeasonRun Run(const std::function<void(int, int)>& progress) {
        SeasonRun run;
        const int total = _options.Days * _options.MatchesPerDay;
        RecordUnlock(run, 0);
        for (int d = 1; d <= _options.Days && run.Error.empty(); ++d) {
            _today = SeasonDay{};
            _today.Day = d;
            // A day's session never starts before the last one ended (a clock is never set back).
            const Game::DateTime dayStart = Later(_options.Start, (d - 1) * 86400.0);
            // Day 2 begins 86400 seconds after the start. If day 1's matches ran to 90000 seconds,
            // the clock stays there and day 2 goes on from it.
            if (dayStart.Ticks > _now.Ticks)
                _now = dayStart;
            // Upgrades bought on this visit already count in the day's first match. A day of 3
            // matches makes 4 visits.
            VisitMenu();
            for (int m = 0; m < _options.MatchesPerDay && run.Error.empty(); ++m) {
                PlayMatch(run);
                VisitMenu();
                // Comes after the menu visit, so the recorded card levels and the written save
                // include the upgrades just bought.
                RecordUnlock(run, d);
                if (progress)
                    progress(run.Matches, total);
            }
            run.Days.push_back(EndOfDay());
        }
        return run;
    }

private:
    // Must run whenever _save has been replaced. The experience manager and the collection are
    // built on *_cash, so they are dropped before it is exchanged and made again after it.
    void Bind() {
        _xp.reset();
        _collection.reset();
        _cash = std::make_unique<Game::Core::CashManager>(_save, _content.Config->CurrenciesSettings, _log);
        _xp = std::make_unique<Game::PlayerXpManager>(*_content.PlayerLevels, *_cash);
        _collection = std::make_unique<Game::CardCollection>(_save, *_cash, _content.Config->StartCards,
                                                             _content.Config->AllCards, _onUpgradeCard, _log);
    }

    // Looked up on each call, because the league index changes when a season ends. Without league
    // data the first league is used.
    const Game::Social::LeagueData& League() const {
        return _content.Leagues->League(_save.LeagueSaveData ? _save.LeagueSaveData->LeagueIndex : 0);
    }

    // The main menu's start: the catch-ups for the time away, then its popups in their order, then
    // the player's own business there (card upgrades).
    void VisitMenu() {
        // The league data must exist by now; it is not tested here.
        auto& season = *_save.LeagueSaveData;
        Game::Social::ApplyOfflineGain(season, League(), _save.LastOnlineTime, _now);
        Game::Social::CalculateNewValues(_save.UsersData, _users->Users, _save.LastOnlineTime, _now, _random);
        if (Game::Social::CheckLeagueFinish(season, League(), _now)) {
            // Copied before the season is finished, since League() may give another league
            // afterwards and the event names both.
            const std::string before = League().Name;
            const auto end =
                Game::Social::FinishSeason(_save, *_content.Leagues, _users->Users, *_cash, _random, _now);
            const char* result = end.Result == Game::Social::LeagueFinishedResult::Promotion   ? ", promoted"
                                 : end.Result == Game::Social::LeagueFinishedResult::Downgrade ? ", relegated"
                                                                                               : "";
            _today.Events.push_back("season ended in " + before + " at place " + std::to_string(end.Place) +
                                    result + "; now " + League().Name);
        } else {
            // Runs on each visit that does not end a season, the day's first one included.
            Game::Social::RunAfterMatchLeague(_save, League(), _cash->GetAmount(Currencies::Trophy), _random);
        }
        Game::ClaimLevelReward(_save, *_xp, *_cash);
        // One event for each visit, however far the level rose: from 3 to 5 gives only "player
        // level 5". _lastLevel starts at 1, so a new player causes no event.
        if (_xp->Level() > _lastLevel)
            _today.Events.push_back("player level " + std::to_string(_xp->Level()));
        _lastLevel = _xp->Level();
        _save.CollectionUnlocked = true;
        // Moved only after both catch-ups above have used the old time; set earlier, it would
        // leave them no time away to account for.
        _save.LastOnlineTime = _now;
        // Last, so that whatever the season's end and the level reward put into _cash can be spent
        // on this visit.
        BuyUpgrades();
    }

    // Counts upgrades in either currency but adds up only the coins, so SoftSpent can stay at 0 on
    // a day with upgrades.
    void BuyUpgrades() {
        for (const BoughtUpgrade& bought : BuyCardUpgrades(*_collection, _content.Config->AllCards)) {
            ++_today.UpgradesBought;
            if (bought.Price.Type == Currencies::SoftCurrency)
                _today.SoftSpent += bought.Price.Value;
        }
    }

    // The carousel opens on the level after the last one won first; past the main levels that is a
    // looped level, which the battle cycles.
    int LevelToPlay() const { return _save.GetLastOpenedLevel(); }

    // Copies the save, plays, takes the save back, pays the results, then moves the clock and the
    // counters. run.Matches rises only near the end, so until then it is this match's index from
    // 0.
    void PlayMatch(SeasonRun& run) {
        Game::MatchOptions options;
        // Made from the season's seed and the match index, not drawn from _random, so draws made
        // in the menu do not shift it.
        options.Seed = MatchSeed(_options.Seed, run.Matches);
        options.Level = LevelToPlay();
        options.Player = _options.Player;
        // The trip through JSON gives the match a deep copy, and nothing it does reaches _save
        // until the state is handed back below.
        options.StartSave =
            std::make_shared<Game::SaveData>(*Game::SaveDataFromJson(Game::SaveDataToJson(_save)));
        Game::MatchStats stats;
        const Game::LevelSettingsSO* level = nullptr;
        {
            Game::Match match(_content, options, _log);
            stats = match.Run();
            // Fetched while the battle exists. PayResults uses the pointer after this block, so
            // the settings have to outlive the match.
            level = match.GetBattle().Level->CurrentLevel();
            // The battle scene hands the state back to the scenes after it.
            _xp.reset();
            _collection.reset();
            _cash.reset();
            // The objects built on the old state are gone by now, and the new state is copied
            // because the match ends with this block. Bind must follow before _cash, _xp or
            // _collection is used again.
            _save = *Game::SaveDataFromJson(Game::SaveDataToJson(match.Save()));
        }
        Bind();
        // Read after the match and before the payment, so SoftEarned covers the results alone.
        // With 100 coins here and 150 after PayResults, 50 are added; coins gained in the match
        // itself are already in the 100.
        const float softBefore = _cash->GetAmount(Currencies::SoftCurrency);
        const int partsBefore = PartsOwned();
        // A match that did not finish is paid as a loss.
        PayResults(level, stats.Finished && stats.Won);
        _today.SoftEarned += _cash->GetAmount(Currencies::SoftCurrency) - softBefore;
        _today.PartsEarned += PartsOwned() - partsBefore;
        _now = Later(_now, stats.GameSeconds + _options.SecondsBetweenMatches);
        ++run.Matches;
        ++_today.Matches;
        // Levels count from 0 inside and from 1 in the report.
        _today.LevelPlayed = options.Level + 1;
        // With 30 main levels, indices 0 to 29 are main and 30 is the first looped one.
        const bool looped = options.Level >= static_cast<int>(_content.Config->LevelsSettings.Levels.size());
        if (looped)
            ++_today.LoopedMatches;
        if (stats.Won) {
            ++run.Wins;
            ++_today.Wins;
            if (looped)
                ++_today.LoopedWins;
        }
    }

    // The results screen: the parts when it shows, the currencies and experience on Continue.
    void PayResults(const Game::LevelSettingsSO* level, bool won) {
        // Needs the save taken back from the match, as the outcome reads its WaveIndex. Compute
        // draws from the shared generator, so it must run exactly once for each match.
        const Game::MatchRewardRules rules{_content.Config->CardsDropConfig, _content.Config->StartCards,
                                           _content.Config->AllCards};
        const Game::MatchOutcome outcome{level, won, _save.WaveIndex};
        const Game::MatchReward reward = Game::MatchRewards::Compute(rules, outcome, _save, *_cash, _random);
        Game::MatchRewards::Apply(reward, _save, *_cash);
    }

    // Sums the parts lying in the save. No upgrade is bought between the two calls in PlayMatch,
    // so their difference is what the results gave.
    int PartsOwned() const {
        int parts = 0;
        for (const auto& [key, card] : _save.TowersCards)
            parts += card.PartsAmount;
        return parts;
    }

    // Records a level only when it is higher than the last one recorded, so replaying a level adds
    // nothing. _unlockedLevel starts at 0 and levels count from 1 here, so the call before day 1
    // records the opening level as day 0.
    void RecordUnlock(SeasonRun& run, int day) {
        const int level = _save.GetLastOpenedLevel() + 1;
        if (level <= _unlockedLevel)
            return;
        _unlockedLevel = level;
        run.Unlocks.push_back({level, day, run.Matches, CardLevelsOf(_save)});
        if (!_options.UnlockSaves.empty()) {
            const auto file = _options.UnlockSaves / ("level_" + std::to_string(level) + ".kvx");
            // Any result but 0 is a failure. The unlock stays recorded, and the error makes Run
            // stop.
            if (WriteSaveFile(_save, file, stderr) != 0)
                run.Error = file.string() + ": the save could not be written";
        }
    }

    // Completes a copy of the day's running counters with balances, places and cards as they stand
    // after the last visit. Run resets _today when the next day begins.
    SeasonDay EndOfDay() {
        SeasonDay day = _today;
        day.PlayerLevel = _xp->Level();
        day.Exp = _cash->GetAmount(Currencies::Exp);
        day.Soft = _cash->GetAmount(Currencies::SoftCurrency);
        day.Hard = _cash->GetAmount(Currencies::HardCurrency);
        day.Trophies = _cash->GetAmount(Currencies::Trophy);
        const auto& season = *_save.LeagueSaveData;
        day.LeagueIndex = _content.Leagues->ClampIndex(season.LeagueIndex);
        day.League = League().Name;
        // Uses the trophies read above, so that line has to come first.
        day.Place = Game::Social::LeaguePlace(season.Users, Game::Social::PlayerSeasonScore(day.Trophies));
        day.GlobalPlace = Game::Social::GlobalBoardPlace(
            _save.UsersData, _save.PlayerData ? _save.PlayerData->LeaderboardValue : 0);
        day.Cards = CardLevelsOf(_save);
        // Follows the order of the content's card list, which may hold null entries. Cards not
        // owned are left out, and stored level 0 is shown as 1.
        for (const Game::Card* card : _content.Config->AllCards.Cards)
            if (card)
                if (const auto* owned = _collection->Owned(*card))
                    day.CardList.push_back({card->CardKey(), owned->Level + 1, owned->PartsAmount});
        return day;
    }

    const Game::MatchContent& _content;
    const SeasonOptions& _options;
    const Engine::Logger& _log;
    // Shared by the leaderboard, the leagues and the rewards. Adding, removing or moving a call
    // that draws from it changes the rest of the run for the same seed.
    Engine::Random _random;
    std::shared_ptr<const Game::Social::UsersContent> _users; // the content's simulated users
    Game::DateTime _now;
    Game::SaveData _save;
    Game::UpgradeCardEvent _onUpgradeCard;
    // Members are destroyed in reverse order, so the collection and the experience manager go
    // before the cash they were built on, and the cash before _save. Keep this order.
    std::unique_ptr<Game::Core::CashManager> _cash;
    std::unique_ptr<Game::PlayerXpManager> _xp;
    std::unique_ptr<Game::CardCollection> _collection;
    SeasonDay _today;
    int _unlockedLevel = 0;
    int _lastLevel = 1;
};

} // namespace

// Buys one upgrade at a time and looks at the cards afresh after each, because a purchase changes
// the money, the parts and the next price. With coin upgrades at 100 and 50 and a hard currency
// one at 5, it takes 50 first, then 100 if still affordable, and the hard currency one only when
// no coin upgrade is ready.
std::vector<BoughtUpgrade> BuyCardUpgrades(Game::CardCollection& collection, const Game::CardsList& cards) {
    std::vector<BoughtUpgrade> bought;
    for (;;) {
        const Game::Card* best = nullptr;
        Game::Core::Cost bestPrice;
        for (const Game::Card* card : cards.Cards) {
            if (!card || !collection.Tile(card).IsReadyToUpgrade)
                continue;
            // Currencies in their order (coins before hard currency), then the number within one.
            const Game::Core::Cost price = collection.UpgradeButton(*card).Price;
            // bestPrice means nothing until `best` is set, so that is tested first. Both
            // comparisons are strict, so at equal prices the earlier card in the list wins and the
            // result is repeatable.
            if (!best || price.Type < bestPrice.Type ||
                (price.Type == bestPrice.Type && price.Value < bestPrice.Value)) {
                best = card;
                bestPrice = price;
            }
        }
        // Stopping on a refused upgrade matters as much as stopping when none is ready: the same
        // card would be picked again without end.
        if (!best || collection.Upgrade(*best) != Game::CardUpgradeResult::Upgraded)
            return bought;
        // Keeps the price read before the upgrade, the one that was paid.
        bought.push_back({best, bestPrice});
    }
}

SeasonRun RunSeason(const Game::MatchContent& content, const SeasonOptions& options,
                    const std::function<void(int, int)>& progress) {
    // Used when the options carry no logger. Season keeps a reference, so this is declared first
    // and outlives it.
    const Engine::Logger quiet;
    Season season(content, options, options.Log ? *options.Log : quiet);
    return season.Run(progress);
}

std::string FormatSeasonTable(const SeasonRun& run, const SeasonOptions& options) {
    std::string s = "crownline season sim: " + std::to_string(options.Days) + " days, " +
                    std::to_string(options.MatchesPerDay) + " matches a day, player " +
                    std::string(Game::PlayerStrengthName(options.Player)) + ", seed " +
                    std::to_string(options.Seed) + "\n";
    s += "  each day: matches on the highest unlocked level, then card upgrades: the cheapest coin upgrade "
         "first, hard currency when no coin upgrade can be paid\n";
    s += "  cards: owned, and their levels as the collection shows them (lvl. 1 is a new card)\n\n";
    s += "  day  level  won  player lvl      exp  cards  lvl min/avg/max     soft   hard  trophies  league   "
         "    "
         "place  global  upgrades\n";
    for (const SeasonDay& d : run.Days) {
        char line[256];
        // The column widths follow the heading line above; change both together.
        std::snprintf(
            line, sizeof line,
            "  %3d  %5d  %d/%d  %10d  %7.0f  %5d  %5d/%4.1f/%-3d  %7.0f  %5.0f  %8.0f  %-12s %5d  %6d  %8d\n",
            d.Day, d.LevelPlayed, d.Wins, d.Matches, d.PlayerLevel, static_cast<double>(d.Exp), d.Cards.Cards,
            d.Cards.Min, d.Cards.Average, d.Cards.Max, static_cast<double>(d.Soft),
            static_cast<double>(d.Hard), static_cast<double>(d.Trophies), d.League.c_str(), d.Place,
            d.GlobalPlace, d.UpgradesBought);
        s += line;
        for (const std::string& e : d.Events)
            s += "       " + e + "\n";
    }
    s += "\n  levels unlocked (day, matches played before, owned cards' levels min/avg/max):\n";
    // The average goes through FormatNumber because std::to_string would print 2.5 as 2.500000.
    for (const LevelUnlock& u : run.Unlocks)
        s += "    level " + std::to_string(u.Level) + ": day " + std::to_string(u.Day) + ", after " +
             std::to_string(u.MatchesPlayed) + " matches, " + std::to_string(u.Cards.Cards) +
             " cards at lvl. " + std::to_string(u.Cards.Min) + "/" + FormatNumber("%.1f", u.Cards.Average) +
             "/" + std::to_string(u.Cards.Max) + "\n";
    s += "\n  won " + std::to_string(run.Wins) + " of " + std::to_string(run.Matches) + " matches\n";
    return s;
}

// The ordered JSON type writes keys in the order they are added here, so the output stays stable
// for comparing runs.
std::string FormatSeasonJson(const SeasonRun& run, const SeasonOptions& options) {
    nlohmann::ordered_json j;
    j["days"] = options.Days;
    j["matchesPerDay"] = options.MatchesPerDay;
    j["seed"] = options.Seed;
    j["player"] = std::string(Game::PlayerStrengthName(options.Player));
    j["matches"] = run.Matches;
    j["wins"] = run.Wins;
    // Refers to an element inside j, and adding another key to an ordered object can move its
    // elements. The days are therefore finished before "unlocks" is added.
    auto& days = j["perDay"];
    // Set explicitly so that a run without days writes [] and not null.
    days = nlohmann::ordered_json::array();
    for (const SeasonDay& d : run.Days) {
        nlohmann::ordered_json day;
        day["day"] = d.Day;
        day["matches"] = d.Matches;
        day["wins"] = d.Wins;
        day["loopedMatches"] = d.LoopedMatches;
        day["loopedWins"] = d.LoopedWins;
        day["levelPlayed"] = d.LevelPlayed;
        day["playerLevel"] = d.PlayerLevel;
        day["exp"] = d.Exp;
        day["currencies"] = {{"soft", d.Soft}, {"hard", d.Hard}, {"trophies", d.Trophies}};
        day["league"] = {{"name", d.League}, {"index", d.LeagueIndex}, {"place", d.Place}};
        day["globalPlace"] = d.GlobalPlace;
        day["cardLevels"] = {{"cards", d.Cards.Cards},
                             {"min", d.Cards.Min},
                             {"average", d.Cards.Average},
                             {"max", d.Cards.Max}};
        // The same holds inside a day: the cards are filled in before the next key is added.
        auto& cards = day["cards"];
        cards = nlohmann::ordered_json::object();
        for (const SeasonCard& c : d.CardList)
            cards[c.Key] = {{"level", c.Level}, {"parts", c.Parts}};
        day["upgradesBought"] = d.UpgradesBought;
        day["softEarned"] = d.SoftEarned;
        day["softSpent"] = d.SoftSpent;
        day["partsEarned"] = d.PartsEarned;
        day["events"] = d.Events;
        days.push_back(std::move(day));
    }
    auto& unlocks = j["unlocks"];
    unlocks = nlohmann::ordered_json::array();
    for (const LevelUnlock& u : run.Unlocks)
        unlocks.push_back({{"level", u.Level},
                           {"day", u.Day},
                           {"matchesPlayed", u.MatchesPlayed},
                           {"cardLevels",
                            {{"cards", u.Cards.Cards},
                             {"min", u.Cards.Min},
                             {"average", u.Cards.Average},
                             {"max", u.Cards.Max}}}});
    return j.dump(2) + "\n";
}

} // namespace Tools
