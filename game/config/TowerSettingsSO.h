#pragma once
// TowerSettingsSO: the read-only record of one tower type, with one derived record per type that adds
// the fields only that type's tower class reads (a tower downcasts its Config to its own record) and
// lists them in OwnFields, which content loading walks.
// Records are owned by the GameConfig they were loaded into and referred to by pointer.
#include "engine/Log.h"
#include "game/config/BattleEnums.h"
#include "game/config/RecordFields.h"
#include "game/shop/Currencies.h"

#include <string>
#include <vector>

namespace Game {

struct Card;
struct SaveData;

struct UpgradeParameter {
    TowerParameters Parameter = TowerParameters::Health;
    int Value = 0;

    void Fields(FieldVisitor& v) {
        v.Enum("Parameter", Parameter, Need::Required);
        v.Int("Value", Value, FieldKind::Stat, Need::Required);
    }
};

// One level step: entry i of Upgrades is the step from level i to level i + 1.
struct TowerUpgrade {
    int RequiredExp = 0;
    std::vector<UpgradeParameter> Parameters;

    // The Value of the first matching entry, else 0.
    int GetParameter(TowerParameters parameter) const;

    void Fields(FieldVisitor& v) {
        v.Int("RequiredExp", RequiredExp, FieldKind::RequiredExp, Need::Required);
        v.Records("Parameters", Parameters, Need::Required);
    }
};

// One display line of a tower's effects.
struct TowerEffect {
    EffectConditionTypes Condition = EffectConditionTypes::Extra;
    std::string Description; // may hold sprite codes (EffectsConditionNamesSO)

    void Fields(FieldVisitor& v) {
        v.Enum("Condition", Condition, Need::Required);
        v.String("Description", Description, Text::NonEmpty);
    }
};

struct TowerSettingsSO {
    TowerTypes Type = TowerTypes::Chest;
    TowerRarityTypes Rarity = TowerRarityTypes::Default;
    TowerFractionTypes Fraction = TowerFractionTypes::RoyalAlliance;
    std::string Name;
    std::string Description;
    std::string Icon; // asset name
    Core::Cost Cost{Core::Currencies::Tokens, 0.0f};
    std::vector<TowerUpgrade> Upgrades;
    std::string Prefab; // asset name of the on-board object; the behaviour comes from Type
    const Game::Card* Card = nullptr;
    std::vector<TowerEffect> EffectsDescriptions;

    TowerSettingsSO() = default;
    TowerSettingsSO(const TowerSettingsSO&) = default;
    TowerSettingsSO& operator=(const TowerSettingsSO&) = default;
    virtual ~TowerSettingsSO() = default;

    const std::string& TowerKey() const { return _cardKey; }
    void SetTowerKey(std::string key) { _cardKey = std::move(key); }

    // Base stats at the owner's card level (the player's cards, or the bot's for isBot); a card the
    // owner does not hold counts as level 0. A record without a card, or a level outside the card's
    // table, logs an error and gives 0.
    int GetAttack(bool isBot, const SaveData& save, const Engine::Logger& log) const;
    int GetHealth(bool isBot, const SaveData& save, const Engine::Logger& log) const;
    // The same for a known card level.
    int GetAttackAtCardLevel(int cardLevel, const Engine::Logger& log) const;
    int GetHealthAtCardLevel(int cardLevel, const Engine::Logger& log) const;

    // Sum of the gains of `parameter` over the level steps below `level`.
    int GetUpgradeParameter(TowerParameters parameter, int level) const;

    // The fields every tower record has, read after its Type and its own fields.
    void Fields(FieldVisitor& v);
    // The fields of the record's own type; the plain record has none.
    virtual void OwnFields(FieldVisitor&) {}

private:
    std::string _cardKey;
};

struct ChestTowerSettingsSO : TowerSettingsSO {
    int TokensIfCloseToRoyal = 2;
    int TokensIfNot = 1;

    void OwnFields(FieldVisitor& v) override {
        v.Int("TokensIfCloseToRoyal", TokensIfCloseToRoyal, FieldKind::Tokens);
        v.Int("TokensIfNot", TokensIfNot, FieldKind::Tokens);
    }
};

struct TreasurerTowerSettingsSO : TowerSettingsSO {
    int TokensIfCloseToChest = 1;
    int AttackToNearChestsByLevel = 5;

    void OwnFields(FieldVisitor& v) override {
        v.Int("TokensIfCloseToChest", TokensIfCloseToChest, FieldKind::Tokens);
        v.Int("AttackToNearChestsByLevel", AttackToNearChestsByLevel, FieldKind::Stat);
    }
};

struct GuardianTowerSettingsSO : TowerSettingsSO {
    int HPOnDeathByLevel = 1;
    int AttackOnDeathByLevel = 1;
    int BonusCoefToChestAndRoyal = 2;

    void OwnFields(FieldVisitor& v) override {
        v.Int("HPOnDeathByLevel", HPOnDeathByLevel, FieldKind::Stat);
        v.Int("AttackOnDeathByLevel", AttackOnDeathByLevel, FieldKind::Stat);
        v.Int("BonusCoefToChestAndRoyal", BonusCoefToChestAndRoyal, FieldKind::Coefficient);
    }
};

struct LadderTowerSettingsSO : TowerSettingsSO {};

struct GlassTowerSettingsSO : TowerSettingsSO {
    int StartWavePermanentAttackPerLevel = 1;
    int DeathTemporaryAttackToRoyalPercent = 20;

