#pragma once
// SkillSettingsSO: the record of one active skill, with one derived record per skill for the fields
// only that skill reads (the skills system downcasts to it). Every skill acts through the towers of
// its TargetTowerType on the player's row. Owned by the GameConfig.
#include "game/config/BattleEnums.h"

#include <string>

namespace Game {

struct SkillSettingsSO {
    SkillTypes Type = SkillTypes::GrowingHead;
    TowerTypes ActivatedTower = TowerTypes::Chest; // carried, read by no rule
    std::string Name;
    std::string Description;
    std::string Icon;       // asset name
    int ReloadCooldown = 0; // seconds
    // Every derived record adds it: the towers of the player's row the skill acts through.
    TowerTypes TargetTowerType = TowerTypes::Chest;

    SkillSettingsSO() = default;
    SkillSettingsSO(const SkillSettingsSO&) = default;
    SkillSettingsSO& operator=(const SkillSettingsSO&) = default;
    virtual ~SkillSettingsSO() = default;
};

struct GrowingHeadSkillSettingsSO : SkillSettingsSO {
    int Chance = 50; // percent
    int PermanentStatsPercent = 20;
};

struct PrayerSkillSettingsSO : SkillSettingsSO {
    int PermanentHPToRightTowersPerLevel = 1;
};

struct BlessingSkillSettingsSO : SkillSettingsSO {
    int PermanentHPToLeftTower = 1;
    int PermanentAttackToLeftTower = 1;
    int RoyalTowerCoefficient = 2;
};

struct PoisonCloudSkillSettingsSO : SkillSettingsSO {
    int PoisonPoints = 3;
};

struct ExplosionSkillSettingsSO : SkillSettingsSO {};

} // namespace Game
