#pragma once
// PlayerXpManager: turns the overall Exp amount into the player's level. It listens to the currency
// owner for as long as it exists; at the maximum level a further gain is taken back, so the amount
// stays where it was. Its events are the game's class-level level events; the one manager in use
// owns them, as the currency owner owns its own.
//
// The main menu's level-reward step (ClaimLevelReward) pays the reward of the level reached once:
// the rewarded level is kept in the saved state, so a reload never pays it again.
#include "engine/Event.h"
#include "game/meta/PlayerXpConfigSO.h"
#include "game/shop/Currencies.h"

#include <optional>

namespace Game {

struct SaveData;

namespace Core {
class CashManager;
}

// The share of the level bar that is filled: progress over span, and a full bar when the level has
// no span (the last level without levels past the table).
float LevelBarFill(int progress, int span);

class PlayerXpManager {
public:
    // (new level, the reward of that level or nothing)
    using LevelUpEvent = Engine::Event<int, const std::optional<LevelReward>&>;
    // (experience within the level, the level's span, show at once)
    using LevelProgressEvent = Engine::Event<int, int, bool>;

    // Computes the level from the current amount and starts listening. Both referenced objects must
    // outlive it.
    PlayerXpManager(const PlayerXpConfigSO& config, Core::CashManager& cash);
    PlayerXpManager(const PlayerXpManager&) = delete;
    PlayerXpManager& operator=(const PlayerXpManager&) = delete;

    LevelUpEvent OnLevelUp;
    LevelProgressEvent OnLevelProgress;

    // Tells the listeners the current progress at once.
    void Start();

    int Level() const { return _currentLevel; }
    // Experience within the level over its span; 1 when the level has no span.
    float LevelProgress() const;
    int MaximumLevel() const { return _maximumLevel; }
    std::optional<LevelReward> GetLevelReward(int level) const { return _xpConfig.GetLevelReward(level); }

    void RecalculateLevel();
    // The currency owner's update: only Exp counts.
    void UpdateExp(float newValue, float delta, Core::Currencies currency);
    // Developer operation: adds exactly the experience missing to the next level.
    void TestLevelUp();

private:
    int CurrentXp() const;

    const PlayerXpConfigSO& _xpConfig;
    Core::CashManager& _cashManager;
    int _maximumLevel = -1;
    int _currentLevel = 1;
    int _cutOffXp = 0;
    int _requiredXp = 0;
    int _levelUpDeltaRequiredXp = 0;
    // Set while a gain at the maximum level is being taken back: that spending is no new gain.
    bool _takingBack = false;
    Engine::Subscription _currencySubscription;
};

// What the level-up popup shows: the level reached and its reward, already paid.
struct LevelUpRewardShown {
    int Level = 1;
    LevelReward Reward;
};

// The main menu's level-reward step. When the player's level is above the rewarded one, marks it
// rewarded and pays its reward (if it has one) with AddAndSave; only the level reached is paid, the
// levels in between are skipped. Answers what the popup shows, or nothing.
std::optional<LevelUpRewardShown> ClaimLevelReward(SaveData& save, const PlayerXpManager& xp,
                                                   Core::CashManager& cash);

} // namespace Game
