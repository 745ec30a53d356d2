#pragma once
// RosterTower: the common base of the tower classes of the roster. It keeps the roster context and
// the tower's own record of its derived type, and gives the effects their shared helpers: the
// level factor (Level + 1), the board and the effects' debug lines. Built by the tower factory.
#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/battle/towers/RosterContext.h"
#include "game/battle/towers/RosterText.h"
#include "game/config/TowerSettingsSO.h"

#include <string>

namespace Game {

class RosterTower : public Tower {
public:
    RosterTower(const RosterContext& roster, const TowerSettingsSO& config)
        : Tower(roster.Battle, config), _roster(roster) {}

protected:
    // Most amounts are multiplied by this.
    int L1() const { return Level() + 1; }
    LevelTowersHolder& Board() const { return _roster.Holder(); }
    TowerRosterEvents& RosterEvents() const { return _roster.Events; }

    // An effect's debug line: {0} is the game time with two decimals, {1} the tower's name, then args.
    template <class... Args> void DebugLine(std::string_view pattern, const Args&... args) const {
        const Engine::Logger& log = _context.Log;
        if (!log.IsDebugEnabled())
            return;
        log.Debug(RosterText::Format(pattern, {RosterText::Text(_context.Time.GameTime(), 2), Config().Name,
                                               RosterText::Text(args)...}));
    }
    // The same with only the game time put first: {1} onward are the args.
    template <class... Args> void TimedDebugLine(std::string_view pattern, const Args&... args) const {
        const Engine::Logger& log = _context.Log;
        if (!log.IsDebugEnabled())
            return;
        log.Debug(RosterText::Format(
            pattern, {RosterText::Text(_context.Time.GameTime(), 2), RosterText::Text(args)...}));
    }

    const RosterContext& _roster;
};

} // namespace Game
