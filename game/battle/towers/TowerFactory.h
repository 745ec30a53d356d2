#pragma once
// The tower factory of the roster: builds the tower class of a record's type, reading the record as
// its derived type. MakeTowerFactory gives the board's factory hook, bound to one roster context
// (which must outlive the board).
#include "game/battle/Tower.h"
#include "game/battle/board/BoardContext.h"
#include "game/battle/towers/RosterContext.h"

#include <memory>

namespace Game {

struct TowerSettingsSO;

// The tower of the record's class; a record that is not of its type's derived record is logged and
// built as a plain tower. Selling has no tower: null.
std::unique_ptr<Tower> CreateTower(const RosterContext& roster, const TowerSettingsSO& config);

TowerFactory MakeTowerFactory(const RosterContext& roster);

} // namespace Game
