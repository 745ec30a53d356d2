/*
 * Plays a batch of matches across threads and turns the results into a table, JSON or a speed
 * line. RunSim hands out match indexes; a worker builds a Match from the index's seed, runs it and
 * parks its stats in a ring of slots, from which they are added to one SimTotals in index order.
 * The ring, the next index and the totals are shared and change only under one mutex. The
 * formatters read a filled SimTotals and derive rates and averages from its sums, together with
 * the options that describe the run.
 */
#include "tools/sim/Sim.h"

#include "game/config/BattleEnums.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

namespace Tools {

namespace {

// Every step can be undone, so two different inputs never give the same output.
std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The arguments are always doubles, so a format must use floating conversions even for whole
// numbers, hence the %.0f in FormatSimBench. Arguments the format doesn't mention are ignored, and
// text beyond 159 characters is cut off.
std::string Format(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// Grows the histogram on demand: index 3 on an empty vector makes it {0, 0, 0, 1}. A negative
// index is dropped, so the counts may add up to less than the number of matches.
void Count(std::vector<long>& counts, int index) {
    if (index < 0)
        return;
    if (counts.size() <= static_cast<std::size_t>(index))
        counts.resize(static_cast<std::size_t>(index) + 1, 0);
    ++counts[static_cast<std::size_t>(index)];
}

// Adds one match to the totals. RunSim calls it with its mutex held and in match order, which the
// floating-point sums depend on.
void Add(SimTotals& totals, const Game::MatchStats& m) {
    ++totals.Matches;
    totals.Finished += m.Finished ? 1 : 0;
    totals.Wins += m.Won ? 1 : 0;
    totals.WavesFought += m.Waves;
    totals.WavesWon += m.WavesWon;
    totals.LivesLeft += m.LivesLeft;
    totals.GameSeconds += m.GameSeconds;
    totals.PlayerEarned += m.PlayerEarned;
    totals.PlayerSpent += m.PlayerSpent;
    totals.BotEarned += m.BotEarned;
    totals.BotSpent += m.BotSpent;
    totals.Frames += m.Frames;
    for (const auto& [type, count] : m.Bought) {
        auto& t = totals.Towers[type];
        t.Bought += count;
        ++t.MatchesBought;
    }
    // Separate from the bought loop: a type can be bought without being held at a wave start, and
    // the win rate when held must divide by the held matches alone.
    for (Game::TowerTypes type : m.Held) {
        auto& t = totals.Towers[type];
        ++t.MatchesHeld;
        t.WinsHeld += m.Won ? 1 : 0;
        if (const auto top = m.TopLevel.find(type); top != m.TopLevel.end())
            t.TopLevelSum += top->second;
    }
    Count(totals.WavesWonCounts, m.WavesWon);
    Count(totals.LivesLeftCounts, m.LivesLeft);
    // A lost wave is fought again, so one match may lose it twice; it counts once.
    std::vector<int> lost = m.LivesLostAtWave;
    // unique removes only neighbouring duplicates, so the sort has to come first: 5, 2, 5 becomes
    // 2, 5, 5 and then 2, 5.
    std::sort(lost.begin(), lost.end());
    lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
    for (int wave : lost)
        Count(totals.LifeLostAtWave, wave);
    for (std::size_t i = 0; i < m.PhaseSeconds.size(); ++i)
        totals.PhaseSeconds[i] += m.PhaseSeconds[i];
}

double PerMatch(double value, int matches) {
    return matches ? value / matches : 0.0;
}

} // namespace

std::pair<double, double> SimTotals::WinRateInterval() const {
    return WilsonInterval(Wins, Matches);
}

std::pair<double, double> WilsonInterval(double wins, double matches) {
    // Also keeps the divisions by n below away from zero.
    if (matches <= 0)
        return {0.0, 0.0};
    // Worked example: 50 wins in 100 give a centre of 0.5 and a half width of about 0.096, so
    // roughly 0.404 to 0.596. With 0 wins in 10 the centre and the half width are both about
    // 0.139, so the interval is 0 to about 0.277 instead of collapsing to a point.
    const double z = 1.959964, n = matches, p = wins / matches;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    // At 0 or all wins one bound lies exactly on 0 or 1, and rounding could push it just outside.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

CollectionLevels CardLevelsOf(const Game::SaveData& save) {
    CollectionLevels c;
    long sum = 0;
    for (const auto& [key, card] : save.TowersCards) {
        const int shown = card.Level + 1;
        // The first card sets both bounds; starting from the default 0 would leave Min at 0 for
        // good. Stored levels 0 and 4 give Min 1, Max 5 and Average 3, and a save with no cards
        // leaves everything at 0.
        c.Min = c.Cards == 0 ? shown : std::min(c.Min, shown);
        c.Max = c.Cards == 0 ? shown : std::max(c.Max, shown);
        sum += shown;
        ++c.Cards;
    }
    c.Average = c.Cards ? static_cast<double>(sum) / c.Cards : 0.0;
    return c;
}

std::shared_ptr<Game::SaveData> SaveWithEveryCardAt(const Game::MatchContent& content, int level) {
    auto save = std::make_shared<Game::SaveData>();
    for (const Game::Card* card : content.Config->AllCards.Cards)
        if (card)
            save->TowersCards[card->CardKey()] = Game::CardSaveData(level, 0);
    return save;
}

std::uint64_t MatchSeed(std::uint64_t runSeed, int index) {
    // The run seed is mixed before the index goes in. With a plain XOR, seed 1 at index 2 and seed
    // 2 at index 1 would both give 3, and neighbouring runs would share matches. Within one run,
    // different indexes always get different seeds.
    return SplitMix64(SplitMix64(runSeed) ^ static_cast<std::uint64_t>(index));
}

SimTotals RunSim(const Game::MatchContent& content, const SimOptions& options,
                 const std::function<void(int, int)>& progress) {
    const int total = std::max(options.Matches, 0);
    // Zero or less asks for one job per hardware thread. hardware_concurrency may itself return 0
    // when it can't tell, which the next line raises to 1; that line also caps the jobs at the
    // number of matches.
    int jobs = options.Jobs > 0 ? options.Jobs : static_cast<int>(std::thread::hardware_concurrency());
    jobs = std::max(1, std::min(jobs, std::max(total, 1)));

    // Finished matches are folded into the totals in match order, so the sums (of floating-point
    // figures, whose rounding depends on the order) are the same whatever the number of threads. A
    // worker waits before starting a match that is more than `window` matches ahead of the fold,
    // which bounds the results held at once whatever the number of matches. The match at the fold
    // is always being played, so a waiting worker is always woken.
    const int window = 2 * jobs;
    // A ring indexed by match number modulo `window`. Matches in flight lie between `done` and
    // `done + window - 1`, so no two share a slot: with 4 jobs and `done` at 3, matches 3 to 10
    // use slots 3 to 7 and 0 to 2.
    std::vector<std::optional<Game::MatchStats>> pending(static_cast<std::size_t>(window));
    SimTotals totals;
    totals.Jobs = jobs;
    std::mutex mutex;
    std::condition_variable folded;
    int next = 0;
    // Changed only under the mutex, but atomic because the calling thread polls it without the
    // lock.
    std::atomic<int> done{0};
    const auto worker = [&] {
        const Engine::Logger quiet;
        const Engine::Logger& log = options.Log ? *options.Log : quiet;
        for (;;) {
            int i = 0;
            {
                std::unique_lock lock(mutex);
                // Each worker ends by taking one index past the last match, so `next` finishes
                // above `total`.
                i = next++;
                if (i >= total)
                    return;
                folded.wait(lock, [&] { return i < done.load() + window; });
            }
            Game::MatchOptions match;
            match.Seed = MatchSeed(options.Seed, i);
            match.Level = options.Level;
            match.Player = options.Player;
            match.StartSave = options.StartSave;
            match.Profile = options.Profile;
            Game::Match m(content, match, log);
            const Game::MatchStats& stats = m.Run();
            std::lock_guard lock(mutex);
            pending[static_cast<std::size_t>(i % window)] = stats;
            // Folds every result that is now in turn, whichever worker played it. If matches 1 and
            // 2 finish before match 0, they stay parked; storing match 0 then folds all three and
            // moves `done` to 3.
            for (auto* slot = &pending[static_cast<std::size_t>(done.load() % window)]; slot->has_value();
                 slot = &pending[static_cast<std::size_t>(done.load() % window)]) {
                Add(totals, **slot);
                // The slot must be emptied before `done` moves on, or the loop would take the old
                // result for the match that reuses the slot.
                slot->reset();
                ++done;
            }
            // Wakes all waiters, since a single one woken might still be too far ahead while
            // another could start.
            folded.notify_all();
        }
    };

    const auto start = std::chrono::steady_clock::now();
    // With several jobs the calling thread only reports progress, so `jobs` workers play.
    std::vector<std::thread> threads;
    for (int j = 0; jobs > 1 && j < jobs; ++j)
        threads.emplace_back(worker);
    // A single job plays on the calling thread, so progress is then reported only once, at the
    // end.
    if (jobs == 1) {
        worker();
    } else {
        while (done.load() < total) {
            if (progress)
                progress(done.load(), total);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // The workers refer to this function's locals, so they must have ended before it returns.
    for (auto& t : threads)
        t.join();
    if (progress)
        progress(total, total);

    totals.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return totals;
}

std::string FormatSimTable(const SimTotals& t, const SimOptions& options) {
    const int n = t.Matches;
    const auto [low, high] = t.WinRateInterval();
    std::string s;
    s += "crownline sim: " + std::to_string(n) + " matches, level " + std::to_string(options.Level + 1) +
         ", player " + std::string(Game::PlayerStrengthName(options.Player)) + ", seed " +
         std::to_string(options.Seed) + "\n";
    s += "  collection: " + options.Collection + "\n\n";
    s += Format("  win rate            %5.1f %%  (95 %% interval %.1f - %.1f %%)\n", 100.0 * t.WinRate(),
                100.0 * low, 100.0 * high);
    s += Format("  waves won           %5.2f of %.2f fought per match\n", PerMatch(t.WavesWon, n),
                PerMatch(t.WavesFought, n));
    s += Format("  lives left          %5.2f per match\n", PerMatch(t.LivesLeft, n));
    s += Format("  match length        %5.1f game seconds per match\n", PerMatch(t.GameSeconds, n));
    s += Format("  tokens, player      %5.1f earned, %.1f spent per match\n", PerMatch(t.PlayerEarned, n),
                PerMatch(t.PlayerSpent, n));
    s += Format("  tokens, bot         %5.1f earned, %.1f spent per match\n", PerMatch(t.BotEarned, n),
                PerMatch(t.BotSpent, n));
    if (t.Finished != n)
        s += "  unfinished          " + std::to_string(n - t.Finished) + " matches ran out of frames\n";
    s += "\n  tower        bought/match  in matches  held in  win rate when held\n";
    for (const auto& [type, tower] : t.Towers) {
        char line[160];
        const std::string name(Game::TowerTypesTable.Name(type));
        // The string made by Format lives until the end of this whole call, so its c_str() is
        // still valid while snprintf reads it. A tower held in 30 matches with 18 wins shows
        // 60.0%.
        std::snprintf(line, sizeof line, "  %-12s %12.2f  %9.1f%%  %6.1f%%  %s\n", name.c_str(),
                      PerMatch(static_cast<double>(tower.Bought), n),
                      100.0 * PerMatch(tower.MatchesBought, n), 100.0 * PerMatch(tower.MatchesHeld, n),
                      tower.MatchesHeld
                          ? Format("%17.1f%%", 100.0 * tower.WinsHeld / tower.MatchesHeld).c_str()
                          : "                -");
        s += line;
    }
    return s;
}

// Keys are printed in the order they are assigned here. Wall time and thread count are left out,
// so the text doesn't depend on how fast or on how many threads the run was played.
std::string FormatSimJson(const SimTotals& t, const SimOptions& options) {
    nlohmann::ordered_json j;
    const auto [low, high] = t.WinRateInterval();
    j["matches"] = t.Matches;
    j["seed"] = options.Seed;
    j["level"] = options.Level + 1;
    j["player"] = std::string(Game::PlayerStrengthName(options.Player));
    // A new player's run keeps the output it always had.
    if (options.StartSave) {
        j["collection"] = options.Collection;
        const CollectionLevels c = CardLevelsOf(*options.StartSave);
        j["cardLevels"] = {{"cards", c.Cards}, {"min", c.Min}, {"average", c.Average}, {"max", c.Max}};
    }
    j["finished"] = t.Finished;
    j["wins"] = t.Wins;
    j["winRate"] = t.WinRate();
    j["winRateInterval95"] = {low, high};
    j["wavesFought"] = t.WavesFought;
    j["wavesWon"] = t.WavesWon;
    j["livesLeft"] = t.LivesLeft;
    j["gameSeconds"] = t.GameSeconds;
    j["tokens"] = {{"player", {{"earned", t.PlayerEarned}, {"spent", t.PlayerSpent}}},
                   {"bot", {{"earned", t.BotEarned}, {"spent", t.BotSpent}}}};
    // ordered_json keeps its members in a vector, so adding another key to `j` may move this one;
    // the reference must not be used after that.
    auto& towers = j["towers"];
    // Without this, a run with no towers would print null instead of an empty object.
    towers = nlohmann::ordered_json::object();
    for (const auto& [type, tower] : t.Towers)
        towers[std::string(Game::TowerTypesTable.Name(type))] = {{"bought", tower.Bought},
                                                                 {"matchesBought", tower.MatchesBought},
                                                                 {"matchesHeld", tower.MatchesHeld},
                                                                 {"winsHeld", tower.WinsHeld},
                                                                 {"topLevelSum", tower.TopLevelSum}};
    j["wavesWonCounts"] = t.WavesWonCounts;
    j["livesLeftCounts"] = t.LivesLeftCounts;
    j["lifeLostAtWave"] = t.LifeLostAtWave;
    return j.dump(2) + "\n";
}

std::string FormatSimBench(const SimTotals& t) {
    // 800 matches in 4 s on 8 threads give 200 per second and 25 per core, where a core means one
    // worker thread.
    const double perSecond = t.WallSeconds > 0 ? t.Matches / t.WallSeconds : 0.0;
    std::string s =
        Format("bench: %.0f matches in %.2f s on %.0f threads: ", t.Matches, t.WallSeconds, t.Jobs);
    s += Format("%.1f matches per second, %.1f per core, %.0f frames per match\n", perSecond,
                perSecond / t.Jobs, PerMatch(static_cast<double>(t.Frames), t.Matches));
    return s;
}

} // namespace Tools
