/*
 * Builds the battle's display once, in the constructor, and then lets events drive it. Level
 * events switch the skill buttons, wave text and counters; timer and cash events feed the phase
 * bar and the player's purse; the driver's late update moves the enemy panels and rereads the
 * bot's purse. The level, skills, fight, timer and shop may be absent, so the code checks for them
 * before hooking up to them. A wave's result is gathered from two events in _fightResult and
 * _levelGoesOn, which OnWaveEnd joins.
 */
#include "game/ui/hud/BattleHud.h"

#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/config/BattleSettings.h"
#include "game/config/GameConfig.h"
#include "game/match/PlayerAction.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <cmath>
#include <unordered_set>

namespace Game::UI {

// The order of the body matters twice: elements are added back to front, and the first values are
// pushed by hand because an event raised before this point was not heard.
BattleHud::BattleHud(BattleHudSetup setup)
    : _battle(setup.TheBattle), _tweens(setup.Tweens), _settings(std::move(setup.Settings)),
      _root(&setup.Canvas.Add<Engine::UIElement>("BattleHud")) {
    _root->Stretch();
    Battle& b = _battle;
    // Back to front: enemy panels, counters, top strip, skills, banner.
    _enemyLayer = &_root->Add<Engine::UIElement>("EnemyPanels");
    _enemyLayer->Stretch();
    _counters = std::make_unique<UICounterCanvas>(
        *_root, _tweens, setup.Pools, setup.Seed, _settings.Counters,
        UICounterCanvasSources{b.Events.EnemyOnHit, b.Events.TowerOnHit, b.Events.TowerOnAddTokens,
                               b.Events.TowerOnAddHealth, b.Events.TowerOnAddAttack});

    auto& strip = _root->Add<Engine::UIElement>("TopStrip");
    strip.Stretch();
    auto& wave =
        Place(strip.Add<Engine::UIElement>("WavePanel"), _settings.WaveTextCenter, _settings.WaveTextSize);
    auto& lifes = Place(strip.Add<Engine::UIElement>("LifesPanel"), _settings.LifesCenter,
                        {_settings.LifeIconSize * 5, _settings.LifeIconSize});
    // Without a level both panels stay null, so Wave() and Lifes() may be called only when the
    // battle has one.
    if (b.Level) {
        _wavePanel = std::make_unique<WavePanel>(wave, b.Level->OnUpdateWaveNumber);
        _lifesPanel = std::make_unique<LifesPanel>(lifes, b.Level->OnInitLifes, b.Level->OnUpdateLifes,
                                                   _settings.LifeIconSize, _settings.LifeIconSpacing,
                                                   [&b] { return b.Time.RealTime(); });
        // A HUD made after the level's set-up starts from what the level shows now.
        if (b.Level->CurrentLevel()) {
            _wavePanel->OnUpdateWaveNumber(b.Level->CurrentWave(), b.Level->WavesCount());
            _lifesPanel->OnInitLifes(b.Level->GetLifes());
        }
    }
    BuildPhaseTimer();

    std::vector<const SkillSettingsSO*> skills;
    if (b.Skills)
        for (const SkillState& s : b.Skills->Skills())
            skills.push_back(s.Config);
    auto& column = Place(_root->Add<Engine::UIElement>("SkillsColumn"), _settings.SkillsColumnCenter,
                         {_settings.SkillSlotSize, _settings.SkillSlotSpacing * 5});
    // The panel needs an event to listen to in any case; without skills it gets _noSkills, which
    // this class never raises, and an empty list of buttons.
    _skillsUI = std::make_unique<SkillsUI>(
        column, _tweens, skills, b.Skills ? b.Skills->OnUpdateSkillsState : _noSkills,
        _settings.SkillSlotSize, _settings.SkillSlotSpacing, _settings.SkillsShowDuration);
    if (b.Skills) {
        _skillsUI->OnUpdateSkillsState(b.Skills->Skills());
        _subscriptions.Add(_skillsUI->SkillSlotOnSkillClick.Subscribe([this](const SkillSettingsSO& config) {
            // A refused action leaves the buttons as they are; only a skill that really fired goes
            // on to the refresh.
            if (ExecuteAction(PlayerAction::FireSkill(config.Type),
                              {.Battle = &_battle, .Skills = _battle.Skills.get()}) != ActionRefusal::None)
                return;
            // The skills system tells of the new reload only on its next frame: until then a
            // second tap would fire the skill again.
            _skillsUI->OnUpdateSkillsState(_battle.Skills->Skills());
        }));
    }
    if (b.Level) {
        _subscriptions.Add(b.Level->OnStartWave.Subscribe([this] { _skillsUI->Show(); }));
        _subscriptions.Add(b.Level->OnFinishWave.Subscribe([this](bool) {
            _skillsUI->Hide();
            // The shop that opens now is for the wave to be fought next (the one after a won wave).
            _wavePanel->OnUpdateWaveNumber(_battle.Level->CurrentWave(), _battle.Level->WavesCount());
            // First half of the wave's end; the fight's result is the other. Whichever comes
            // second makes OnWaveEnd show the banner.
            _levelGoesOn = true;
            OnWaveEnd();
        }));
        // _levelGoesOn is not set here, so the end of the level by itself brings up no result
        // banner.
        _subscriptions.Add(b.Level->OnLevelFinished.Subscribe([this](GameOverType) {
            _skillsUI->Hide();
            // The results take the screen: the running counters stop.
            _counters->SetActive(false);
            _balances->SetActive(false);
        }));
        // Drops a half left over from the wave before; otherwise it would pair with the next
        // wave's other half and show a wrong result.
        _subscriptions.Add(b.Level->OnStartWave.Subscribe([this] {
            _fightResult.reset();
            _levelGoesOn = false;
        }));
    }
    if (b.Fight)
        _subscriptions.Add(b.Fight->OnFinishWave.Subscribe([this](bool success, bool byPlayer) {
            _fightResult = FightResult{success, byPlayer};
            OnWaveEnd();
        }));

    auto& banner =
        Place(_root->Add<Engine::UIElement>("Banner"), _settings.BannerCenter, _settings.BannerSize);
    _waveInfoPanel = std::make_unique<WaveInfoPanel>(
        banner, _tweens, b.HeroUpgradeOnHide,
        [this]() -> WaveBanner {
            // Read when the panel asks, not when the HUD is built, so the banner names the wave of
            // that moment.
            const LevelManager* level = _battle.Level.get();
            return level ? WaveBanner{level->LevelIndex(), level->CurrentWave(), level->WavesCount()}
                         : WaveBanner{};
        },
        _settings.BannerShowDuration);
    _waveInfoPanel->Root().Stretch();
    auto& result = Place(_root->Add<Engine::UIElement>("ResultBanner"), _settings.ResultBannerCenter,
                         _settings.ResultBannerSize);
    _resultBanner = std::make_unique<WaveResultBanner>(result, _tweens, _settings.ResultBannerShowDuration);
    BuildBalances();

    // Late update comes after the battle's frame, so the panels follow the positions and numbers
    // the enemies ended it with.
    _subscriptions.Add(b.Driver.OnLateUpdate.Subscribe([this] { SyncEnemyPanels(); }));
}

// Subscriptions go first because their handlers capture this and use the parts below. The parts go
// before the root, since their elements hang under it.
BattleHud::~BattleHud() {
    _subscriptions.Clear();
    _enemyPanels.clear();
    _botBalance.reset();
    _playerBalance.reset();
    _resultBanner.reset();
    _waveInfoPanel.reset();
    _skillsUI.reset();
    _counters.reset();
    _phaseTimer.reset();
    _lifesPanel.reset();
    _wavePanel.reset();
    _root->Destroy();
}

// Both anchors sit on the parent's bottom-left corner, so the position is measured from there in
// layout units and SizeDelta is the full size, whatever the parent's size. Returns the same
// element, so calls can be nested.
Engine::UIElement& BattleHud::Place(Engine::UIElement& e, Engine::Vec2 center, Engine::Vec2 size) {
    e.SetAnchors({0, 0}, {0, 0});
    e.AnchoredPosition = center;
    e.SizeDelta = size;
    return e;
}

void BattleHud::BuildPhaseTimer() {
    // Place hands back the very image just added, only typed as its base, so the downcast holds.
    auto& back = static_cast<Engine::UIImage&>(Place(_root->Add<Engine::UIImage>("PhaseTimer"),
                                                     _settings.PhaseTimerCenter, _settings.PhaseTimerSize));
    back.Tint = {0.08f, 0.08f, 0.12f, 0.7f};
    back.RaycastTarget = false;
    back.SetActive(false);
    auto& fill = back.Add<Engine::UIImage>("PhaseTimerFill");
    fill.Stretch();
    fill.Fill = Engine::FillMethod::Horizontal;
    fill.RaycastTarget = false;
    _phaseTimerBar = &back;
    _phaseTimer = std::make_unique<SimpleColoredBarFill>(fill, _settings.PhaseTimerBorders,
                                                         _settings.PhaseTimerColours);
    if (!_battle.Timer)
        return;
    // The event carries the phase and its time left. With the default borders a share of 0.4 lies
    // above 0.25 and under 0.5, so the bar takes the second colour.
    _subscriptions.Add(_battle.Timer->OnUpdateTimer.Subscribe([this](GameModeTypes mode, float left) {
        // One bar per phase on the screen: the shop and the upgrade window carry their own.
        _phaseTimerBar->SetActive(IsPhaseTimerShown(mode));
        _phaseTimer->SetFill(left);
    }));
    _subscriptions.Add(
        _battle.Timer->OnPassTimer.Subscribe([this](GameModeTypes) { _phaseTimerBar->SetActive(false); }));
    // A wave can start with the phase's time not run out, so the bar is hidden here as well as on
    // OnPassTimer.
    if (_battle.Level)
        _subscriptions.Add(
            _battle.Level->OnStartWave.Subscribe([this] { _phaseTimerBar->SetActive(false); }));
}

void BattleHud::BuildBalances() {
    _balances = &_root->Add<Engine::UIElement>("Balances");
    _balances->Stretch();
    Battle& b = _battle;
    // Captures the battle by reference, which is sound only because the battle outlives the HUD.
    // Real time keeps the purses' clock apart from the game's.
    const auto clock = [&b] { return b.Time.RealTime(); };
    auto& player = Place(_balances->Add<Engine::UIElement>("PlayerBalance"), _settings.PlayerBalanceCenter,
                         _settings.PlayerBalanceSize);
    _playerBalance =
        std::make_unique<TokenBalance>(player, "PlayerPurse", clock, _settings.PlayerBalanceSize.Y);
    auto& bot = Place(_balances->Add<Engine::UIElement>("BotBalance"), _settings.BotBalanceCenter,
                      _settings.BotBalanceSize);
    _botBalance = std::make_unique<TokenBalance>(bot, "BotPurse", clock, _settings.BotBalanceSize.Y, false);
    // Tokens are kept as a float; rounding down keeps the purse from showing a token the player
    // does not have in full: 12.9 shows as 12.
    const auto tokens = [&b] {
        return static_cast<int>(std::floor(b.Cash.GetAmountInGame(Core::Currencies::Tokens)));
    };
    _playerBalance->Reset(tokens());
    // The amounts in the event are ignored and the purse is read again, so the shown number is the
    // current one; changes of other currencies are skipped.
    _subscriptions.Add(
        b.Cash.OnInGameCurrencyUpdated.Subscribe([this, tokens](float, float, Core::Currencies currency) {
            if (currency == Core::Currencies::Tokens)
                _playerBalance->Show(tokens());
        }));
    // The bot's purse tells of no change: it is read after every frame.
    const auto botTokens = [&b] { return b.Bot.TowerSetter() ? b.Bot.TowerSetter()->Tokens() : 0; };
    _botBalance->Reset(botTokens());
    _subscriptions.Add(
        b.Driver.OnLateUpdate.Subscribe([this, botTokens] { _botBalance->Show(botTokens()); }));
}

// Called from both wave-end events. The first call finds one half missing and returns; the second
// has both, clears them so that the banner shows once, and shows it.
void BattleHud::OnWaveEnd() {
    if (!_fightResult || !_levelGoesOn || !_battle.Level)
        return;
    // Success is tested first, so ByPlayersPath counts only for a lost wave: {false, true} gives
    // LostByPlayersPath, {false, false} LostByBotsPath.
    const WaveOutcome outcome = _fightResult->Success         ? WaveOutcome::Won
                                : _fightResult->ByPlayersPath ? WaveOutcome::LostByPlayersPath
                                                              : WaveOutcome::LostByBotsPath;
    _fightResult.reset();
    _levelGoesOn = false;
    _resultBanner->Show(outcome, _battle.Level->CurrentWave(), _battle.Level->WavesCount());
}

// A timer event alone does not show the bar. A Shop tick during the fight phase gives false, as
// does one while the shop is on screen; modes other than Shop and Ability give true.
bool BattleHud::IsPhaseTimerShown(GameModeTypes mode) const {
    // The shop's time runs on after the fight button until the upgrade window starts its own: it
    // counts nothing the player can still use.
    if (mode == GameModeTypes::Shop)
        return _battle.Phase() == BattlePhase::Shop && !(_battle.Shop && _battle.Shop->IsShown());
    if (mode == GameModeTypes::Ability)
        return _battle.Phase() != BattlePhase::Fight &&
               !(_battle.HeroUpgrades && _battle.HeroUpgrades->IsOpened());
    return true;
}

EnemyUI* BattleHud::PanelOf(const Enemy& enemy) const {
    const auto it = _enemyPanels.find(&enemy);
    return it == _enemyPanels.end() ? nullptr : it->second.Panel.get();
}

// The panels come from an unordered map, so their order means nothing and may change between
// calls.
std::vector<const EnemyUI*> BattleHud::EnemyPanels() const {
    std::vector<const EnemyUI*> panels;
    for (const auto& [enemy, p] : _enemyPanels)
        panels.push_back(p.Panel.get());
    return panels;
}

// Walks both sides' spawned enemies, creates or updates a panel for each, then drops the panels
// whose enemy was not met. Without a fight it returns at once and leaves the panels alone.
void BattleHud::SyncEnemyPanels() {
    if (!_battle.Fight)
        return;
    std::unordered_set<const Enemy*> seen;
    const Engine::UIRoot* root = _root->Root();
    for (const bool bot : {false, true})
        for (const Enemy* enemy : _battle.Fight->SpawnedEnemies(bot)) {
            seen.insert(enemy);
            const EnemyViewState& view = enemy->View();
            // A new entry starts with a null Panel, so it must be filled before the lines below
            // use it; a known enemy keeps its panel and Shown flag.
            auto [it, made] = _enemyPanels.try_emplace(enemy);
            EnemyPanel& p = it->second;
            if (made)
                p.Panel =
                    std::make_unique<EnemyUI>(*_enemyLayer, _tweens, _battle.Config.FightSettings,
                                              view.ShownHealth, view.ShownAttack, _settings.EnemyPanelSize);
            // The text is set only when the number differs, not on every frame.
            if (view.ShownHealth != p.Panel->Health())
                p.Panel->UpdateHealth(view.ShownHealth);
            if (view.ShownAttack != p.Panel->Attack())
                p.Panel->UpdateAttack(view.ShownAttack);
            const bool shown = view.IsStatPanelShown && enemy->IsActive();
            // Acts only on a change of state: calling Show() each frame would start the fade over
            // each time.
            if (shown && !p.Shown)
                p.Panel->Show();
            else if (!shown && p.Shown)
                p.Panel->Hide();
            p.Shown = shown;
            // Over the enemy's head: its foot and one world unit up give the scale there.
            const auto foot = root ? root->WorldToLayout(enemy->Position()) : std::nullopt;
            const auto up =
                root ? root->WorldToLayout(enemy->Position() + Engine::Vec3{0, 1, 0}) : std::nullopt;
            // If either point has no place on the layout, the panel stays where it was.
            if (foot && up) {
                // With the foot at (500, 800) and the upper point at (500, 860), unit is 60; the
                // default rise of 1.6 puts the panel at y 800 + 96 = 896. A distant enemy has a
                // smaller unit and so a smaller lift.
                const float unit = std::abs(up->Y - foot->Y) + std::abs(up->X - foot->X);
                p.Panel->Root().AnchoredPosition = {foot->X, foot->Y + unit * _settings.EnemyPanelRise};
            }
        }
    // Keys are compared as addresses and never followed, so an enemy that is already gone does no
    // harm here. Erasing an entry destroys its EnemyUI and with it the element.
    std::erase_if(_enemyPanels, [&](const auto& entry) { return !seen.contains(entry.first); });
}

} // namespace Game::UI
