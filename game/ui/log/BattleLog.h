#pragma once
// BattleLog: what happened in the last wave, in the player's words. It listens to one battle's events
// only (exchanges, hits, deaths, the towers' gifts and tokens, level-ups, skills, the start-wave
// effects and the wave's start and end) and keeps the lines of the current round, from the fight
// button to the next one, plus a summary per tower of the player's row: damage dealt, damage taken,
// whether it fell. It reads the combatants while their events run and changes nothing.
//
// Built by the window's session next to the battle, never by the battle itself (the simulator runs
// battles without it); the battle must outlive it.
#include "engine/Event.h"
#include "engine/Geometry.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Game {
class Battle;
class CombatCharacter;
class Enemy;
class Tower;
} // namespace Game

namespace Game::UI {

enum class LogLineKind { Wave, Blow, Fall, Effect, Skill };

struct LogLine {
    LogLineKind Kind = LogLineKind::Blow;
    std::string Text;
};

// One tower of the player's row (or the Royal tower, Slot -1) over one wave's fight.
struct TowerWaveSummary {
    std::string Name;
    int Slot = -1; // from 1 next to the Royal tower; -1 for the Royal tower
    int Dealt = 0; // health the enemies lost to its blows
    int Taken = 0; // health it lost to the enemies' blows
    bool Fell = false;
};

struct WaveSummary {
    int Wave = 0;          // from 1
    bool Started = false;  // its fight began (before: the start-wave effects run)
    bool Finished = false; // the wave has ended (else it is being fought)
    bool Won = false;
    bool LevelOver = false;
    int LivesLeft = 0;
    std::vector<TowerWaveSummary> Towers; // row order, the Royal tower last
};

class BattleLog {
public:
    static constexpr std::size_t MaxLines = 200;

    explicit BattleLog(Battle& battle);
    ~BattleLog();
    BattleLog(const BattleLog&) = delete;
    BattleLog& operator=(const BattleLog&) = delete;

    // Oldest first; at most MaxLines (the oldest go first).
    const std::deque<LogLine>& Lines() const { return _lines; }
    // The wave being fought or the last one; Wave 0 before the first fight.
    const WaveSummary& Summary() const { return _summary; }
    // Raised once when a wave ends, with its finished summary.
    Engine::Event<const WaveSummary&> OnWaveSummary;

private:
    // A combatant as the player sees it.
    struct Who {
        Tower* T = nullptr;
        bool Bot = false;
        int Slot = -1; // -1: the Royal tower
    };
    // Hits that follow an exchange or a skill in the same frame belong to it.
    struct Scope {
        std::int64_t Frame = -1;
        Enemy* Foe = nullptr;
        Tower* Defender = nullptr;
        bool FoeIsPlayers = false;
        bool DefenderHit = false;
        bool Blocked = false; // a Paladin's shield turned the blow back
        int FoeHealth = 0;
        int DefenderHealth = 0;
        std::string Skill;                                    // set for a skill's hits
        std::vector<std::pair<const Enemy*, int>> FoesHealth; // a skill's targets before its hits
    };
    struct Gift {
        const Tower* From = nullptr;
        const Tower* To = nullptr;
        int Attack = 0;
        int Health = 0;
    };

    void Add(LogLineKind kind, std::string text);
    void StartRound();
    void StartWave();
    void FinishWave(bool won, bool levelOver);
    void WriteFinish();
    // A tower that fell to an enemy still strikes back: its fall is told after that blow.
    void FlushFall();

    void OnExchange(Enemy& enemy, Tower& tower);
    void OnTowerHit(Engine::Vec3 at, int amount);
    void OnEnemyHit(Engine::Vec3 at, int amount);
    void OnEnemyDeath(Enemy& enemy);
    void OnTowerDeath(Tower& tower);
    void OnGift(Engine::Vec3 at, int attack, int health);
    void OnTokens(Engine::Vec3 at, int count);
    void OnLevelUp(Tower& tower, int level);
    void OnSkill(std::string name);
    void OnAbsorb(Tower& tower);

    bool IsCurrent(const Scope& s) const;
    Who Find(const Tower& tower) const;
    Who FindAt(Engine::Vec3 at) const;
    bool IsPlayers(const Who& w) const { return w.T && (!w.Bot || w.Slot < 0); }
    std::string NameOf(const Who& w) const;
    std::string NameOf(const Enemy& enemy) const;
    bool IsPlayersEnemy(const Enemy& enemy) const;
    TowerWaveSummary* SummaryOf(const Tower* tower);
    // Who gives what now on a row: the tower whose start-wave or death effect is running.
    const Tower*& GiverOf(const Who& w) { return w.Bot ? _botGiver : _playerGiver; }

    Battle& _battle;
    std::deque<LogLine> _lines;
    WaveSummary _summary;
    std::vector<const Tower*> _summaryTowers; // parallel to _summary.Towers while a wave runs
    std::vector<const Enemy*> _playerEnemies; // the player's path, this wave
    Scope _scope;
    Gift _lastGift;
    std::size_t _lastGiftLine = 0; // 1 + index of the line the last gift wrote; 0: none
    const Tower* _playerGiver = nullptr;
    const Tower* _botGiver = nullptr;
    // A dying tower gives its death effects; the row's giver before it comes back after its death.
    const Tower* _dyingGiver = nullptr;
    const Tower* _giverBeforeDeath = nullptr;
    // The tower a Slug is absorbing: its own lines are left out for the one absorption line.
    const Tower* _absorbed = nullptr;
    std::string _absorbedName;
    std::string _pendingFall;
    bool _recording = false;
    // Between the hero upgrade window's show and the wave: gifts without a tower come from upgrades.
    bool _upgradeWindow = false;
    bool _waveRunning = false;
    // A wave's end raised inside an enemy's death is written after that death's own line.
    const Enemy* _dying = nullptr;
    bool _finishPending = false;
    bool _pendingWon = false;
    bool _pendingLevelOver = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
