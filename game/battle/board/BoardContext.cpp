/*
 * Fills in the data a board's slots share and runs the bin of removed towers. Remove parks a
 * tower, and a single scheduled task empties the whole bin on the next frame, however many towers
 * went in before it ran.
 */
#include "game/battle/board/BoardContext.h"

#include "game/battle/Tower.h"

namespace Game {

std::unique_ptr<Tower> CreateBaseTower(const BattleContext& context, const TowerSettingsSO& config) {
    return std::make_unique<Tower>(context, config);
}

BoardContext::BoardContext(const BattleContext& battle, BoardDependencies dependencies)
    : Battle(battle), GameSettings(dependencies.GameSettings), CanPay(std::move(dependencies.CanPay)),
      CreateTower(dependencies.CreateTower ? std::move(dependencies.CreateTower)
                                           : TowerFactory(CreateBaseTower)),
      Sources(dependencies.Sources) {}

// Defined here because Tower is complete in this file; the header only forward-declares it, and
// destroying the bin's unique_ptrs needs the full type.
BoardContext::~BoardContext() = default;

void BoardContext::Remove(std::unique_ptr<Tower> tower) {
    if (!tower)
        return;
    tower->SetActive(false);
    _removed.push_back(std::move(tower));
    if (!_isFreeScheduled) {
        _isFreeScheduled = true;
        Battle.Scheduler.Start(_lifetime, FreeRemovedNextFrame());
    }
}

Engine::Task BoardContext::FreeRemovedNextFrame() {
    co_await Engine::NextFrame();
    _isFreeScheduled = false;
    _removed.clear();
}

} // namespace Game
