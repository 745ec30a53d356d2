#pragma once
// Tower: the combat character standing on a board slot, built from an Item. It derives its stats
// from the item's level, gains experience and levels, takes blows with hit notices, pays tokens,
// dies for the rest of a wave and offers the hooks through which each tower type acts (a type's
// class derives from Tower and overrides them). The slot creates it, activates it and destroys it
// when it is sold or absorbed. While active it listens to the boss's level loss, both sides' level-cap
// upgrades, skill uses and the fight button; an inactive (hidden) tower reacts to none of them.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "game/battle/BattleContext.h"
#include "game/battle/CombatCharacter.h"
#include "game/battle/Item.h"

#include <optional>

namespace Game {

struct TowerSettingsSO;

// What the tower's panel shows; a view reads it.
struct TowerPanelState {
    bool IsShown = false;
    bool IsFightMode = false;
    int Health = 0;
    int Attack = 0;
    int Level = 0;
    bool IsMaxLevel = false;
    float Progress = 0.0f;
};

class Tower : public CombatCharacter {
public:
    Tower(const BattleContext& context, const TowerSettingsSO& config);
    ~Tower() override;

    // --- Overridable operations added to those of CombatCharacter.
    virtual void Initialize(const Item& item, bool isBotTower);
    // Base health refilled and base attack set from the item's level.
    virtual void UpdateParameters();
    // Temporary values cleared, permanent health refilled, then UpdateParameters.
    virtual void ResetValues();
    virtual bool CanBeUpgraded(const TowerSettingsSO& config) const;
    virtual bool HasItemOnNotMaxLevel() const;
    // Gains experience: at most one level per call; nothing on the maximum level.
    virtual void Upgrade(int exp);
    virtual void IncreaseLevel();
    virtual void OnStartRound();
    virtual bool HasStartWaveEffect() const;
    virtual void OnStartWave();
    virtual void OnFinishWave(bool status);

    // --- CombatCharacter overrides.
    void TakeDamage(CombatCharacter& enemy) override;
    void UpdateView() override;
    void AddPoison(int points) override;
    void AddTemporaryAttack(int attack) override;
    void AddTemporaryHP(int hp) override;
    void Death() override;
    void AddPermanentAttack(int attack) override;
    void AddPermanentHP(int hp) override;

    // A bot tower pays the bot's purse through an event; a player tower pays in-battle Tokens.
    void AddTokens(int count);
    // A boss takes one level away for the rest of the wave.
    void DecreaseLevel();

    // Activation, as the slot shows and hides the tower; runs OnEnable / OnDisable on a change.
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    void SetPosition(Engine::Vec3 position) { _position = position; }
    Engine::Vec3 Position() const override { return _position; }

    Item* GetItem() { return _item ? &*_item : nullptr; }
    const Item* GetItem() const { return _item ? &*_item : nullptr; }
    int Level() const { return _item ? _item->Level : 0; }
    TowerTypes Type() const;
    const TowerSettingsSO& Config() const { return *_config; }
    bool IsBotTower() const { return _isBotTower; }
    CombatCharacter* LastAttackedEnemy() const { return _lastAttackedEnemy; }
    bool IsLevelWasDecreased() const { return _isLevelWasDecreased; }

    // Presentation state a view reads.
    const TowerPanelState& Panel() const { return _panel; }
    int IconsCount() const { return _iconsCount; }
    bool AreIconsMirrored() const { return _iconsMirrored; }
    bool IsHitFlashing() const { return _isHitFlashing; }
    bool IsPoisonFxOn() const { return _isPoisonFxOn; }
    int LevelUpFxCount() const { return _levelUpFxCount; }
    int UpgradeFxCount() const { return _upgradeFxCount; }

protected:
    // The hooks run when the tower becomes active and inactive. Overrides call the base first, then
    // add their own handles to _subscriptions.
    virtual void OnEnable();
    virtual void OnDisable();

    // The side's hero upgrades.
    IUpgradeState& Upgrades() const { return _context.Upgrades(_isBotTower); }
    // Adds or removes one level icon toward Level + 1.
    void RefreshIcons();

    const BattleContext& _context;
    const TowerSettingsSO* _config;
    float _hitBlendTime = 0.2f;
    std::optional<Game::Item> _item;
    CombatCharacter* _lastAttackedEnemy = nullptr;
    bool _isLevelWasDecreased = false;
    bool _isBotTower = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;

private:
    // Levels a boss took during this wave; all of them come back at its end.
    int _levelsTakenThisWave = 0;
    bool _isActive = false;
    Engine::Vec3 _position;
    TowerPanelState _panel;
    int _iconsCount = 0;
    bool _iconsMirrored = false;
    bool _isHitFlashing = false;
    bool _isPoisonFxOn = false;
    int _levelUpFxCount = 0;
    int _upgradeFxCount = 0;
};

} // namespace Game
