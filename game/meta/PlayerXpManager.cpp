/*
 * Keeps the player's level in step with the experience held by the cash manager, which stays the
 * only store of the amount. Currency updates lead to UpdateExp, which compares the amount with
 * cached level bounds, then raises level and progress events or takes back a gain made at the
 * maximum level. Level rewards are paid separately by ClaimLevelReward, which uses the saved state
 * to pay a level once.
 */
#include "game/meta/PlayerXpManager.h"

#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"

#include <cmath>

namespace Game {

// A level without a span, such as the last one, shows a full bar; otherwise 30 of 120 gives 0.25,
// held within 0 and 1.
float LevelBarFill(int progress, int span) {
    if (span <= 0)
        return 1.0f;
    const float fill = static_cast<float>(progress) / static_cast<float>(span);
    return fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

PlayerXpManager::PlayerXpManager(const PlayerXpConfigSO& config, Core::CashManager& cash)
    : _xpConfig(config), _cashManager(cash), _maximumLevel(config.MaximumLevel()) {
    // The bounds must be known before the first update arrives, because UpdateExp compares against
    // them.
    RecalculateLevel();
    _currencySubscription = _cashManager.OnCurrencyUpdated.Subscribe(
        [this](float newValue, float delta, Core::Currencies currency) {
            UpdateExp(newValue, delta, currency);
        });
}

// A zero delta marks a refresh, so listeners get the current values with the show-at-once flag and
// nothing is taken back.
void PlayerXpManager::Start() {
    UpdateExp(_cashManager.GetAmount(Core::Currencies::Exp), 0.0f, Core::Currencies::Exp);
}

int PlayerXpManager::CurrentXp() const {
    // Truncated toward zero; an amount beyond 32 bits (or not a number) is held at the edge.
    const float amount = _cashManager.GetAmount(Core::Currencies::Exp);
    if (std::isnan(amount))
        return 0;
    // As a float this limit is 2147483648, the first value too large for an int, so equality must
    // be caught as well.
    if (amount >= 2147483647.0f)
        return 2147483647;
    if (amount <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(amount);
}

float PlayerXpManager::LevelProgress() const {
    if (_levelUpDeltaRequiredXp <= 0)
        return 1.0f;
    return (_cashManager.GetAmount(Core::Currencies::Exp) - static_cast<float>(_cutOffXp)) /
           static_cast<float>(_levelUpDeltaRequiredXp);
}

void PlayerXpManager::RecalculateLevel() {
    _currentLevel = _xpConfig.GetLevel(CurrentXp());
    _cutOffXp = _xpConfig.GetXpRequiredForLevel(_currentLevel);
    _requiredXp = _xpConfig.GetXpRequiredForLevel(_currentLevel + 1);
    _levelUpDeltaRequiredXp = _requiredXp - _cutOffXp;
}

void PlayerXpManager::UpdateExp(float, float delta, Core::Currencies currency) {
    if (currency != Core::Currencies::Exp || _takingBack)
        return;
    if (_cashManager.GetAmount(Core::Currencies::Exp) >= static_cast<float>(_requiredXp)) {
        // A refresh (no amount) at the maximum level takes nothing back and shows the full bar.
        if (_maximumLevel == _currentLevel && delta != 0.0f) {
            // The spend changes the same currency; the flag makes UpdateExp ignore an update it
            // raises, which would otherwise be treated as another gain to take back.
            _takingBack = true;
            _cashManager.SpendAndSave(delta, Core::Currencies::Exp);
            _takingBack = false;
            return;
        }
        if (_maximumLevel != _currentLevel) {
            // Done before the event so that listeners see the new level and bounds. A gain that
            // crosses several levels raises one event, for the level reached.
            RecalculateLevel();
            OnLevelUp.Raise(_currentLevel, GetLevelReward(_currentLevel));
        }
    }
    OnLevelProgress.Raise(CurrentXp() - _cutOffXp, _levelUpDeltaRequiredXp, delta == 0.0f);
}

void PlayerXpManager::TestLevelUp() {
    const float missing = static_cast<float>(_requiredXp) - _cashManager.GetAmount(Core::Currencies::Exp);
    _cashManager.AddAndSave(missing, Core::Currencies::Exp);
}

std::optional<LevelUpRewardShown> ClaimLevelReward(SaveData& save, const PlayerXpManager& xp,
                                                   Core::CashManager& cash) {
    const int level = xp.Level();
    if (save.LastRewardedLevel >= level)
        return std::nullopt;
    // Marked before paying, so a repeated claim finds the level settled; the mark also stays when
    // the level has no reward.
    save.LastRewardedLevel = level;
    const std::optional<LevelReward> reward = xp.GetLevelReward(level);
    if (!reward)
        return std::nullopt;
    cash.AddAndSave(reward->CashReward);
    return LevelUpRewardShown{level, *reward};
}

} // namespace Game
