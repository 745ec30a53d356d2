/*
 * Keeps a tower's stats in step with the item it holds and reports what happens to it through the
 * battle's events. Gained, lost and returned levels change the item first; then the base stats are
 * read from it again and the panel and icons follow. Bonuses sit in separate layers, and the
 * temporary ones are cleared when a wave finishes. The tower listens to battle events just while
 * it is active.
 */
#include "game/battle/Tower.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/ITokenSink.h"
#include "game/battle/IUpgradeState.h"
#include "game/config/BattleSettings.h"
#include "game/config/TowerSettingsSO.h"

namespace Game {

Tower::Tower(const BattleContext& context, const TowerSettingsSO& config)
    : _context(context), _config(&config) {}

Tower::~Tower() = default;

TowerTypes Tower::Type() const {
    return _config->Type;
}

void Tower::Initialize(const Item& item, bool isBotTower) {
    _item = item;
    _isBotTower = isBotTower;
    _iconsMirrored = isBotTower;
    _iconsCount = _item->Level + 1;
    _panel = TowerPanelState{};
    UpdateParameters();
    UpdateView();
    // Spawn animation: grow, shrink and settle, each over half the setup time; then the panel shows.
    const float spawnTime = 1.5f * _context.ControlSettings.SetupTowerSlotDuration;
    _context.Scheduler.Delay(_lifetime, spawnTime, Engine::Clock::Game, [this] { _panel.IsShown = true; });
}

void Tower::UpdateParameters() {
    if (!_item)
        return;
    // Also refills the base layer, so an upgrade heals the damage that layer had taken.
    _baseHealth = _health = _item->Health();
    _attack = _item->Attack();
}

void Tower::ResetValues() {
    _temporaryAttack = 0;
    _baseTemporaryHealth = 0;
    _temporaryHealth = 0;
    // Permanent health is refilled rather than cleared, and permanent attack is left as it is.
    _permanentHealth = _basePermanentHealth;
    UpdateParameters();
}

bool Tower::CanBeUpgraded(const TowerSettingsSO& config) const {
    return HasItemOnNotMaxLevel() && _item->Config->Type == config.Type;
}

bool Tower::HasItemOnNotMaxLevel() const {
    return _item && !_item->IsOnMaxLevel();
}

void Tower::Upgrade(int exp) {
    if (!_item || _item->IsOnMaxLevel())
        return;
    _item->Exp = Engine::SaturatingAdd(_item->Exp, exp);
    if (_item->Progress() >= 1.0f) {
        // The cost is taken before the level rises, because it is looked up by the old level.
        // Surplus experience carries over: 7 gathered plus 5 against a cost of 10 gives one level
        // and leaves 2. One call takes at most one step.
        _item->Exp -= _config->Upgrades[static_cast<std::size_t>(_item->Level)].RequiredExp;
        IncreaseLevel();
        ++_levelUpFxCount;
    } else {
        ++_upgradeFxCount;
    }
    RefreshIcons();
    UpdateParameters();
    UpdateView();
}

void Tower::IncreaseLevel() {
    if (!_item)
        return;
    _item->Level += 1;
    // Upgrade calls this before UpdateParameters, so handlers see the new level while the base
    // stats are still the old ones.
    _context.Events.TowerOnTowerIncreaseLevel.Raise(*this, _item->Level);
}

void Tower::OnStartRound() {}

bool Tower::HasStartWaveEffect() const {
    return false;
}

void Tower::OnStartWave() {}

void Tower::OnFinishWave(bool) {
    _panel.IsFightMode = false;
    _temporaryAttack = 0;
    _baseTemporaryHealth = 0;
    _temporaryHealth = 0;
    if (_isLevelWasDecreased) {
        _isLevelWasDecreased = false;
        const int levels = _levelsTakenThisWave;
        _levelsTakenThisWave = 0;
        if (_item) {
            // Gives back the levels taken by DecreaseLevel. RefreshIcons moves the count by one
            // per call, hence the loop: a tower at level 1 that regains 2 levels goes from 2 icons
            // to 4.
            _item->Level += levels;
            for (int i = 0; i < levels; ++i)
                RefreshIcons();
        }
        UpdateParameters();
        UpdateView();
    }
    // The wave's enemies are gone; a death next wave before any blow has no attacker.
    _lastAttackedEnemy = nullptr;
}

void Tower::TakeDamage(CombatCharacter& enemy) {
    CombatCharacter::TakeDamage(enemy);
    // DecreaseLevel can make a tower strike itself, and such a blow must not be recorded as coming
    // from an enemy.
    if (dynamic_cast<Tower*>(&enemy) == nullptr) {
        _lastAttackedEnemy = &enemy;
        _context.Events.TowerOnSpawnHitFx.Raise(Engine::Lerp(Position(), enemy.Position(), 0.5f));
    }
    _isHitFlashing = true;
    _context.Scheduler.Delay(_lifetime, _hitBlendTime, Engine::Clock::Game,
                             [this] { _isHitFlashing = false; });
    _context.Events.TowerOnHit.Raise(Position(), enemy.Attack());
}

void Tower::UpdateView() {
    _panel.Health = Health();
    _panel.Attack = Attack();
    _panel.Level = Level();
    _panel.IsMaxLevel = _item && _item->IsOnMaxLevel();
    _panel.Progress = _item ? _item->Progress() : 0.0f;
}

void Tower::AddPoison(int points) {
    _poisonPoints = Engine::MulTrunc(Upgrades().PoisonCoefficient(), points);
    _isPoisonFxOn = true;
}

void Tower::AddTemporaryAttack(int attack) {
    const int scaled = Engine::MulTrunc(Upgrades().TemporaryBonus(), attack);
    _temporaryAttack = Engine::SaturateToInt(static_cast<long long>(_temporaryAttack) + scaled);
    // Handlers get the amount before scaling, while the layer grows by the scaled one.
    _context.Events.TowerOnAddAttack.Raise(Position(), attack);
}

void Tower::AddTemporaryHP(int hp) {
    const int scaled = Engine::MulTrunc(Upgrades().TemporaryBonus(), hp);
    _baseTemporaryHealth = Engine::SaturateToInt(static_cast<long long>(_baseTemporaryHealth) + scaled);
    _temporaryHealth = Engine::SaturateToInt(static_cast<long long>(_temporaryHealth) + scaled);
    _context.Events.TowerOnAddHealth.Raise(Position(), hp);
}

void Tower::AddPermanentAttack(int attack) {
    CombatCharacter::AddPermanentAttack(attack);
    _context.Events.TowerOnAddAttack.Raise(Position(), attack);
}

void Tower::AddPermanentHP(int hp) {
    CombatCharacter::AddPermanentHP(hp);
    _context.Events.TowerOnAddHealth.Raise(Position(), hp);
}

void Tower::AddTokens(int count) {
    // A bot tower's tokens are only announced; the sink belongs to the player.
    if (_isBotTower) {
        _context.Events.TowerOnAddBotTokens.Raise(count);
        return;
    }
    _context.Tokens.AddTokens(count);
    _context.Events.TowerOnAddTokens.Raise(Position(), count);
}

void Tower::Death() {
    CombatCharacter::Death();
    _isHitFlashing = false;
    _isPoisonFxOn = false;
    // Fight still refreshes the view after this, so handlers must not destroy the tower.
    _context.Events.TowerOnDeath.Raise(*this, _lastAttackedEnemy);
}

void Tower::DecreaseLevel() {
    if (!_item)
        return;
    _item->Level -= 1;
    if (_item->Level < 0) {
        // With no level left to take, the tower receives a blow from itself instead: an attack of
        // 4 against 10 health leaves 6. This is not counted as a taken level, so OnFinishWave
        // returns nothing for it.
        _item->Level = 0;
        Fight(*this);
        return;
    }
    _isLevelWasDecreased = true;
    ++_levelsTakenThisWave;
    ResetValues();
    RefreshIcons();
    UpdateParameters();
    UpdateView();
}

void Tower::SetActive(bool active) {
    // Without this check a repeated activation would subscribe the handlers twice, and one boss
    // event would take two levels.
    if (active == _isActive)
        return;
    _isActive = active;
    if (active)
        OnEnable();
    else
        OnDisable();
}

void Tower::OnEnable() {
    BattleEvents& events = _context.Events;
    _subscriptions.Add(events.BossEnemyOnBossDecreasesTowersLevel.Subscribe([this] { DecreaseLevel(); }));
    // The side is tested when the event arrives, so Initialize may set it after activation.
    // Upgrade(0) adds no experience, but it takes a step that the gathered experience already
    // covers and refreshes the panel once the cap has moved.
    _subscriptions.Add(_context.BotUpgrades.OnAddExtraTowerLevel().Subscribe([this] {
        if (_isBotTower)
            Upgrade(0);
    }));
    _subscriptions.Add(_context.PlayerUpgrades.OnAddExtraTowerLevel().Subscribe([this] {
        if (!_isBotTower)
            Upgrade(0);
    }));
    _subscriptions.Add(
        events.SkillsSystemOnUseSkill.Subscribe([this](SkillTypes type) { OnUseActiveSkill(type); }));
    _subscriptions.Add(events.FightButtonOnFightClick.Subscribe([this] { _panel.IsFightMode = true; }));
}

void Tower::OnDisable() {
    _subscriptions.Clear();
}

void Tower::RefreshIcons() {
    const int wanted = Level() + 1;
    if (_iconsCount < wanted)
        ++_iconsCount;
    else if (_iconsCount > wanted)
        --_iconsCount;
}

} // namespace Game
