#pragma once
// RosterContext: what the tower classes need beyond the battle context: the board whose row queries
// the effects ask, and the roster's class-level events. The battle owns it next to the board; the
// board is built after the roster context (its factory creates the Royal tower while the board is
// being built), so Board is set once the board exists and effects only read it when they run.
#include "game/battle/BattleContext.h"
#include "game/battle/towers/TowerRosterEvents.h"

#include <cassert>

namespace Game {

class LevelTowersHolder;

struct RosterContext {
    const BattleContext& Battle;
    TowerRosterEvents& Events;
    // The board of the battle; set right after the board is built.
    LevelTowersHolder* Board = nullptr;

    LevelTowersHolder& Holder() const {
        assert(Board != nullptr && "the board is wired into the roster context before any effect runs");
        return *Board;
    }
};

} // namespace Game
