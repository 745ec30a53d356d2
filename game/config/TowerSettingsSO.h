#pragma once
// TowerSettingsSO: the read-only record of one tower type, with one derived record per type that adds
// the fields only that type's tower class reads (a tower downcasts its Config to its own record) and
// lists them in OwnFields, which content loading walks.
// Records are owned by the GameConfig they were loaded into and referred to by pointer.
#include "engine/Log.h"
#include "game/config/BattleEnums.h"
#include "game/shop/Currencies.h"

#include <string>
#include <vector>

namespace Game {

struct Card;
struct SaveData;

struct UpgradeParameter {
    TowerParameters Parameter = TowerParameters::Health;
    int Value = 0;
};

// One level step: entry i of Upgrades is the step from level i to level i + 1.
struct TowerUpgrade {
    int RequiredExp = 0;
    std::vector<UpgradeParameter> Parameters;

    // The Value of the first matching entry, else 0.
    int GetParameter(TowerParameters parameter) const;
};

// One display line of a tower's effects.
struct TowerEffect {
    EffectConditionTypes Condition = EffectConditionTypes::Extra;
    std::string Description; // may hold sprite codes (EffectsConditionNamesSO)
};

// What a tower record's own field counts, which sets the range it is read with.
enum class TowerFieldKind {
    Tokens,
    Stat,
    Percent,
    Experience,
    Coefficient,
    Count,
    LevelIndex,
    LevelNumber,
    Unbounded
};

// Walks the fields a per-type record adds, in their reading order, by their content names. Every
// own field is optional unless marked required.
class TowerFieldVisitor {
public:
    virtual void Int(const char* name, int& field, TowerFieldKind kind) = 0;
    virtual void Enum(const char* name, SkillTypes& field, bool required) = 0;
    virtual void Enum(const char* name, TowerTypes& field, bool required) = 0;

protected:
    ~TowerFieldVisitor() = default;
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

    // The fields of the record's own type; the plain record has none.
    virtual void OwnFields(TowerFieldVisitor&) {}

private:
    std::string _cardKey;
};

struct ChestTowerSettingsSO : TowerSettingsSO {
    int TokensIfCloseToRoyal = 2;
    int TokensIfNot = 1;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("TokensIfCloseToRoyal", TokensIfCloseToRoyal, TowerFieldKind::Tokens);
        v.Int("TokensIfNot", TokensIfNot, TowerFieldKind::Tokens);
    }
};

struct TreasurerTowerSettingsSO : TowerSettingsSO {
    int TokensIfCloseToChest = 1;
    int AttackToNearChestsByLevel = 5;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("TokensIfCloseToChest", TokensIfCloseToChest, TowerFieldKind::Tokens);
        v.Int("AttackToNearChestsByLevel", AttackToNearChestsByLevel, TowerFieldKind::Stat);
    }
};

struct GuardianTowerSettingsSO : TowerSettingsSO {
    int HPOnDeathByLevel = 1;
    int AttackOnDeathByLevel = 1;
    int BonusCoefToChestAndRoyal = 2;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("HPOnDeathByLevel", HPOnDeathByLevel, TowerFieldKind::Stat);
        v.Int("AttackOnDeathByLevel", AttackOnDeathByLevel, TowerFieldKind::Stat);
        v.Int("BonusCoefToChestAndRoyal", BonusCoefToChestAndRoyal, TowerFieldKind::Coefficient);
    }
};

struct LadderTowerSettingsSO : TowerSettingsSO {};

struct GlassTowerSettingsSO : TowerSettingsSO {
    int StartWavePermanentAttackPerLevel = 1;
    int DeathTemporaryAttackToRoyalPercent = 20;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("StartWavePermanentAttackPerLevel", StartWavePermanentAttackPerLevel, TowerFieldKind::Stat);
        v.Int("DeathTemporaryAttackToRoyalPercent", DeathTemporaryAttackToRoyalPercent,
              TowerFieldKind::Percent);
    }
};

struct PaladinTowerSettingsSO : TowerSettingsSO {
    int StartWaveTemporaryAttackPerLevel = 1;
    int ShieldPerLevel = 1;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("StartWaveTemporaryAttackPerLevel", StartWaveTemporaryAttackPerLevel, TowerFieldKind::Stat);
        v.Int("ShieldPerLevel", ShieldPerLevel, TowerFieldKind::Count);
    }
};

struct MonkTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(TowerFieldVisitor& v) override { v.Enum("Skill", Skill, true); }
};

