/*
 * Picks the level record to play from the saved index, feeds its waves to the fight system and
 * turns each wave's result into progress or a lost life. PrepareLevel has to run first, since
 * StartWave does nothing without a level. From then on the hidden upgrade screen starts a wave and
 * the fight's end comes back through OnFinishFight, which ends in Win, Lose or a plain
 * OnFinishWave. The wave index lives in the saved state, while the lives and the game-over flag
 * live here.
 */
#include "game/battle/level/LevelManager.h"

#include "engine/Numbers.h"
#include "game/battle/fight/FightSystem.h"
#include "game/config/BattleSettings.h"
#include "game/config/LevelSettingsSO.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Game {

namespace {

AnalyticsData& AnalyticsOf(SaveData& save) {
    // A state read from an old file may lack the record; the counters start afresh then.
    if (!save.AnalyticsData)
        save.AnalyticsData = std::make_shared<AnalyticsData>();
    return *save.AnalyticsData;
}

} // namespace

LevelManager::LevelManager(LevelManagerLinks links) : _links(links) {
    SetActive(true);
}

void LevelManager::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        return;
    }
    _subscriptions.Add(_links.Screens.HeroUpgradeOnHide.Subscribe([this] { StartWave(); }));
    _subscriptions.Add(_links.Fight.OnFinishWave.Subscribe(
        [this](bool success, bool loseByPlayerEnemy) { OnFinishFight(success, loseByPlayerEnemy); }));
}

int LevelManager::CurrentWave() const {
    return _links.Save.WaveIndex;
}

int LevelManager::WavesCount() const {
    return _currentLevel ? static_cast<int>(_currentLevel->Waves.size()) : 0;
}

bool LevelManager::IsLoopedLevel() const {
    return _levelIndex >= static_cast<int>(_links.LevelsSettings.Levels.size());
}

// SetLevel comes first because the background is derived from _levelIndex. The wave number is
// announced last, so it carries the index that StartLevel's reset left in the saved state.
void LevelManager::PrepareLevel() {
    SetLevel();
    SetLevelView();
    InitLifes();
    _links.Cash.ClearInGameCurrencies();
    StartLevel();
    OnLevelPrepared.Raise();
    OnUpdateWaveNumber.Raise(_links.Save.WaveIndex, WavesCount());
}

void LevelManager::SetLevel() {
    const auto& levels = _links.LevelsSettings.Levels;
    const auto& looped = _links.LevelsSettings.LoopedLevels;
    const int n = static_cast<int>(levels.size());
    const int m = static_cast<int>(looped.size());

    _levelIndex = _links.Save.LastPlayedLevelIndex;
    if (_levelIndex < 0) {
        _links.Log.Error("LevelManager: LastPlayedLevelIndex " + std::to_string(_levelIndex) +
                         " is negative; level 0 is played");
        _levelIndex = 0;
    }
    if (_levelIndex < n) {
        _currentLevel = &levels[static_cast<std::size_t>(_levelIndex)];
    } else if (m > 0) {
        // Looped levels repeat after the main ones. With 10 main and 3 looped levels, index 14
        // gives (14 - 10) % 3 = 1, the second looped level.
        _currentLevel = &looped[static_cast<std::size_t>((_levelIndex - n) % m)];
    } else if (n > 0) {
        _links.Log.Error("LevelManager: no looped levels for level index " + std::to_string(_levelIndex) +
                         "; the main levels are cycled");
        _currentLevel = &levels[static_cast<std::size_t>(_levelIndex % n)];
    } else {
        _links.Log.Error("LevelManager: no levels to play");
        _currentLevel = nullptr;
    }
    _isGameOver = false;

    AnalyticsData& analytics = AnalyticsOf(_links.Save);
    analytics.GamesPlayedCount += 1;
    analytics.LevelWasFailed = false;
    analytics.LevelWasWon = false;
    analytics.LevelName = _currentLevel ? _currentLevel->BiomeData.Name : std::string();
    analytics.IsLevelStarted = true;
    analytics.LevelNumber = _links.Save.LastPlayedLevelIndex + 1;
}

void LevelManager::SetLevelView() {
    // Looped levels reuse the main levels' backgrounds.
    const int n = static_cast<int>(_links.LevelsSettings.Levels.size());
    // With 10 main levels, index 14 shows background 4.
    _shownBackground = n > 0 ? _levelIndex % n : -1;
}

void LevelManager::InitLifes() {
    // A negative LifesCount is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    _lifes.assign(static_cast<std::size_t>(std::max(0, _links.GameSettings.LifesCount)), true);
    OnInitLifes.Raise(_lifes);
}

void LevelManager::StartLevel() {
    _links.Save.NullLevelProgress([this] { _links.Cash.ResetStates(); });
    _links.Cash.AddStartValues();
}

void LevelManager::StartWave() {
    if (_currentLevel == nullptr)
        return;
    const int wave = _links.Save.WaveIndex;
    // The index comes from the saved state, so it is checked before it is used. After a win it
    // equals WavesCount(), and a further start is refused here.
    if (wave < 0 || wave >= WavesCount()) {
        _links.Log.Error("LevelManager: wave " + std::to_string(wave) + " is not a wave of the level (" +
                         std::to_string(WavesCount()) + " waves)");
        return;
    }
    const WaveData& data = _currentLevel->Waves[static_cast<std::size_t>(wave)];
    if (!IsLoopedLevel()) {
        _links.Fight.StartWave(data);
    } else {
        // Every cycle through the looped levels sends stronger enemies; the records stay as authored.
        const float hp = GetEnemyHPCoefficient(), damage = GetEnemyDamageCoefficient();
        // The scaling works on a fresh copy of the authored wave, so fighting a lost wave again
        // does not multiply the coefficients twice. The copy is a member and so outlives this
        // call.
        _scaledWave = data;
        for (EnemyData& enemy : _scaledWave.Enemies) {
            enemy.Health = Engine::MulTrunc(hp, enemy.Health);
            enemy.Attack = Engine::MulTrunc(damage, enemy.Attack);
        }
        _links.Fight.StartWave(_scaledWave);
    }
    OnUpdateWaveNumber.Raise(_links.Save.WaveIndex, WavesCount());
    OnStartWave.Raise();
}

