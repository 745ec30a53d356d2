#pragma once
// SkillSettingsSO: the record of one active skill, with one derived record per skill for the fields
// only that skill reads (the skills system downcasts to it). Every skill acts through the towers of
// its TargetTowerType on the player's row. Owned by the GameConfig.
#include "game/config/BattleEnums.h"
#include "game/config/RecordFields.h"

#include <memory>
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

    // The record's own fields first, then the ones every skill has; Type is read by the loader, which
    // makes the record of that type.
    void Fields(FieldVisitor& v) {
        OwnFields(v);
        v.Enum("ActivatedTower", ActivatedTower, Need::Required);
        v.String("Name", Name, Text::NonEmpty);
        v.String("Description", Description, Text::MayBeEmpty);
        v.String("Icon", Icon, Text::NonEmpty);
        v.Int("ReloadCooldown", ReloadCooldown, FieldKind::Cooldown, Need::Required);
        v.Enum("TargetTowerType", TargetTowerType, Need::Required);
    }
    virtual void OwnFields(FieldVisitor&) {}
};

struct GrowingHeadSkillSettingsSO : SkillSettingsSO {
    int Chance = 50; // percent
    int PermanentStatsPercent = 20;

    void OwnFields(FieldVisitor& v) override {
        v.Int("Chance", Chance, FieldKind::Percent);
        v.Int("PermanentStatsPercent", PermanentStatsPercent, FieldKind::Percent);
    }
};

struct PrayerSkillSettingsSO : SkillSettingsSO {
    int PermanentHPToRightTowersPerLevel = 1;

    void OwnFields(FieldVisitor& v) override {
        v.Int("PermanentHPToRightTowersPerLevel", PermanentHPToRightTowersPerLevel, FieldKind::Stat);
    }
};

struct BlessingSkillSettingsSO : SkillSettingsSO {
    int PermanentHPToLeftTower = 1;
    int PermanentAttackToLeftTower = 1;
    int RoyalTowerCoefficient = 2;

    void OwnFields(FieldVisitor& v) override {
        v.Int("PermanentHPToLeftTower", PermanentHPToLeftTower, FieldKind::Stat);
        v.Int("PermanentAttackToLeftTower", PermanentAttackToLeftTower, FieldKind::Stat);
        v.Int("RoyalTowerCoefficient", RoyalTowerCoefficient, FieldKind::Coefficient);
    }
};

struct PoisonCloudSkillSettingsSO : SkillSettingsSO {
    int PoisonPoints = 3;

    void OwnFields(FieldVisitor& v) override { v.Int("PoisonPoints", PoisonPoints, FieldKind::Stat); }
};

struct ExplosionSkillSettingsSO : SkillSettingsSO {};

// A fresh record of the skill's own record class (its defaults set).
inline std::unique_ptr<SkillSettingsSO> NewSkillRecord(SkillTypes type) {
    switch (type) {
    case SkillTypes::GrowingHead:
        return std::make_unique<GrowingHeadSkillSettingsSO>();
    case SkillTypes::Prayer:
        return std::make_unique<PrayerSkillSettingsSO>();
    case SkillTypes::Blessing:
        return std::make_unique<BlessingSkillSettingsSO>();
    case SkillTypes::PoisonCloud:
        return std::make_unique<PoisonCloudSkillSettingsSO>();
    case SkillTypes::Explosion:
        return std::make_unique<ExplosionSkillSettingsSO>();
    }
    return std::make_unique<SkillSettingsSO>();
}

} // namespace Game