struct SquireTowerSettingsSO : TowerSettingsSO {
    int OnPrayerSkillPermanentAttackPerLevel = 1;
    int OnPrayerSkillPermanentHPPerLevel = 1;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("OnPrayerSkillPermanentAttackPerLevel", OnPrayerSkillPermanentAttackPerLevel,
              TowerFieldKind::Stat);
        v.Int("OnPrayerSkillPermanentHPPerLevel", OnPrayerSkillPermanentHPPerLevel, TowerFieldKind::Stat);
    }
};

struct ChameleonTowerSettingsSO : TowerSettingsSO {
    int PermanentHPOnRerollPerLevel = 1;
    int PermanentAttackOnRerollPerLevel = 1;
    int HPChance = 50; // percent

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("PermanentHPOnRerollPerLevel", PermanentHPOnRerollPerLevel, TowerFieldKind::Stat);
        v.Int("PermanentAttackOnRerollPerLevel", PermanentAttackOnRerollPerLevel, TowerFieldKind::Stat);
        v.Int("HPChance", HPChance, TowerFieldKind::Percent);
    }
};

struct CommanderTowerSettingsSO : TowerSettingsSO {
    int PermanentHPOnStartWavePerLevel = 1;
    int PermanentAttackOnStartWavePerLevel = 1;
    int TokensPerLevelOnStartWaveIfHaveExactTower = 1;
    TowerTypes RequiredTowerType = TowerTypes::Paladin;
    int RequiredTowerLevel = 3; // counts levels from 1

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("PermanentHPOnStartWavePerLevel", PermanentHPOnStartWavePerLevel, TowerFieldKind::Stat);
        v.Int("PermanentAttackOnStartWavePerLevel", PermanentAttackOnStartWavePerLevel, TowerFieldKind::Stat);
        v.Int("TokensPerLevelOnStartWaveIfHaveExactTower", TokensPerLevelOnStartWaveIfHaveExactTower,
              TowerFieldKind::Tokens);
        v.Enum("RequiredTowerType", RequiredTowerType, false);
        v.Int("RequiredTowerLevel", RequiredTowerLevel, TowerFieldKind::LevelNumber);
    }
};

struct FlowerTowerSettingsSO : TowerSettingsSO {
    int StatsPercentToNeighboursOnStartWave = 20;
    int TokensPerLevelOnEachCardGain = 1;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("StatsPercentToNeighboursOnStartWave", StatsPercentToNeighboursOnStartWave,
              TowerFieldKind::Percent);
        v.Int("TokensPerLevelOnEachCardGain", TokensPerLevelOnEachCardGain, TowerFieldKind::Tokens);
    }
};

struct HydraTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(TowerFieldVisitor& v) override { v.Enum("Skill", Skill, true); }
};

struct SlugTowerSettingsSO : TowerSettingsSO {
    int NotUsed = 0;

    void OwnFields(TowerFieldVisitor& v) override { v.Int("NotUsed", NotUsed, TowerFieldKind::Unbounded); }
};

struct StargazerTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(TowerFieldVisitor& v) override { v.Enum("Skill", Skill, true); }
};

struct CastIronTowerSettingsSO : TowerSettingsSO {
    int PermanentHPBonus = 75;
    int PermanentHPRequiredLevel = 3; // 0-based

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("PermanentHPBonus", PermanentHPBonus, TowerFieldKind::Stat);
        v.Int("PermanentHPRequiredLevel", PermanentHPRequiredLevel, TowerFieldKind::LevelIndex);
    }
};

struct SnakeTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(TowerFieldVisitor& v) override { v.Enum("Skill", Skill, true); }
};

struct ProfessorTowerSettingsSO : TowerSettingsSO {
    int ExpToNeighbours = 1;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("ExpToNeighbours", ExpToNeighbours, TowerFieldKind::Experience);
    }
};

struct DynamiteTowerSettingsSO : TowerSettingsSO {
    SkillTypes Skill = SkillTypes::GrowingHead;

    void OwnFields(TowerFieldVisitor& v) override { v.Enum("Skill", Skill, true); }
};

struct RoyalTowerSettingsSO : TowerSettingsSO {
    int Tokens = 6;
    int HP = 1;
    int ATK = 2;
    int ExpPerTowerLvlUp = 2;

    void OwnFields(TowerFieldVisitor& v) override {
        v.Int("Tokens", Tokens, TowerFieldKind::Tokens);
        v.Int("HP", HP, TowerFieldKind::Stat);
        v.Int("ATK", ATK, TowerFieldKind::Stat);
        v.Int("ExpPerTowerLvlUp", ExpPerTowerLvlUp, TowerFieldKind::Experience);
    }
};

struct SellingTowerSettingsSO : TowerSettingsSO {};

} // namespace Game