void LevelManager::OnFinishFight(bool success, bool loseByPlayerEnemy) {
    if (success) {
        // The index moves on before the test: in a level of 5 waves, winning wave 4 makes it 5, no
        // wave is left and the level is won.
        _links.Save.WaveIndex += 1;
        if (!HasMoreWavesToPlay())
            Win();
        else
            OnFinishWave.Raise(true);
        return;
    }
    // A lost wave is fought again: the wave index stays.
    DecreaseLifes(loseByPlayerEnemy);
    if (HasNoLifes())
        Lose();
    else
        OnFinishWave.Raise(false);
}

bool LevelManager::HasNoLifes() const {
    // An empty list counts as no lives, so with LifesCount 0 the first lost wave loses the level.
    return std::none_of(_lifes.begin(), _lifes.end(), [](bool l) { return l; });
}

// The two rows eat into the same list from opposite ends. With three lives, a loss on the player's
// path leaves 0 1 1, and one on the bot's path after that leaves 0 1 0. With no life left nothing
// changes, but the update is still raised.
void LevelManager::DecreaseLifes(bool byPlayer) {
    if (byPlayer) {
        auto it = std::find(_lifes.begin(), _lifes.end(), true);
        if (it != _lifes.end())
            *it = false;
    } else {
        auto it = std::find(_lifes.rbegin(), _lifes.rend(), true);
        if (it != _lifes.rend())
            *it = false;
    }
    OnUpdateLifes.Raise(_lifes);
}

bool LevelManager::HasMoreWavesToPlay() const {
    return _links.Save.WaveIndex < WavesCount();
}

void LevelManager::Win() {
    if (_isGameOver)
        return;
    Core::GameOverEvent data;
    data.GameOverType = GameOverType::Win;
    // The global event goes out before the streaks and the analytics change, so whatever it runs
    // at once still finds their old values.
    _links.GlobalEvents.GameOver(data);

    SaveData& save = _links.Save;
    save.WinStreak += 1;
    save.LoseStreak = 0;
    // Rewards are paid in proportion to the waves done: a win counts them all.
    save.WaveIndex = WavesCount();
    AnalyticsData& analytics = AnalyticsOf(save);
    analytics.IsLevelStarted = false;
    analytics.LevelWasFailed = false;
    analytics.LevelWasWon = true;
    OnLevelFinished.Raise(GameOverType::Win);
    IncrementLevel();
    _isGameOver = true;
}

void LevelManager::Lose() {
    if (_isGameOver)
        return;
    Core::GameOverEvent data;
    data.GameOverType = GameOverType::Lose;
    _links.GlobalEvents.GameOver(data);

    SaveData& save = _links.Save;
    save.WinStreak = 0;
    save.LoseStreak += 1;
    AnalyticsData& analytics = AnalyticsOf(save);
    analytics.IsLevelStarted = false;
    analytics.LevelWasFailed = true;
    analytics.LevelWasWon = false;
    OnLevelFinished.Raise(GameOverType::Lose);
    // Counted after the raise, so listeners of OnLevelFinished read the number of the attempt that
    // was just lost. A win sets it back to 1 in IncrementLevel.
    analytics.Attempts += 1;
    _isGameOver = true;
}

// Records the level as completed and leaves LastPlayedLevelIndex as it is. A level won again is
// not added twice and does not ask for the new-biome animation again.
void LevelManager::IncrementLevel() {
    SaveData& save = _links.Save;
    const int index = save.LastPlayedLevelIndex;
    if (std::find(save.CompletedLevels.begin(), save.CompletedLevels.end(), index) ==
        save.CompletedLevels.end()) {
        save.CompletedLevels.push_back(index);
        save.ShowNewBiomeAnimation = true;
    }
    AnalyticsOf(save).Attempts = 1;
}

// Grows by 1 each time the index passes another full count of main levels: with 10 of them, index
// 14 gives 14 / 10 + 1 = 2 and index 25 gives 3. The division is in integers.
float LevelManager::GetEnemyHPCoefficient() const {
    const int n = static_cast<int>(_links.LevelsSettings.Levels.size());
    if (!IsLoopedLevel() || n == 0)
        return 1.0f;
    return static_cast<float>(_levelIndex / n + 1);
}

// Counts rounds through the looped levels, not the main ones. With 10 main and 3 looped levels and
// BiomeCycleDamageCoefficient 0.5, index 14 gives 4 / 3 + 1 = 2 rounds and so 0.5 * 2 + 1 = 2.
float LevelManager::GetEnemyDamageCoefficient() const {
    const int n = static_cast<int>(_links.LevelsSettings.Levels.size());
    const int m = static_cast<int>(_links.LevelsSettings.LoopedLevels.size());
    if (!IsLoopedLevel() || m == 0)
        return 1.0f;
    return _links.LevelsSettings.BiomeCycleDamageCoefficient * static_cast<float>((_levelIndex - n) / m + 1) +
           1.0f;
}

} // namespace Game
