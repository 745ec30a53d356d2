/*
 * Holds the values an overlay draws and animates them toward what the tower reports. Initialize
 * sets a starting state without animation, the update methods then start tweens, and
 * SkipAnimations lands them on their targets. The fade, the two counts and the fill each have
 * their own lifetime, so restarting one leaves the others running.
 */
#include "game/ui/shop/TowerUI.h"

#include "game/config/TowerSettingsSO.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Game::UI {

namespace {
constexpr float CountDuration = 0.5f;

std::string OverlayName(const std::string& name) {
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The search restarts from the beginning after each cut, so a match formed by joining the two
    // sides goes too. "Ice Tower" becomes "ICE " with its space kept.
    for (std::size_t at = upper.find("TOWER"); at != std::string::npos; at = upper.find("TOWER"))
        upper.erase(at, 5);
    return upper;
}
} // namespace

TowerUI::TowerUI(Engine::TweenRunner& tweens, const SaveData& save, const Engine::Logger& log,
                 float setupTowerSlotDuration)
    : _tweens(tweens), _save(save), _log(log), _setupTowerSlotDuration(setupTowerSlotDuration) {}

void TowerUI::Initialize(const TowerSettingsSO& config, bool isBotTower) {
    _isBotTower = isBotTower;
    _alpha = 0.0f;
    _name = OverlayName(config.Name);
    _headerShown = !isBotTower;
    _isMaxLevelSetted = false;
    _levelBarShown = true;
    _levelTextCentred = false;
    UpdateLevel(0);
    _healthCount.End();
    _attackCount.End();
    _lastHealthValue = _healthShown = config.GetHealth(isBotTower, _save, _log);
    _lastAttackValue = _attackShown = config.GetAttack(isBotTower, _save, _log);
    _fill.End();
    _levelFill = _fillTarget = 0.0f;
    _isShowing = false;
}

void TowerUI::UpdateLevel(int level) {
    // Levels count from zero: level 2 reads "lvl.3", and with a start height of 0 and an offset of
    // 10 the header stands at 20.
    _levelText = "lvl." + std::to_string(level + 1);
    _headerHeight = HeaderStartHeight + HeaderOffsetPerLevel * static_cast<float>(level);
}

void TowerUI::Count(int& shown, int& last, int value) {
    if (value == last)
        return;
    // The address of shown picks the lifetime, so callers must pass the member itself, not a copy.
    Engine::Lifetime& owner = &shown == &_healthShown ? _healthCount : _attackCount;
    owner.End();
    // The count starts from the previous target, not from the number on show: going from 100 to
    // 200 and then, midway, to 300 restarts at 200.
    const int from = last;
    last = value;
    _tweens.FromTo(
        owner, static_cast<float>(from), static_cast<float>(value),
        [&shown](float v) { shown = static_cast<int>(std::lround(v)); }, CountDuration, Engine::Clock::Real);
}

void TowerUI::UpdateHealth(int health) {
    Count(_healthShown, _lastHealthValue, health);
}

void TowerUI::UpdateAttack(int attack) {
    Count(_attackShown, _lastAttackValue, attack);
}

void TowerUI::UpdateLevelFiller(float value) {
    if (_isMaxLevelSetted) {
        // The tower left its maximum: the bar and the level text's place come back.
        _isMaxLevelSetted = false;
        _levelBarShown = true;
        _levelTextCentred = false;
    }
    // Unlike the counts, the fill starts from where the bar is now, so a change midway does not
    // jump.
    _fill.End();
    _fillTarget = value;
    _tweens.To(
        _fill, [this] { return _levelFill; }, [this](float v) { _levelFill = v; }, value, CountDuration,
        Engine::Clock::Real);
}

void TowerUI::SetMaxUpgradeState() {
    _isMaxLevelSetted = true;
    _levelText = "lvl. MAX";
    _levelBarShown = false;
    _levelTextCentred = true;
}

void TowerUI::SkipAnimations() {
    _animations.End();
    _healthCount.End();
    _attackCount.End();
    _fill.End();
    // An overlay that was never shown keeps its alpha; only a started fade is completed.
    if (_isShowing)
        _alpha = 1.0f;
    _healthShown = _lastHealthValue;
    _attackShown = _lastAttackValue;
    _levelFill = _fillTarget;
}

void TowerUI::Show() {
    _isShowing = true;
    _animations.End();
    _tweens.To(
        _animations, [this] { return _alpha; }, [this](float v) { _alpha = v; }, 1.0f,
        _setupTowerSlotDuration * 0.5f, Engine::Clock::Real);
}

} // namespace Game::UI
