#pragma once
// The battle's enumerations. Their numbers are part of the data (content files and the save file may
// hold them), so every member has its value spelled out; each has one name table next to it.
#include "engine/EnumTable.h"

#include <cstdint>

namespace Game {

enum class TowerTypes : std::int32_t {
    Chest = 0,
    Treasurer = 1,
    Guardian = 2,
    Ladder = 3,
    Glass = 4,
    Paladin = 5,
    Monk = 6,
    Squire = 7,
    Chameleon = 8,
    Commander = 9,
    Flower = 10,
    Hydra = 11,
    Slug = 12,
    Stargazer = 13,
    CastIron = 14,
    Snake = 15,
    Professor = 16,
    Dynamite = 17,
    RoyalTower = 18,
    // Not a tower: a card of this type sells the tower of the slot it is dropped on.
    Selling = 19,
};

inline constexpr auto TowerTypesTable = Engine::MakeEnumTable<TowerTypes>(
    std::pair{TowerTypes::Chest, "Chest"}, std::pair{TowerTypes::Treasurer, "Treasurer"},
    std::pair{TowerTypes::Guardian, "Guardian"}, std::pair{TowerTypes::Ladder, "Ladder"},
    std::pair{TowerTypes::Glass, "Glass"}, std::pair{TowerTypes::Paladin, "Paladin"},
    std::pair{TowerTypes::Monk, "Monk"}, std::pair{TowerTypes::Squire, "Squire"},
    std::pair{TowerTypes::Chameleon, "Chameleon"}, std::pair{TowerTypes::Commander, "Commander"},
    std::pair{TowerTypes::Flower, "Flower"}, std::pair{TowerTypes::Hydra, "Hydra"},
    std::pair{TowerTypes::Slug, "Slug"}, std::pair{TowerTypes::Stargazer, "Stargazer"},
    std::pair{TowerTypes::CastIron, "CastIron"}, std::pair{TowerTypes::Snake, "Snake"},
    std::pair{TowerTypes::Professor, "Professor"}, std::pair{TowerTypes::Dynamite, "Dynamite"},
    std::pair{TowerTypes::RoyalTower, "RoyalTower"}, std::pair{TowerTypes::Selling, "Selling"});

enum class TowerRarityTypes : std::int32_t { Default = 0, Rare = 1, Epic = 2 };

inline constexpr auto TowerRarityTypesTable = Engine::MakeEnumTable<TowerRarityTypes>(
    std::pair{TowerRarityTypes::Default, "Default"}, std::pair{TowerRarityTypes::Rare, "Rare"},
    std::pair{TowerRarityTypes::Epic, "Epic"});

enum class TowerFractionTypes : std::int32_t {
    RoyalAlliance = 0,
    Explorers = 1,
    OrderOfLight = 2,
    ForcesOfNature = 3
};

inline constexpr auto TowerFractionTypesTable = Engine::MakeEnumTable<TowerFractionTypes>(
    std::pair{TowerFractionTypes::RoyalAlliance, "RoyalAlliance"},
    std::pair{TowerFractionTypes::Explorers, "Explorers"},
    std::pair{TowerFractionTypes::OrderOfLight, "OrderOfLight"},
    std::pair{TowerFractionTypes::ForcesOfNature, "ForcesOfNature"});

enum class TowerParameters : std::int32_t { Health = 0, Attack = 1 };

inline constexpr auto TowerParametersTable = Engine::MakeEnumTable<TowerParameters>(
    std::pair{TowerParameters::Health, "Health"}, std::pair{TowerParameters::Attack, "Attack"});

// The trigger of a tower effect; labels the effect descriptions.
enum class EffectConditionTypes : std::int32_t {
    OnTakeDamage = 0,
    OnDeath = 1,
    OnSell = 2,
    OnStartWave = 3,
    OnFinishWave = 4,
    OnReroll = 5,
    OnUpgradeLevel = 6,
    OnUseActiveSkill = 7,
    Extra = 8,
    OnStartRound = 9,
};

inline constexpr auto EffectConditionTypesTable = Engine::MakeEnumTable<EffectConditionTypes>(
    std::pair{EffectConditionTypes::OnTakeDamage, "OnTakeDamage"},
    std::pair{EffectConditionTypes::OnDeath, "OnDeath"}, std::pair{EffectConditionTypes::OnSell, "OnSell"},
    std::pair{EffectConditionTypes::OnStartWave, "OnStartWave"},
    std::pair{EffectConditionTypes::OnFinishWave, "OnFinishWave"},
    std::pair{EffectConditionTypes::OnReroll, "OnReroll"},
    std::pair{EffectConditionTypes::OnUpgradeLevel, "OnUpgradeLevel"},
    std::pair{EffectConditionTypes::OnUseActiveSkill, "OnUseActiveSkill"},
    std::pair{EffectConditionTypes::Extra, "Extra"},
    std::pair{EffectConditionTypes::OnStartRound, "OnStartRound"});

enum class SkillTypes : std::int32_t {
    GrowingHead = 0,
    Prayer = 1,
    Blessing = 2,
    PoisonCloud = 3,
    Explosion = 4
};

inline constexpr auto SkillTypesTable = Engine::MakeEnumTable<SkillTypes>(
    std::pair{SkillTypes::GrowingHead, "GrowingHead"}, std::pair{SkillTypes::Prayer, "Prayer"},
    std::pair{SkillTypes::Blessing, "Blessing"}, std::pair{SkillTypes::PoisonCloud, "PoisonCloud"},
    std::pair{SkillTypes::Explosion, "Explosion"});

enum class SlotTypes : std::int32_t { Shop = 0, Level = 1, Royal = 2, Bot = 3 };

inline constexpr auto SlotTypesTable =
    Engine::MakeEnumTable<SlotTypes>(std::pair{SlotTypes::Shop, "Shop"}, std::pair{SlotTypes::Level, "Level"},
                                     std::pair{SlotTypes::Royal, "Royal"}, std::pair{SlotTypes::Bot, "Bot"});

// Battle phases.
enum class GameModeTypes : std::int32_t { Shop = 0, Ability = 1, Fight = 2 };

inline constexpr auto GameModeTypesTable = Engine::MakeEnumTable<GameModeTypes>(
    std::pair{GameModeTypes::Shop, "Shop"}, std::pair{GameModeTypes::Ability, "Ability"},
    std::pair{GameModeTypes::Fight, "Fight"});

// Kind of a hit, for the damage counters.
enum class DamageTypes : std::int32_t { Default = 0, Fire = 1, Acid = 2 };

inline constexpr auto DamageTypesTable = Engine::MakeEnumTable<DamageTypes>(
    std::pair{DamageTypes::Default, "Default"}, std::pair{DamageTypes::Fire, "Fire"},
    std::pair{DamageTypes::Acid, "Acid"});

enum class EnemyTypes : std::int32_t { Default = 0, Boss = 1 };

inline constexpr auto EnemyTypesTable = Engine::MakeEnumTable<EnemyTypes>(
    std::pair{EnemyTypes::Default, "Default"}, std::pair{EnemyTypes::Boss, "Boss"});

enum class BossEffectTypes : std::int32_t {
    AttackEqualsHP = 0,
    HPBonusAfterTakeDamage = 1,
    DecreaseAllTowersLevels = 2
};

inline constexpr auto BossEffectTypesTable = Engine::MakeEnumTable<BossEffectTypes>(
    std::pair{BossEffectTypes::AttackEqualsHP, "AttackEqualsHP"},
    std::pair{BossEffectTypes::HPBonusAfterTakeDamage, "HPBonusAfterTakeDamage"},
    std::pair{BossEffectTypes::DecreaseAllTowersLevels, "DecreaseAllTowersLevels"});

// Result of a level.
enum class GameOverType : std::int32_t { Win = 0, Lose = 1, Leave = 2 };

inline constexpr auto GameOverTypeTable = Engine::MakeEnumTable<GameOverType>(
    std::pair{GameOverType::Win, "Win"}, std::pair{GameOverType::Lose, "Lose"},
    std::pair{GameOverType::Leave, "Leave"});

// The stat a card level sets.
enum class CardUpgradeParameterTypes : std::int32_t { HP = 0, Attack = 1 };

inline constexpr auto CardUpgradeParameterTypesTable = Engine::MakeEnumTable<CardUpgradeParameterTypes>(
    std::pair{CardUpgradeParameterTypes::HP, "HP"}, std::pair{CardUpgradeParameterTypes::Attack, "Attack"});

// Easing curves of the presentation's tweens.
enum class Easing : std::int32_t {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
};

inline constexpr auto EasingTable = Engine::MakeEnumTable<Easing>(
    std::pair{Easing::Linear, "Linear"}, std::pair{Easing::InSine, "InSine"},
    std::pair{Easing::OutSine, "OutSine"}, std::pair{Easing::InOutSine, "InOutSine"},
    std::pair{Easing::InQuad, "InQuad"}, std::pair{Easing::OutQuad, "OutQuad"},
    std::pair{Easing::InOutQuad, "InOutQuad"}, std::pair{Easing::InCubic, "InCubic"},
    std::pair{Easing::OutCubic, "OutCubic"}, std::pair{Easing::InOutCubic, "InOutCubic"});

} // namespace Game
