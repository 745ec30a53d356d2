#pragma once
// BattleHud: the heads-up display of one battle on an interface root it is given: the wave counter,
// the lives and the phase timer in the top strip, the wave banner, a stat panel over each enemy,
// the floating counters of the fight and the skill buttons; beyond those, both sides' token purses
// (drawn over the upgrade window too) and the banner that tells how a wave ended. It only listens to the
// battle's events and reads its state, except through the skill buttons, which fire skills through the skills
// system. World points reach the layout through the root's world camera (the battle camera).
//
// Made by the window's session for the battle it shows and dropped before that battle goes; the
// battle, the root, the tween runner (on the battle's scheduler) and the pool manager outlive it.
// Its elements hang under one container of the root and go with it.
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "game/config/BattleEnums.h"
#include "game/ui/hud/EnemyUI.h"
#include "game/ui/hud/HudSettings.h"
#include "game/ui/hud/LifesPanel.h"
#include "game/ui/hud/SimpleColoredBarFill.h"
#include "game/ui/hud/SkillsUI.h"
#include "game/ui/hud/TokenBalance.h"
#include "game/ui/hud/UICounterCanvas.h"
#include "game/ui/hud/WaveInfoPanel.h"
#include "game/ui/hud/WavePanel.h"
#include "game/ui/hud/WaveResultBanner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Game {
class Battle;
class Enemy;
} // namespace Game

namespace Game::UI {

struct BattleHudSetup {
    Battle& TheBattle;
    Engine::UIRoot& Canvas;
    Engine::TweenRunner& Tweens;
    Engine::PoolManager& Pools;
    HudSettings Settings{};
    // The counters' own random rise, apart from the battle's generator so the match stays the same.
    std::uint64_t Seed = 1;
};

class BattleHud {
public:
    explicit BattleHud(BattleHudSetup setup);
    ~BattleHud();
    BattleHud(const BattleHud&) = delete;
    BattleHud& operator=(const BattleHud&) = delete;

    // Brings the enemy panels up to their enemies (made, shown, hidden, moved, renumbered, dropped).
    // Runs after every battle frame; callable by hand.
    void SyncEnemyPanels();

    Engine::UIElement& Root() const { return *_root; }
    WavePanel& Wave() const { return *_wavePanel; }
    WaveInfoPanel& Banner() const { return *_waveInfoPanel; }
    WaveResultBanner& ResultBanner() const { return *_resultBanner; }
    TokenBalance& PlayerBalance() const { return *_playerBalance; }
    TokenBalance& BotBalance() const { return *_botBalance; }
    // Holds both purses: drawn apart from the rest, above the upgrade window.
    Engine::UIElement& Balances() const { return *_balances; }
    LifesPanel& Lifes() const { return *_lifesPanel; }
    UICounterCanvas& Counters() const { return *_counters; }
    SkillsUI& Skills() const { return *_skillsUI; }
    SimpleColoredBarFill& PhaseTimer() const { return *_phaseTimer; }
    Engine::UIElement& PhaseTimerBar() const { return *_phaseTimerBar; }
    // Whether the bar shows a phase's time: only while that phase is on and no screen of its own
    // (the shop, the upgrade window) shows it with its own bar.
    bool IsPhaseTimerShown(GameModeTypes mode) const;
    // The panel over an enemy, or null when it has none.
    EnemyUI* PanelOf(const Enemy& enemy) const;
    std::size_t EnemyPanelCount() const { return _enemyPanels.size(); }
    std::vector<const EnemyUI*> EnemyPanels() const;
    const HudSettings& Settings() const { return _settings; }

private:
    struct EnemyPanel {
        std::unique_ptr<EnemyUI> Panel;
        bool Shown = false;
    };
    Engine::UIElement& Place(Engine::UIElement& e, Engine::Vec2 center, Engine::Vec2 size);
    void BuildPhaseTimer();
    void BuildBalances();
    void OnWaveEnd();

    Battle& _battle;
    Engine::TweenRunner& _tweens;
    HudSettings _settings;
    Engine::UIElement* _root;
    Engine::UIElement* _enemyLayer = nullptr;
    Engine::UIElement* _phaseTimerBar = nullptr;
    Engine::UIElement* _balances = nullptr;
    std::unique_ptr<WavePanel> _wavePanel;
    std::unique_ptr<LifesPanel> _lifesPanel;
    std::unique_ptr<SimpleColoredBarFill> _phaseTimer;
    std::unique_ptr<UICounterCanvas> _counters;
    std::unique_ptr<SkillsUI> _skillsUI;
    std::unique_ptr<WaveInfoPanel> _waveInfoPanel;
    std::unique_ptr<WaveResultBanner> _resultBanner;
    std::unique_ptr<TokenBalance> _playerBalance;
    std::unique_ptr<TokenBalance> _botBalance;
    // A wave's end comes as the fight's result and as the level's going on, in either order; the
    // banner shows once both are in.
    struct FightResult {
        bool Success = false;
        bool ByPlayersPath = false;
    };
    std::optional<FightResult> _fightResult;
    bool _levelGoesOn = false;
    std::unordered_map<const Enemy*, EnemyPanel> _enemyPanels;
    // Stands in for the skills' state event of a battle without skills.
    Engine::Event<const SkillsMap&> _noSkills;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
