#include "game/meta/PlayerGlobalXpManager.h"

#include "game/meta/SaveData.h"

#include <climits>
#include <cstdint>

namespace Game {

namespace {

int SaturatedAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
}

} // namespace

PlayerGlobalXpManager::PlayerGlobalXpManager(const PlayerXpConfigSO& config, PlayerData& player)
    : _xpConfig(config), _player(player), _maximumLevel(config.MaximumLevel()) {
    RecalculateLevel();
}

int PlayerGlobalXpManager::Exp() const {
    return _player.LevelXp;
}

int PlayerGlobalXpManager::Level() const {
    return _player.Level;
}

float PlayerGlobalXpManager::LevelProgress() const {
    // Within the level, as the bar shows it: the whole amount over the span would pass 1 from the
    // second level on.
    if (_levelUpDeltaRequiredXp <= 0)
        return 1.0f;
    return static_cast<float>(LevelScopeExp()) / static_cast<float>(_levelUpDeltaRequiredXp);
}

void PlayerGlobalXpManager::RecalculateLevel() {
    _player.Level = _xpConfig.GetLevel(_player.LevelXp);
    _cutOffXp = _xpConfig.GetXpRequiredForLevel(_player.Level);
    _requiredXp = _xpConfig.GetXpRequiredForLevel(_player.Level + 1);
    _levelUpDeltaRequiredXp = _requiredXp - _cutOffXp;
}

void PlayerGlobalXpManager::AddExp(int value, bool countAsEarned) {
    if (value < 0)
        return;
    const int before = _player.LevelXp;
    const int earnedBefore = _earnedExp;
    _player.LevelXp = SaturatedAdd(_player.LevelXp, value);
    if (countAsEarned)
        _earnedExp = SaturatedAdd(_earnedExp, value);
    if (_player.LevelXp >= _requiredXp) {
        if (_maximumLevel == _player.Level && value != 0) {
            // Taken back from both counters, so the level before the gains stays what it was.
            _player.LevelXp = before;
            _earnedExp = earnedBefore;
            return;
        }
        if (_maximumLevel != _player.Level) {
            RecalculateLevel();
            OnLevelUp.Raise(_player.Level);
        }
    }
    OnLevelProgress.Raise(LevelScopeExp(), _levelUpDeltaRequiredXp, value == 0);
}

} // namespace Game
