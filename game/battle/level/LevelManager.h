#pragma once
// LevelManager: owns one level of the battle: which level record is played, the wave counter, the
// lives shared by both rows, and the end of the level as a win or a loss with its bookkeeping in the
// saved state. It starts a wave when the hero-upgrade screen hides, turns the fight system's end of a
// wave into lives and wave progress, and announces all of it through its events.
//
// One per battle, owned by the battle; the referenced settings, fight system, saved state, currency
// owner, global events and screen events must outlive it. Construction subscribes (it is active);
// Start() sets the level up, after the listeners of its events have subscribed.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Signal.h"
#include "game/config/BattleEnums.h"
#include "game/config/EnemySettingsSO.h"

#include <vector>

namespace Game {

class FightSystem;
struct GlobalGameSettingsSO;
struct GlobalLevelsSettingsSO;
struct LevelSettingsSO;
struct SaveData;

namespace Core {
class CashManager;
class GlobalEventsManager;
} // namespace Core

// The screen events the level manager reacts to.
struct LevelManagerScreenEvents {
    // The hero-upgrade screen was hidden: the wave starts.
    Engine::Listenable<> HeroUpgradeOnHide;
};

struct LevelManagerLinks {
    const GlobalLevelsSettingsSO& LevelsSettings;
    const GlobalGameSettingsSO& GameSettings;
    FightSystem& Fight;
    SaveData& Save;
    Core::CashManager& Cash;
    Core::GlobalEventsManager& GlobalEvents;
    LevelManagerScreenEvents Screens;
    const Engine::Logger& Log;
};

class LevelManager {
public:
    using Lifes = std::vector<bool>;

    explicit LevelManager(LevelManagerLinks links);
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    Engine::Event<> OnLevelPrepared;
    Engine::Event<GameOverType> OnLevelFinished;
    Engine::Event<> OnStartWave;
    // Raised when a wave ended and the level goes on.
    Engine::Event<bool> OnFinishWave;
    // (wave index, waves count)
    Engine::Event<int, int> OnUpdateWaveNumber;
    Engine::Event<const Lifes&> OnInitLifes;
    Engine::Event<const Lifes&> OnUpdateLifes;

    // The battle scene starts: the level is set up.
    void Start() { PrepareLevel(); }

    void PrepareLevel();
    void StartWave();
    void OnFinishFight(bool success, bool loseByPlayerEnemy);
    bool HasNoLifes() const;
    // byPlayer: the Royal tower fell to an enemy of the player's path (the life is taken from the
    // front of the list; otherwise from the back).
    void DecreaseLifes(bool byPlayer);
    bool HasMoreWavesToPlay() const;
    void Win();
    void Lose();
    void IncrementLevel();
    // The looped levels' enemies have their health and attack multiplied by these (truncated); 1 on a
    // main level.
    float GetEnemyHPCoefficient() const;
    float GetEnemyDamageCoefficient() const;

    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    const LevelSettingsSO* CurrentLevel() const { return _currentLevel; }
    int CurrentWave() const;
    int WavesCount() const;
    int LevelIndex() const { return _levelIndex; }
    const Lifes& GetLifes() const { return _lifes; }
    bool IsGameOver() const { return _isGameOver; }
    // The one background shown (an index into the main levels), -1 before set-up or without levels.
    int ShownBackgroundIndex() const { return _shownBackground; }
    bool IsBackgroundShown(int index) const { return index == _shownBackground; }

private:
    void SetLevel();
    void SetLevelView();
    void InitLifes();
    void StartLevel();
    bool IsLoopedLevel() const;

    LevelManagerLinks _links;
    const LevelSettingsSO* _currentLevel = nullptr;
    int _levelIndex = 0;
    Lifes _lifes;
    bool _isGameOver = false;
    bool _isActive = false;
    int _shownBackground = -1;
    // The wave being fought on a looped level, its enemies scaled.
    WaveData _scaledWave;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game
