/*
 * Turns a tower record into an object of the matching class. The registry macro expands into a
 * table with one Make instance per tower type; CreateTower picks the entry by the type's index,
 * and MakeTowerFactory wraps that call for the board.
 */
#include "game/battle/towers/TowerFactory.h"

#include "game/battle/towers/CastIronTower.h"
#include "game/battle/towers/ChameleonTower.h"
#include "game/battle/towers/ChestTower.h"
#include "game/battle/towers/CommanderTower.h"
#include "game/battle/towers/DynamiteTower.h"
#include "game/battle/towers/FlowerTower.h"
#include "game/battle/towers/GlassTower.h"
#include "game/battle/towers/GuardianTower.h"
#include "game/battle/towers/HydraTower.h"
#include "game/battle/towers/LadderTower.h"
#include "game/battle/towers/MonkTower.h"
#include "game/battle/towers/PaladinTower.h"
#include "game/battle/towers/ProfessorIronTower.h"
#include "game/battle/towers/RoyalTower.h"
#include "game/battle/towers/SkillTower.h"
#include "game/battle/towers/SlugTower.h"
#include "game/battle/towers/SnakeTower.h"
#include "game/battle/towers/SquireTower.h"
#include "game/battle/towers/StargazerTower.h"
#include "game/battle/towers/TreasurerTower.h"
#include "game/config/TowerRegistry.h"

#include <type_traits>

namespace Game {

namespace {

using Builder = std::unique_ptr<Tower> (*)(const RosterContext&, const TowerSettingsSO&);

// One instance exists per registry row. A void class stands for a type without a tower and gives
// null; the constexpr branch is needed because make_unique could not be compiled for void.
template <class TTower, class TRecord>
std::unique_ptr<Tower> Make(const RosterContext& roster, const TowerSettingsSO& config) {
    if constexpr (std::is_void_v<TTower>) {
        return nullptr;
    } else {
        // The cast checks that the record really has the fields the class reads; on a mismatch the
        // basic Tower, which needs only the common fields, takes its place.
        if (const auto* record = dynamic_cast<const TRecord*>(&config))
            return std::make_unique<TTower>(roster, *record);
        roster.Battle.Log.Error("Tower record \"" + config.Name + "\" of type " +
                                std::string(TowerTypesTable.Name(config.Type)) +
                                " carries no fields of its type; it is built as a plain tower");
        return std::make_unique<Tower>(roster.Battle, config);
    }
}

// In the enumeration's order, which the registry checks.
#define CROWNLINE_TOWER_FACTORY_ROW_(type, record, towerClass) &Make<towerClass, record>,
constexpr Builder Builders[] = {CROWNLINE_TOWER_REGISTRY(CROWNLINE_TOWER_FACTORY_ROW_)};
#undef CROWNLINE_TOWER_FACTORY_ROW_

} // namespace

std::unique_ptr<Tower> CreateTower(const RosterContext& roster, const TowerSettingsSO& config) {
    // A type the table does not know has no index, so it is logged and gives null instead of
    // reading outside Builders.
    if (const auto index = TowerTypesTable.IndexOf(config.Type))
        return Builders[*index](roster, config);
    roster.Battle.Log.Error("Tower record \"" + config.Name + "\" has an unknown type " +
                            std::to_string(static_cast<int>(config.Type)));
    return nullptr;
}

TowerFactory MakeTowerFactory(const RosterContext& roster) {
    // The context is captured by reference, so towers see the Board that is set after this hook
    // was made. The hook's own battle argument is unused, as the roster already carries one.
    return [&roster](const BattleContext&, const TowerSettingsSO& config) {
        return CreateTower(roster, config);
    };
}

} // namespace Game
