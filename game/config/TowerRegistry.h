#pragma once
// The tower registry: one row per tower type, ROW(Type, Record, TowerClass), in the enumeration's
// order. Content loading makes a record of the row's Record type and reads its own fields through
// the record's OwnFields; the roster's factory builds the row's TowerClass on that record (void:
// the type has no tower on the board). A tower type is added here, in its enumeration list, and by
// its record and class.
#include "game/config/TowerSettingsSO.h"

#include <memory>

#define CROWNLINE_TOWER_REGISTRY(ROW)                                                                        \
    ROW(Chest, ChestTowerSettingsSO, ChestTower)                                                             \
    ROW(Treasurer, TreasurerTowerSettingsSO, TreasurerTower)                                                 \
    ROW(Guardian, GuardianTowerSettingsSO, GuardianTower)                                                    \
    ROW(Ladder, LadderTowerSettingsSO, LadderTower)                                                          \
    ROW(Glass, GlassTowerSettingsSO, GlassTower)                                                             \
    ROW(Paladin, PaladinTowerSettingsSO, PaladinTower)                                                       \
    ROW(Monk, MonkTowerSettingsSO, MonkTower)                                                                \
    ROW(Squire, SquireTowerSettingsSO, SquireTower)                                                          \
    ROW(Chameleon, ChameleonTowerSettingsSO, ChameleonTower)                                                 \
    ROW(Commander, CommanderTowerSettingsSO, CommanderTower)                                                 \
    ROW(Flower, FlowerTowerSettingsSO, FlowerTower)                                                          \
    ROW(Hydra, HydraTowerSettingsSO, HydraTower)                                                             \
    ROW(Slug, SlugTowerSettingsSO, SlugTower)                                                                \
    ROW(Stargazer, StargazerTowerSettingsSO, StargazerTower)                                                 \
    ROW(CastIron, CastIronTowerSettingsSO, CastIronTower)                                                    \
    ROW(Snake, SnakeTowerSettingsSO, SnakeTower)                                                             \
    ROW(Professor, ProfessorTowerSettingsSO, ProfessorIronTower)                                             \
    ROW(Dynamite, DynamiteTowerSettingsSO, DynamiteTower)                                                    \
    ROW(RoyalTower, RoyalTowerSettingsSO, RoyalTower)                                                        \
    ROW(Selling, SellingTowerSettingsSO, void)

namespace Game {

namespace TowerRegistryDetail {

#define CROWNLINE_TOWER_REGISTRY_TYPE_(type, record, towerClass) TowerTypes::type,
inline constexpr TowerTypes Types[] = {CROWNLINE_TOWER_REGISTRY(CROWNLINE_TOWER_REGISTRY_TYPE_)};
#undef CROWNLINE_TOWER_REGISTRY_TYPE_
// Lookups go by the enumeration's place, so a member without its row (or a row out of place) must
// not build.
static_assert(TowerTypesTable.ListedInOrder(Types),
              "the tower registry needs one row per TowerTypes member, in order");

template <class TRecord> std::unique_ptr<TowerSettingsSO> NewRecord() {
    return std::make_unique<TRecord>();
}

#define CROWNLINE_TOWER_REGISTRY_RECORD_(type, record, towerClass) &NewRecord<record>,
inline constexpr std::unique_ptr<TowerSettingsSO> (*NewRecords[])() = {
    CROWNLINE_TOWER_REGISTRY(CROWNLINE_TOWER_REGISTRY_RECORD_)};
#undef CROWNLINE_TOWER_REGISTRY_RECORD_

} // namespace TowerRegistryDetail

// A fresh record of the type's own record class (its defaults set), or null for a number outside
// the enumeration.
inline std::unique_ptr<TowerSettingsSO> NewTowerRecord(TowerTypes type) {
    const auto index = TowerTypesTable.IndexOf(type);
    return index ? TowerRegistryDetail::NewRecords[*index]() : nullptr;
}

} // namespace Game