    void OwnFields(FieldVisitor& v) override {
        v.Int("StartWavePermanentAttackPerLevel", StartWavePermanentAttackPerLevel, FieldKind::Stat);
        v.Int("DeathTemporaryAttackToRoyalPercent", DeathTemporaryAttackToRoyalPercent, FieldKind::Percent);
    }
};

struct PaladinTowerSettingsSO : TowerSettingsSO {
    int StartWaveTemporaryAttackPerLevel = 1;
    int ShieldPerLevel = 1;

    void OwnFields(FieldVisitor& v) override {
        v.Int("StartWaveTemporaryAttackPerLevel", StartWaveTemporaryAttackPerLevel, FieldKind::Stat);
        v.Int("ShieldPerLevel", ShieldPerLevel, FieldKind::Count);
    }
};

struct MonkTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(FieldVisitor& v) override { v.Enum("Skill", Skill, Need::Required); }
};

struct SquireTowerSettingsSO : TowerSettingsSO {
    int OnPrayerSkillPermanentAttackPerLevel = 1;
    int OnPrayerSkillPermanentHPPerLevel = 1;

    void OwnFields(FieldVisitor& v) override {
        v.Int("OnPrayerSkillPermanentAttackPerLevel", OnPrayerSkillPermanentAttackPerLevel, FieldKind::Stat);
        v.Int("OnPrayerSkillPermanentHPPerLevel", OnPrayerSkillPermanentHPPerLevel, FieldKind::Stat);
    }
};

struct ChameleonTowerSettingsSO : TowerSettingsSO {
    int PermanentHPOnRerollPerLevel = 1;
    int PermanentAttackOnRerollPerLevel = 1;
    int HPChance = 50; // percent

    void OwnFields(FieldVisitor& v) override {
        v.Int("PermanentHPOnRerollPerLevel", PermanentHPOnRerollPerLevel, FieldKind::Stat);
        v.Int("PermanentAttackOnRerollPerLevel", PermanentAttackOnRerollPerLevel, FieldKind::Stat);
        v.Int("HPChance", HPChance, FieldKind::Percent);
    }
};

struct CommanderTowerSettingsSO : TowerSettingsSO {
    int PermanentHPOnStartWavePerLevel = 1;
    int PermanentAttackOnStartWavePerLevel = 1;
    int TokensPerLevelOnStartWaveIfHaveExactTower = 1;
    TowerTypes RequiredTowerType = TowerTypes::Paladin;
    int RequiredTowerLevel = 3; // counts levels from 1

    void OwnFields(FieldVisitor& v) override {
        v.Int("PermanentHPOnStartWavePerLevel", PermanentHPOnStartWavePerLevel, FieldKind::Stat);
        v.Int("PermanentAttackOnStartWavePerLevel", PermanentAttackOnStartWavePerLevel, FieldKind::Stat);
        v.Int("TokensPerLevelOnStartWaveIfHaveExactTower", TokensPerLevelOnStartWaveIfHaveExactTower,
              FieldKind::Tokens);
        v.Enum("RequiredTowerType", RequiredTowerType, Need::Optional);
        v.Int("RequiredTowerLevel", RequiredTowerLevel, FieldKind::LevelNumber);
    }
};

struct FlowerTowerSettingsSO : TowerSettingsSO {
    int StatsPercentToNeighboursOnStartWave = 20;
    int TokensPerLevelOnEachCardGain = 1;

    void OwnFields(FieldVisitor& v) override {
        v.Int("StatsPercentToNeighboursOnStartWave", StatsPercentToNeighboursOnStartWave, FieldKind::Percent);
        v.Int("TokensPerLevelOnEachCardGain", TokensPerLevelOnEachCardGain, FieldKind::Tokens);
    }
};

struct HydraTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(FieldVisitor& v) override { v.Enum("Skill", Skill, Need::Required); }
};

struct SlugTowerSettingsSO : TowerSettingsSO {
    int NotUsed = 0;

    void OwnFields(FieldVisitor& v) override { v.Int("NotUsed", NotUsed, FieldKind::Unbounded); }
};

struct StargazerTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(FieldVisitor& v) override { v.Enum("Skill", Skill, Need::Required); }
};

struct CastIronTowerSettingsSO : TowerSettingsSO {
    int PermanentHPBonus = 75;
    int PermanentHPRequiredLevel = 3; // 0-based

    void OwnFields(FieldVisitor& v) override {
        v.Int("PermanentHPBonus", PermanentHPBonus, FieldKind::Stat);
        v.Int("PermanentHPRequiredLevel", PermanentHPRequiredLevel, FieldKind::LevelIndex);
    }
};

struct SnakeTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(FieldVisitor& v) override { v.Enum("Skill", Skill, Need::Required); }
};

struct ProfessorTowerSettingsSO : TowerSettingsSO {
    int ExpToNeighbours = 1;

    void OwnFields(FieldVisitor& v) override {
        v.Int("ExpToNeighbours", ExpToNeighbours, FieldKind::Experience);
    }
};

struct DynamiteTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(FieldVisitor& v) override { v.Enum("Skill", Skill, Need::Required); }
};

struct RoyalTowerSettingsSO : TowerSettingsSO {
    int Tokens = 6;
    int HP = 1;
    int ATK = 2;
    int ExpPerTowerLvlUp = 2;

    void OwnFields(FieldVisitor& v) override {
        v.Int("Tokens", Tokens, FieldKind::Tokens);
        v.Int("HP", HP, FieldKind::Stat);
        v.Int("ATK", ATK, FieldKind::Stat);
        v.Int("ExpPerTowerLvlUp", ExpPerTowerLvlUp, FieldKind::Experience);
    }
};

struct SellingTowerSettingsSO : TowerSettingsSO {};

} // namespace Game
