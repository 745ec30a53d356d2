/*
 * Keeps a fighter's layers of health and attack and settles blows against them. A fight is
 * one-sided: Fight makes this character take the other's blow, then checks for death, then
 * refreshes the view, all through virtual calls, so a derived class changes a step by overriding
 * it. Sums are made in long long and then saturated, so stacked bonuses cannot wrap around.
 */
#include "game/battle/CombatCharacter.h"

#include "engine/Numbers.h"

namespace Game {

int CombatCharacter::BaseHealth() const {
    return Engine::SaturateToInt(static_cast<long long>(_baseHealth) + _baseTemporaryHealth +
                                 _basePermanentHealth);
}

int CombatCharacter::Health() const {
    return Engine::SaturateToInt(static_cast<long long>(_health) + _temporaryHealth + _permanentHealth);
}

int CombatCharacter::Attack() const {
    // Poison counts twice: here it weakens the owner's own blows, and in TakeDamage it adds to the
    // blows received.
    const long long sum = static_cast<long long>(_attack) + _temporaryAttack + _permanentAttack -
                          static_cast<long long>(_poisonPoints);
    return sum < 0 ? 0 : Engine::SaturateToInt(sum);
}

void CombatCharacter::TakeDamage(CombatCharacter& enemy) {
    long long d = static_cast<long long>(enemy.Attack()) + _poisonPoints;
    // Returns true once a layer has absorbed the rest of the blow. With damage 9 against layers of
    // 4, 3 and 10, the temporary layer passes on 5, the permanent one passes on 2 and the base
    // ends at 8.
    auto drain = [&d](int& layer) {
        if (layer <= 0)
            return false;
        if (d < layer) {
            layer -= static_cast<int>(d);
            return true;
        }
        const int old = layer;
        layer = 0;
        if (d == old)
            return true;
        d -= old;
        return false;
    };
    if (drain(_temporaryHealth))
        return;
    if (drain(_permanentHealth))
        return;
    _health = d >= _health ? 0 : static_cast<int>(_health - d);
    if (_health < 0)
        _health = 0;
}

void CombatCharacter::AddPoison(int points) {
    _poisonPoints = points;
}

void CombatCharacter::AddTemporaryAttack(int attack) {
    _temporaryAttack = Engine::SaturateToInt(static_cast<long long>(_temporaryAttack) + attack);
}

void CombatCharacter::AddPermanentAttack(int attack) {
    _permanentAttack = Engine::SaturateToInt(static_cast<long long>(_permanentAttack) + attack);
}

void CombatCharacter::AddTemporaryHP(int hp) {
    // The full and the current value rise together, so the bonus arrives filled and leaves earlier
    // damage as it was.
    _baseTemporaryHealth = Engine::SaturateToInt(static_cast<long long>(_baseTemporaryHealth) + hp);
    _temporaryHealth = Engine::SaturateToInt(static_cast<long long>(_temporaryHealth) + hp);
}

void CombatCharacter::AddPermanentHP(int hp) {
    _basePermanentHealth = Engine::SaturateToInt(static_cast<long long>(_basePermanentHealth) + hp);
    _permanentHealth = Engine::SaturateToInt(static_cast<long long>(_permanentHealth) + hp);
}

void CombatCharacter::OnUseActiveSkill(SkillTypes) {}
void CombatCharacter::OnReroll() {}
void CombatCharacter::OnDelete() {}

void CombatCharacter::Fight(CombatCharacter& enemy) {
    TakeDamage(enemy);
    CheckHealth();
    UpdateView();
}

void CombatCharacter::CheckHealth() {
    if (_health <= 0)
        Death();
}

void CombatCharacter::UpdateView() {}

void CombatCharacter::Death() {
    _poisonPoints = 0;
}

} // namespace Game
