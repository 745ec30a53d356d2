#pragma once
// Match: one whole match on the screen models, the auto-player against the bot, from a seed. It owns
// the match's saved state (a player past the tutorial on the chosen level, with a fresh collection or
// a copy of a given state: its card levels, streaks and currencies), currency
// owner, global events, battle and auto-player, steps the battle's fixed frames with the player acting
// before each one, and keeps the figures of the match as they happen. Nothing is shared between two
// matches but the read-only content, so matches run side by side on threads.
#include "engine/Log.h"
#include "game/battle/Battle.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/AutoPlayer.h"
#include "game/match/MatchContent.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Game {

struct MatchOptions {
    std::uint64_t Seed = 1;
    int Level = 0; // index into the main levels
    PlayerStrength Player = PlayerStrength::Smart;
    // The state the match starts from (deep-copied, so one state serves matches on several threads);
    // null: a new player. The bot copies its cards from this state's cards, as in the game.
    std::shared_ptr<const SaveData> StartSave;
    // Measure the wall time of every frame by the phase of the round it ran in.
    bool Profile = false;
    // A match still running after this many frames counts as unfinished.
    long MaxFrames = 120L * 60 * 60 * 2;
};

// Where the frames of a match went, for the profile.
enum class MatchPhase { Shop, StartWaveEffects, HeroUpgrades, Fight, AutoPlayer, Count };
inline constexpr std::size_t MatchPhaseCount = static_cast<std::size_t>(MatchPhase::Count);
const char* MatchPhaseName(MatchPhase phase);

struct MatchStats {
    bool Finished = false;
    bool Won = false;
    int Waves = 0; // waves fought
    int WavesWon = 0;
    int LivesLeft = 0;
    float GameSeconds = 0.0f;
    long Frames = 0;
    // Tokens that came in and went out, per side (the starting tokens count as earned).
    float PlayerEarned = 0.0f;
    float PlayerSpent = 0.0f;
    float BotEarned = 0.0f;
    float BotSpent = 0.0f;
    // The player's cards placed or merged, by tower type.
    std::map<TowerTypes, int> Bought;
    // Tower types on the player's board when some wave started.
    std::set<TowerTypes> Held;
    // The highest level each held tower type had at a wave start.
    std::map<TowerTypes, int> TopLevel;
    // The level's waves (from 0) that cost the player a life, once per life lost.
    std::vector<int> LivesLostAtWave;
    // Wall seconds per MatchPhase (only with Profile).
    std::array<double, MatchPhaseCount> PhaseSeconds{};
};

class Match {
public:
    Match(const MatchContent& content, MatchOptions options, const Engine::Logger& log);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // The scene starts; called once before stepping.
    void Start();
    // One frame: the player acts, the battle steps. False once the match is over or out of frames.
    bool Step();
    // Start and step to the end.
    const MatchStats& Run();

    Battle& GetBattle() { return *_battle; }
    AutoPlayer& Player() { return *_player; }
    const MatchStats& Stats() const { return _stats; }
    Core::CashManager& Cash() { return *_cash; }
    SaveData& Save() { return _save; }

private:
    void PollTokens();
    MatchPhase CurrentPhase() const;

    MatchOptions _options;
    SaveData _save;
    std::unique_ptr<Core::CashManager> _cash;
    Core::GlobalEventsManager _global;
    std::unique_ptr<Battle> _battle;
    std::unique_ptr<AutoPlayer> _player;
    MatchStats _stats;
    float _lastPlayerTokens = 0.0f;
    int _lastBotTokens = 0;
    bool _started = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game
