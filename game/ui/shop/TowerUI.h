#pragma once
// TowerUI: the overlay every tower on the board carries: name, level text and bar, health and
// attack counted toward their new values. Driven by its tower; owned by whoever draws the tower's
// overlay (a view or a test). Counting and filling run on real time through the given tweens.
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"

#include <string>

namespace Game {
struct SaveData;
struct TowerSettingsSO;
} // namespace Game

namespace Game::UI {

class TowerUI {
public:
    TowerUI(Engine::TweenRunner& tweens, const SaveData& save, const Engine::Logger& log,
            float setupTowerSlotDuration);
    ~TowerUI() { _animations.End(); }
    TowerUI(const TowerUI&) = delete;
    TowerUI& operator=(const TowerUI&) = delete;

    float HeaderOffsetPerLevel = 500.0f;
    float HeaderStartHeight = 0.0f;

    void Initialize(const TowerSettingsSO& config, bool isBotTower);
    void UpdateLevel(int level);
    void UpdateHealth(int health);
    void UpdateAttack(int attack);
    void UpdateLevelFiller(float value);
    void SetMaxUpgradeState();
    void Show();
    // Jumps every running fade, count and fill to its end (an overlay made for a tower already
    // standing when its view appeared).
    void SkipAnimations();
    void OnFightClick() { _headerShown = false; }
    void OnFinishWave() { _headerShown = !_isBotTower; }

    float Alpha() const { return _alpha; }
    const std::string& Name() const { return _name; }
    bool HeaderShown() const { return _headerShown; }
    float HeaderHeight() const { return _headerHeight; }
    const std::string& LevelText() const { return _levelText; }
    bool LevelTextCentred() const { return _levelTextCentred; }
    bool LevelBarShown() const { return _levelBarShown; }
    float LevelFill() const { return _levelFill; }
    // The numbers as shown now (mid-count during a change).
    int HealthShown() const { return _healthShown; }
    int AttackShown() const { return _attackShown; }
    bool IsMaxLevelSetted() const { return _isMaxLevelSetted; }

private:
    void Count(int& shown, int& last, int value);

    Engine::TweenRunner& _tweens;
    const SaveData& _save;
    const Engine::Logger& _log;
    float _setupTowerSlotDuration;
    float _alpha = 1.0f;
    std::string _name;
    bool _headerShown = true;
    float _headerHeight = 0.0f;
    std::string _levelText;
    bool _levelTextCentred = false;
    bool _levelBarShown = true;
    float _levelFill = 0.0f;
    float _fillTarget = 0.0f;
    bool _isShowing = false;
    int _lastHealthValue = 0;
    int _lastAttackValue = 0;
    int _healthShown = 0;
    int _attackShown = 0;
    bool _isMaxLevelSetted = false;
    bool _isBotTower = false;
    Engine::Lifetime _animations;
    Engine::Lifetime _healthCount;
    Engine::Lifetime _attackCount;
    Engine::Lifetime _fill;
};

} // namespace Game::UI
