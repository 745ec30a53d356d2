#pragma once
// CombatCharacter: the shared base of everything that fights (towers and enemies). It carries health
// in three layers (base, temporary, permanent), attack in three layers and poison, and resolves a
// received blow by draining the temporary layer, then the permanent one, then the base one. The
// operations are virtual so that towers, enemies and each tower type can add to them; owners call
// them, the character never reaches out by itself.
#include "engine/Geometry.h"
#include "game/config/BattleEnums.h"

namespace Game {

class CombatCharacter {
public:
    CombatCharacter() = default;
    CombatCharacter(const CombatCharacter&) = delete;
    CombatCharacter& operator=(const CombatCharacter&) = delete;
    virtual ~CombatCharacter() = default;

    virtual int BaseHealth() const;
    virtual int Health() const;
    // Attack layers minus poison, never below 0.
    virtual int Attack() const;
    // Resolves one blow from `enemy`: its Attack plus own poison, temporary layer first.
    virtual void TakeDamage(CombatCharacter& enemy);
    // Replaces the poison, it does not add to it.
    virtual void AddPoison(int points);
    virtual void AddTemporaryAttack(int attack);
    virtual void AddPermanentAttack(int attack);
    virtual void AddTemporaryHP(int hp);
    virtual void AddPermanentHP(int hp);
    virtual void OnUseActiveSkill(SkillTypes type);
    virtual void OnReroll();
    virtual void OnDelete();
    // TakeDamage, CheckHealth, UpdateView.
    virtual void Fight(CombatCharacter& enemy);
    // Death is decided by the base layer alone.
    virtual void CheckHealth();
    virtual void UpdateView();
    virtual void Death();

    // Where blows and counters are shown; the world point of the character.
    virtual Engine::Vec3 Position() const { return {}; }

    bool IsAlive() const { return Health() > 0; }
    bool IsDead() const { return Health() <= 0; }

    // The raw layers, for panels, effects and checks.
    int FullBaseHealth() const { return _baseHealth; }
    int BaseTemporaryHealth() const { return _baseTemporaryHealth; }
    int BasePermanentHealth() const { return _basePermanentHealth; }
    int BaseHealthLayer() const { return _health; }
    int TemporaryHealth() const { return _temporaryHealth; }
    int PermanentHealth() const { return _permanentHealth; }
    int BaseAttack() const { return _attack; }
    int TemporaryAttack() const { return _temporaryAttack; }
    int PermanentAttack() const { return _permanentAttack; }
    int PoisonPoints() const { return _poisonPoints; }

protected:
    int _baseHealth = 0;
    int _baseTemporaryHealth = 0;
    int _basePermanentHealth = 0;
    int _health = 0;
    int _temporaryHealth = 0;
    int _permanentHealth = 0;
    int _attack = 0;
    int _temporaryAttack = 0;
    int _permanentAttack = 0;
    int _poisonPoints = 0;
};

} // namespace Game
