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
#include "game/config/TowerSettingsSO.h"

namespace Game {

namespace {

template <class TTower, class TRecord>
std::unique_ptr<Tower> Make(const RosterContext& roster, const TowerSettingsSO& config) {
    if (const auto* record = dynamic_cast<const TRecord*>(&config))
        return std::make_unique<TTower>(roster, *record);
    roster.Battle.Log.Error("Tower record \"" + config.Name + "\" of type " +
                            std::string(TowerTypesTable.Name(config.Type)) +
                            " carries no fields of its type; it is built as a plain tower");
    return std::make_unique<Tower>(roster.Battle, config);
}

} // namespace

std::unique_ptr<Tower> CreateTower(const RosterContext& roster, const TowerSettingsSO& config) {
    switch (config.Type) {
    case TowerTypes::Chest:
        return Make<ChestTower, ChestTowerSettingsSO>(roster, config);
    case TowerTypes::Treasurer:
        return Make<TreasurerTower, TreasurerTowerSettingsSO>(roster, config);
    case TowerTypes::Guardian:
        return Make<GuardianTower, GuardianTowerSettingsSO>(roster, config);
    case TowerTypes::Ladder:
        return Make<LadderTower, LadderTowerSettingsSO>(roster, config);
    case TowerTypes::Glass:
        return Make<GlassTower, GlassTowerSettingsSO>(roster, config);
    case TowerTypes::Paladin:
        return Make<PaladinTower, PaladinTowerSettingsSO>(roster, config);
    case TowerTypes::Monk:
        return Make<MonkTower, MonkTowerSettingsSO>(roster, config);
    case TowerTypes::Squire:
        return Make<SquireTower, SquireTowerSettingsSO>(roster, config);
    case TowerTypes::Chameleon:
        return Make<ChameleonTower, ChameleonTowerSettingsSO>(roster, config);
    case TowerTypes::Commander:
        return Make<CommanderTower, CommanderTowerSettingsSO>(roster, config);
    case TowerTypes::Flower:
        return Make<FlowerTower, FlowerTowerSettingsSO>(roster, config);
    case TowerTypes::Hydra:
        return Make<HydraTower, HydraTowerSettingsSO>(roster, config);
    case TowerTypes::Slug:
        return Make<SlugTower, SlugTowerSettingsSO>(roster, config);
    case TowerTypes::Stargazer:
        return Make<StargazerTower, StargazerTowerSettingsSO>(roster, config);
    case TowerTypes::CastIron:
        return Make<CastIronTower, CastIronTowerSettingsSO>(roster, config);
    case TowerTypes::Snake:
        return Make<SnakeTower, SnakeTowerSettingsSO>(roster, config);
    case TowerTypes::Professor:
        return Make<ProfessorIronTower, ProfessorTowerSettingsSO>(roster, config);
    case TowerTypes::Dynamite:
        return Make<DynamiteTower, DynamiteTowerSettingsSO>(roster, config);
    case TowerTypes::RoyalTower:
        return Make<RoyalTower, RoyalTowerSettingsSO>(roster, config);
    case TowerTypes::Selling:
        return nullptr;
    }
    roster.Battle.Log.Error("Tower record \"" + config.Name + "\" has an unknown type " +
                            std::to_string(static_cast<int>(config.Type)));
    return nullptr;
}

TowerFactory MakeTowerFactory(const RosterContext& roster) {
    return [&roster](const BattleContext&, const TowerSettingsSO& config) {
        return CreateTower(roster, config);
    };
}

} // namespace Game
