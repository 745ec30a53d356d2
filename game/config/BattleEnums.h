/*
 * Gives the battle, its configuration records and its lookups one shared set of named integer
 * values. Each X list pairs a name with a number, and ENGINE_ENUM turns the list into a type
 * stored as a 32-bit signed integer. Every list counts up from 0 without gaps, which matters where
 * a value serves as an array index. To extend a list, append an entry with the next free number;
 * renumbering or reusing a value changes the meaning of data that already holds it.
 */
#pragma once
// The battle's enumerations. Their numbers are part of the data (content files and the save file may
// hold them), so every member has its value spelled out; each list makes both the enumeration and
// its name table.
#include "engine/EnumTable.h"

#include <cstdint>

namespace Game {

// Selling is not a tower: a card of this type sells the tower of the slot it is dropped on.
#define CROWNLINE_TOWER_TYPES(X)                                                                             \
    X(Chest, 0)                                                                                              \
    X(Treasurer, 1)                                                                                          \
    X(Guardian, 2)                                                                                           \
    X(Ladder, 3)                                                                                             \
    X(Glass, 4)                                                                                              \
    X(Paladin, 5)                                                                                            \
    X(Monk, 6)                                                                                               \
    X(Squire, 7)                                                                                             \
    X(Chameleon, 8)                                                                                          \
    X(Commander, 9)                                                                                          \
    X(Flower, 10)                                                                                            \
    X(Hydra, 11)                                                                                             \
    X(Slug, 12)                                                                                              \
    X(Stargazer, 13)                                                                                         \
    X(CastIron, 14)                                                                                          \
    X(Snake, 15)                                                                                             \
    X(Professor, 16)                                                                                         \
    X(Dynamite, 17)                                                                                          \
    X(RoyalTower, 18)                                                                                        \
    X(Selling, 19)
// RoyalTower gets special treatment in AllTowersList::GetRandomTowerWithRarity, which never
// returns a tower of that type. GameConfig::GetTowerOfType answers with the first tower of a type,
// so a second tower sharing the type is not reached through it.
ENGINE_ENUM(TowerTypes, std::int32_t, CROWNLINE_TOWER_TYPES);

#define CROWNLINE_TOWER_RARITY_TYPES(X) X(Default, 0) X(Rare, 1) X(Epic, 2)
// Epic is also the answer of TowerRaritySettingsSO::GetTypeByValue when the listed chances add up
// to less than the value asked for, so it can come up without an entry of its own.
ENGINE_ENUM(TowerRarityTypes, std::int32_t, CROWNLINE_TOWER_RARITY_TYPES);

#define CROWNLINE_TOWER_FRACTION_TYPES(X)                                                                    \
    X(RoyalAlliance, 0) X(Explorers, 1) X(OrderOfLight, 2) X(ForcesOfNature, 3)
// FractionIconsSO::GetIcon uses the number directly as an index, so the icon list must follow this
// order: OrderOfLight is 2 and reads the third icon. A new member needs its icon at the matching
// position, otherwise GetIcon answers with an empty string.
ENGINE_ENUM(TowerFractionTypes, std::int32_t, CROWNLINE_TOWER_FRACTION_TYPES);

#define CROWNLINE_TOWER_PARAMETERS(X) X(Health, 0) X(Attack, 1)
// Names the stat in a tower's upgrade entries, which TowerSettingsSO::GetUpgradeParameter adds up.
// The stats of a card level use the separate CardUpgradeParameterTypes, although both number
// health 0 and attack 1.
ENGINE_ENUM(TowerParameters, std::int32_t, CROWNLINE_TOWER_PARAMETERS);

// The trigger of a tower effect; labels the effect descriptions.
#define CROWNLINE_EFFECT_CONDITION_TYPES(X)                                                                  \
    X(OnTakeDamage, 0)                                                                                       \
    X(OnDeath, 1)                                                                                            \
    X(OnSell, 2)                                                                                             \
    X(OnStartWave, 3)                                                                                        \
    X(OnFinishWave, 4)                                                                                       \
    X(OnReroll, 5)                                                                                           \
    X(OnUpgradeLevel, 6)                                                                                     \
    X(OnUseActiveSkill, 7)                                                                                   \
    X(Extra, 8)                                                                                              \
    X(OnStartRound, 9)
// Extra is not the last value, since OnStartRound follows it with 9, so it cannot serve as a
// member count. Its name matches the text EffectsConditionNamesSO::GetName gives for a condition
// without an entry.
ENGINE_ENUM(EffectConditionTypes, std::int32_t, CROWNLINE_EFFECT_CONDITION_TYPES);

#define CROWNLINE_SKILL_TYPES(X)                                                                             \
    X(GrowingHead, 0) X(Prayer, 1) X(Blessing, 2) X(PoisonCloud, 3) X(Explosion, 4)
// GameConfig::GetSkill looks a skill's settings up by this value and answers null when no
// configured skill has it, so a new member also needs a settings record.
ENGINE_ENUM(SkillTypes, std::int32_t, CROWNLINE_SKILL_TYPES);

#define CROWNLINE_SLOT_TYPES(X) X(Shop, 0) X(Level, 1) X(Royal, 2) X(Bot, 3)
ENGINE_ENUM(SlotTypes, std::int32_t, CROWNLINE_SLOT_TYPES);

// Battle phases.
#define CROWNLINE_GAME_MODE_TYPES(X) X(Shop, 0) X(Ability, 1) X(Fight, 2)
// GlobalGameSettingsSO holds a length in seconds for Shop and for Ability, but none for Fight.
ENGINE_ENUM(GameModeTypes, std::int32_t, CROWNLINE_GAME_MODE_TYPES);

// Kind of a hit, for the damage counters.
#define CROWNLINE_DAMAGE_TYPES(X) X(Default, 0) X(Fire, 1) X(Acid, 2)
ENGINE_ENUM(DamageTypes, std::int32_t, CROWNLINE_DAMAGE_TYPES);

#define CROWNLINE_ENEMY_TYPES(X) X(Default, 0) X(Boss, 1)
ENGINE_ENUM(EnemyTypes, std::int32_t, CROWNLINE_ENEMY_TYPES);

#define CROWNLINE_BOSS_EFFECT_TYPES(X)                                                                       \
    X(AttackEqualsHP, 0) X(HPBonusAfterTakeDamage, 1) X(DecreaseAllTowersLevels, 2)
ENGINE_ENUM(BossEffectTypes, std::int32_t, CROWNLINE_BOSS_EFFECT_TYPES);

// Result of a level.
#define CROWNLINE_GAME_OVER_TYPE(X) X(Win, 0) X(Lose, 1) X(Leave, 2)
// CardsDropConfig has drop ranges for a win and for a loss only; Leave has none of its own there,
// so code that picks a range must decide about it explicitly.
ENGINE_ENUM(GameOverType, std::int32_t, CROWNLINE_GAME_OVER_TYPE);

// The stat a card level sets.
#define CROWNLINE_CARD_UPGRADE_PARAMETER_TYPES(X) X(HP, 0) X(Attack, 1)
// HP is the value a CardUpgadeParameter starts with, but its Type is marked as required in the
// data, so an entry is meant to name its stat.
ENGINE_ENUM(CardUpgradeParameterTypes, std::int32_t, CROWNLINE_CARD_UPGRADE_PARAMETER_TYPES);

// Easing curves of the presentation's tweens.
#define CROWNLINE_EASING(X)                                                                                  \
    X(Linear, 0)                                                                                             \
    X(InSine, 1)                                                                                             \
    X(OutSine, 2)                                                                                            \
    X(InOutSine, 3)                                                                                          \
    X(InQuad, 4)                                                                                             \
    X(OutQuad, 5)                                                                                            \
    X(InOutQuad, 6)                                                                                          \
    X(InCubic, 7)                                                                                            \
    X(OutCubic, 8)                                                                                           \
    X(InOutCubic, 9)
// After Linear the curves come in threes, in the order in, out, in-out: 1 to 3 are sine, 4 to 6
// quadratic and 7 to 9 cubic. Appending a new family from 10 on keeps that pattern and leaves the
// existing numbers alone.
ENGINE_ENUM(Easing, std::int32_t, CROWNLINE_EASING);

} // namespace Game
