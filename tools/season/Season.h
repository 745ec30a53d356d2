#pragma once
// The season simulator behind `crownline season sim`: one new player played through days of matches
// and absence. Each day the player opens the game, plays a number of whole matches of the
// auto-player against the bot on the highest unlocked level (the level the menu's carousel selects),
// is paid by the results, buys card upgrades (see BuyCardUpgrades) and closes the game until the
// next day. The league and the global board move with the
// one clock the rules read, which the simulator moves: by each match's length, and by the time away
// between two days. Everything draws from the run's seed, so a seed gives the same days.
#include "engine/Log.h"
#include "game/match/Match.h"
#include "game/match/MatchContent.h"
#include "game/meta/CardCollection.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveData.h"
#include "tools/sim/Sim.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Tools {

struct SeasonOptions {
    int Days = 30;
    int MatchesPerDay = 5;
    std::uint64_t Seed = 1;
    Game::PlayerStrength Player = Game::PlayerStrength::Smart;
    // The first day's session starts here (local time); each later day starts 24 hours after it.
    Game::DateTime Start = *Game::DateTime::FromIso8601("2027-01-04T18:00:00");
    // Menus, the opponent search and the results screen, added to each match's own length.
    int SecondsBetweenMatches = 60;
    // When set, the saved state at the moment each level first becomes playable is written there
    // as "level_N.kvx" (N from 1; level 1 is the new player), for `crownline sim --save`.
    std::filesystem::path UnlockSaves;
    const Engine::Logger* Log = nullptr;
};

struct SeasonCard {
    std::string Key;
    int Level = 0; // shown 1-based
    int Parts = 0;
};

// The state at the end of one day.
struct SeasonDay {
    int Day = 0; // from 1
    int Matches = 0, Wins = 0;
    // Of those, the matches on looped levels (the ones after the main levels) and their wins.
    int LoopedMatches = 0, LoopedWins = 0;
    int LevelPlayed = 0; // the last level played that day, from 1
    int PlayerLevel = 1;
    float Exp = 0.0f;
    float Soft = 0.0f, Hard = 0.0f, Trophies = 0.0f;
    std::string League;
    int LeagueIndex = 0;
    int Place = 0;       // in the league, from 1
    int GlobalPlace = 0; // on the global board, from 1
    CollectionLevels Cards;
    std::vector<SeasonCard> CardList; // in the collection's order
    int UpgradesBought = 0;           // this day
    float SoftEarned = 0.0f;          // this day, rewards of every kind
    float SoftSpent = 0.0f;           // this day, on upgrades
    int PartsEarned = 0;              // this day
    std::vector<std::string> Events;  // season ends, level unlocks, level-ups, in order
};

// The first moment a level became playable.
struct LevelUnlock {
    int Level = 0; // from 1
    int Day = 0;
    int MatchesPlayed = 0; // before the unlock, over the whole run
    CollectionLevels Cards;
};

struct SeasonRun {
    std::vector<SeasonDay> Days;
    std::vector<LevelUnlock> Unlocks;
    int Matches = 0;
    int Wins = 0;
    // Why the run stopped early (a save that could not be written); empty when it ran every day.
    std::string Error;
};

struct BoughtUpgrade {
    const Game::Card* Card = nullptr;
    Game::Core::Cost Price;
};

// The player's shopping in the collection, until no upgrade can be paid: prices are compared only
// within one currency. Coin upgrades go first, the cheapest first (the earlier card in `cards` on a
// tie); hard currency, the scarce one, is spent only when no coin upgrade can be paid, so it picks
// the cheapest among every upgrade the coins have reached. Returns the upgrades bought, in order.
std::vector<BoughtUpgrade> BuyCardUpgrades(Game::CardCollection& collection, const Game::CardsList& cards);

// progress(matches done, matches in all) runs on the calling thread after every match.
SeasonRun RunSeason(const Game::MatchContent& content, const SeasonOptions& options,
                    const std::function<void(int, int)>& progress = {});

std::string FormatSeasonTable(const SeasonRun& run, const SeasonOptions& options);
std::string FormatSeasonJson(const SeasonRun& run, const SeasonOptions& options);

} // namespace Tools
