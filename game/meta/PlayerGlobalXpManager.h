#pragma once
// PlayerGlobalXpManager: the process-wide second level counter. It has the shape of PlayerXpManager
// but keeps its experience in PlayerData.LevelXp and writes its level to PlayerData.Level, and it
// counts what was earned since the last reset so a screen can show the level before and after.
// Nothing in the game adds experience to it yet; it exists so that PlayerData.Level, read as 0 from
// a save, holds the level again once the counter has started.
#include "engine/Event.h"
#include "game/meta/PlayerXpConfigSO.h"

namespace Game {

struct PlayerData;

class PlayerGlobalXpManager {
public:
    using LevelUpEvent = Engine::Event<int>;
    // (experience within the level, the level's span, show at once)
    using LevelProgressEvent = Engine::Event<int, int, bool>;

    // Takes the player's record from the saved state; both must outlive the manager.
    PlayerGlobalXpManager(const PlayerXpConfigSO& config, PlayerData& player);
    PlayerGlobalXpManager(const PlayerGlobalXpManager&) = delete;
    PlayerGlobalXpManager& operator=(const PlayerGlobalXpManager&) = delete;

    LevelUpEvent OnLevelUp;
    LevelProgressEvent OnLevelProgress;

    int Exp() const;
    int Level() const;
    int LevelScopeExp() const { return Exp() - _cutOffXp; }
    int LevelUpDeltaRequiredXp() const { return _levelUpDeltaRequiredXp; }
    // Experience within the level over its span; 1 when the level has no span.
    float LevelProgress() const;
    int EarnedExp() const { return _earnedExp; }
    int ExpWithoutEarned() const { return Exp() - _earnedExp; }
    // The level before the experience earned since the last reset.
    int GetOldLevel() const { return _xpConfig.GetLevel(ExpWithoutEarned()); }

    // Adds experience (negative amounts are refused); at the maximum level the gain is taken back.
    void AddExp(int value) { AddExp(value, true); }
    void AddExp(int value, bool countAsEarned);
    void ResetEarnedExp() { _earnedExp = 0; }
    void RecalculateLevel();

private:
    const PlayerXpConfigSO& _xpConfig;
    PlayerData& _player;
    int _maximumLevel = -1;
    int _cutOffXp = 0;
    int _requiredXp = 0;
    int _levelUpDeltaRequiredXp = 0;
    int _earnedExp = 0;
};

} // namespace Game
