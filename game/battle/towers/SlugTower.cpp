#include "game/battle/towers/SlugTower.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

SlugTower::SlugTower(const RosterContext& roster, const SlugTowerSettingsSO& config)
    : RosterTower(roster, config) {}

void SlugTower::OnStartWave() {
    _context.Scheduler.Delay(_lifetime, _delayToAbsorpt, Engine::Clock::Game, [this] { Absorpt(); });
}

void SlugTower::Absorpt() {
    // A Slug taken off the board meanwhile (absorbed itself, or sold) no longer stands in the row.
    if (!IsActive())
        return;
    Tower* victim = Board().GetNeighbourOnSide(*this, false, IsBotTower());
    if (victim == nullptr) {
        UpdateView();
        return;
    }
    const int health = victim->Health();
    const int attack = victim->Attack();
    AddPermanentAttack(attack);
    AddPermanentHP(health);
    DebugLine("{0}: Эффект Старта Волны: {1}: поглощает {2} и получает {3} HP", victim->Config().Name,
              health);
    DebugLine("{0}: Эффект Старта Волны: {1}: поглощает {2} и получает {3} атаки", victim->Config().Name,
              attack);
    // With a temporary bonus of at least 1 its own blow now reaches its whole health.
    victim->AddTemporaryAttack(victim->Health());
    victim->Fight(*victim);
    RosterEvents().SlugTowerOnAbsorptTower.Raise(*victim);
    UpdateView();
}

} // namespace Game
