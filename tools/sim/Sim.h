#pragma once
// The match simulator behind `crownline sim`: plays N whole matches of the auto-player against the
// bot from one seed, each match its own battle on a worker thread, and sums them up. Match i always
// gets the same seed (derived from the run's seed and i) and totals are summed in match order, so the
// same seed and N give the same totals whatever the number of threads. Only running totals are kept
// (and a few finished matches waiting for their turn), so memory does not grow with N.
#include "game/match/Match.h"
#include "game/match/MatchContent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tools {

struct SimOptions {
    int Matches = 100;
    std::uint64_t Seed = 1;
    int Level = 0; // index into the main levels
    Game::PlayerStrength Player = Game::PlayerStrength::Smart;
    // The state every match starts from (its cards for the player and, copied, the bot); null: a new
    // player. Collection says in words what it is, for the printed header.
    std::shared_ptr<const Game::SaveData> StartSave;
    std::string Collection = "a new player's cards";
    int Jobs = 1;
    bool Profile = false;
    // What the matches log to (shared by the workers; its sink writes whole lines); null: nothing.
    const Engine::Logger* Log = nullptr;
};

struct TowerTotals {
    long Bought = 0;       // cards placed or merged over all matches
    int MatchesBought = 0; // matches in which it was bought at least once
    int MatchesHeld = 0;   // matches whose board held it at a wave start
    int WinsHeld = 0;
    long TopLevelSum = 0; // over the matches that held it: the highest level it had (from 0)
};

struct SimTotals {
    int Matches = 0;
    int Finished = 0;
    int Wins = 0;
    long WavesFought = 0;
    long WavesWon = 0;
    long LivesLeft = 0;
    double GameSeconds = 0.0;
    double PlayerEarned = 0.0, PlayerSpent = 0.0, BotEarned = 0.0, BotSpent = 0.0;
    long Frames = 0;
    std::map<Game::TowerTypes, TowerTotals> Towers;
    // Matches by waves won, by lives left, and per wave the matches that lost a life there.
    std::vector<long> WavesWonCounts, LivesLeftCounts, LifeLostAtWave;
    std::array<double, Game::MatchPhaseCount> PhaseSeconds{};
    double WallSeconds = 0.0; // not part of the deterministic totals
    int Jobs = 1;

    double WinRate() const { return Matches ? static_cast<double>(Wins) / Matches : 0.0; }
    // Wilson score interval at 95 %.
    std::pair<double, double> WinRateInterval() const;
};

// Wilson score interval at 95 % of `wins` in `matches`; (0, 0) for no matches.
std::pair<double, double> WilsonInterval(double wins, double matches);
// The owned cards' levels of a state, shown 1-based as the collection shows them.
struct CollectionLevels {
    int Cards = 0;
    int Min = 0, Max = 0;
    double Average = 0.0;
};
CollectionLevels CardLevelsOf(const Game::SaveData& save);
// A new player who owns every card of the collection at card level `level` (0-based).
std::shared_ptr<Game::SaveData> SaveWithEveryCardAt(const Game::MatchContent& content, int level);

// The seed of match `index` of a run.
std::uint64_t MatchSeed(std::uint64_t runSeed, int index);

// progress(done, total) runs on the calling thread.
SimTotals RunSim(const Game::MatchContent& content, const SimOptions& options,
                 const std::function<void(int, int)>& progress = {});

std::string FormatSimTable(const SimTotals& totals, const SimOptions& options);
std::string FormatSimJson(const SimTotals& totals, const SimOptions& options);
// Matches per second over all threads and per thread.
std::string FormatSimBench(const SimTotals& totals);

} // namespace Tools
