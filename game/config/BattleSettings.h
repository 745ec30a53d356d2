/*
 * Holds the battle's tunable numbers as plain records with built-in defaults. Each record's Fields
 * method hands its members by reference to a FieldVisitor, together with the key used in the data
 * and a kind that classes the value. A member and its line in Fields belong together: without the
 * line the visitor never sees the member, which then stays at its default. The key is a separate
 * string, so renaming a member leaves the data format alone, while changing the key does not.
 */
#pragma once
// The global tuning records of a battle: lives, shop size and phase timers; the fight's distances,
// speeds and delays; the drag-and-drop feel; the presentation of towers and enemies. One of each,
// owned by the GameConfig.
#include "game/config/BattleEnums.h"
#include "game/config/RecordFields.h"

namespace Game {

struct GlobalGameSettingsSO {
    int LifesCount = 3;
    int InventorySize = 5;    // places in the shop row
    int ShopTimer = 90;       // seconds of the shop phase
    int AbilityTimer = 90;    // seconds of the hero-upgrade phase
    int ExpAmountByTower = 5; // experience one merged card gives

    // The kinds differ by role: the two counts are PositiveCount, because a battle needs at least
    // one life and one shop place, while the timers and the experience have kinds of their own.
    void Fields(FieldVisitor& v) {
        v.Int("LifesCount", LifesCount, FieldKind::PositiveCount);
        v.Int("InventorySize", InventorySize, FieldKind::PositiveCount);
        v.Int("ShopTimer", ShopTimer, FieldKind::Timer);
        v.Int("AbilityTimer", AbilityTimer, FieldKind::Timer);
        v.Int("ExpAmountByTower", ExpAmountByTower, FieldKind::Experience);
    }
};

// Distances are lengths along an enemy path, speeds path length per second, durations seconds of
// game time.
struct FightSystemSettingsSO {
    float DelayToStartFight = 3.0f;
    float SplineStartPoint = 14.0f;
    float OffsetBetweenEnemies = 1.4f;
    float OffsetForFirstEnemy = 0.5f;
    float DefaultEnemySpeed = 0.5f;
    // Speed times duration gives a length: with the defaults, 1.0 for 0.5 seconds covers 0.5 of
    // path, whereas DefaultEnemySpeed covers 0.25 in the same time.
    float StepForwardEnemySpeed = 1.0f;
    float StepForwardDuration = 0.5f;
    // Fields visits each value by itself and compares none of them, so whoever tunes the data has
    // to keep the other speeds in proportion to this one.
    float MaximumEnemySpeed = 4.0f;
    float ChangeEnemySpeedDelta = 0.1f;
    float ShowEnemyUIDuration = 0.5f;
    float IgnoreRotationDuration = 0.5f;
    float DelayToStopEnemiesOnDefeatRoyalTower = 0.2f;
    // Counted from the same moment, the defaults put this 0.3 seconds after
    // DelayToStopEnemiesOnDefeatRoyalTower; keep the two in that order when changing either.
    float DelayToFinishWaveOnDefeatRoyalTower = 0.5f;
    float DelayToHideEnemy = 0.5f;

    // Lengths, speeds and durations all share the kind FightSetting, so a change to what that kind
    // accepts affects this whole record.
    void Fields(FieldVisitor& v) {
        v.Float("DelayToStartFight", DelayToStartFight, FieldKind::FightSetting);
        v.Float("SplineStartPoint", SplineStartPoint, FieldKind::FightSetting);
        v.Float("OffsetBetweenEnemies", OffsetBetweenEnemies, FieldKind::FightSetting);
        v.Float("OffsetForFirstEnemy", OffsetForFirstEnemy, FieldKind::FightSetting);
        v.Float("DefaultEnemySpeed", DefaultEnemySpeed, FieldKind::FightSetting);
        v.Float("StepForwardEnemySpeed", StepForwardEnemySpeed, FieldKind::FightSetting);
        v.Float("StepForwardDuration", StepForwardDuration, FieldKind::FightSetting);
        v.Float("MaximumEnemySpeed", MaximumEnemySpeed, FieldKind::FightSetting);
        v.Float("ChangeEnemySpeedDelta", ChangeEnemySpeedDelta, FieldKind::FightSetting);
        v.Float("ShowEnemyUIDuration", ShowEnemyUIDuration, FieldKind::FightSetting);
        v.Float("IgnoreRotationDuration", IgnoreRotationDuration, FieldKind::FightSetting);
        v.Float("DelayToStopEnemiesOnDefeatRoyalTower", DelayToStopEnemiesOnDefeatRoyalTower,
                FieldKind::FightSetting);
        v.Float("DelayToFinishWaveOnDefeatRoyalTower", DelayToFinishWaveOnDefeatRoyalTower,
                FieldKind::FightSetting);
        v.Float("DelayToHideEnemy", DelayToHideEnemy, FieldKind::FightSetting);
    }
};

struct DragNDropSettings {
    float OffsetOnDragByYPercent = 0.1f;
    // This default is more than 40,000 times DistanceToClosestUISlot, so a value tuned for one of
    // the two distances is no guide for the other.
    float DistanceToClosestLevelSlot = 300.0f;
    float DistanceToClosestUISlot = 0.007f;
    float ClosestUISlotScale = 1.15f;
    float ClosestLevelSlotScale = 1.25f;
    float ScaleDuration = 0.2f;
    // Unlike the two slot scales above, which exceed 1, this default is far below 1; do not
    // exchange values between them.
    float TouchScale = 0.1f;
    float TouchScaleDuration = 0.4f;
    float FollowDragSpeed = 0.1f;
    float DelayToStartDrag = 0.1f;
    float SetupTowerSlotDuration = 0.4f;
    float SetupTowerOffsetY = 0.35f;
    float DelayToHideItem = 0.15f;

    // Every member is NonNegative, including the offsets, so unlike in CharacterSettingsSO a
    // direction cannot be reversed here by a minus sign. Zero remains possible for durations and
    // speeds.
    void Fields(FieldVisitor& v) {
        v.Float("OffsetOnDragByYPercent", OffsetOnDragByYPercent, FieldKind::NonNegative);
        v.Float("DistanceToClosestLevelSlot", DistanceToClosestLevelSlot, FieldKind::NonNegative);
        v.Float("DistanceToClosestUISlot", DistanceToClosestUISlot, FieldKind::NonNegative);
        v.Float("ClosestUISlotScale", ClosestUISlotScale, FieldKind::NonNegative);
        v.Float("ClosestLevelSlotScale", ClosestLevelSlotScale, FieldKind::NonNegative);
        v.Float("ScaleDuration", ScaleDuration, FieldKind::NonNegative);
        v.Float("TouchScale", TouchScale, FieldKind::NonNegative);
        v.Float("TouchScaleDuration", TouchScaleDuration, FieldKind::NonNegative);
        v.Float("FollowDragSpeed", FollowDragSpeed, FieldKind::NonNegative);
        v.Float("DelayToStartDrag", DelayToStartDrag, FieldKind::NonNegative);
        v.Float("SetupTowerSlotDuration", SetupTowerSlotDuration, FieldKind::NonNegative);
        v.Float("SetupTowerOffsetY", SetupTowerOffsetY, FieldKind::NonNegative);
        v.Float("DelayToHideItem", DelayToHideItem, FieldKind::NonNegative);
    }
};

// Offsets and angles may be negative; durations may not.
struct CharacterSettingsSO {
    float SpawnSpriteFadeInDuration = 0.5f;
    float SpawnSpriteFadeInValue = -0.1f;
    float HitEffectOnValue = 0.9f;
    float HitEffectAppearDuration = 0.1f;
    float HitEffectDisappearDuration = 0.1f;
    float HitEffectOffDelay = 0.1f;
    // Zero is the default and NonNegative admits it, so code that divides by the cycle length has
    // to handle zero first.
    float IdleSpriteAnimCycleDuration = 0.0f;
    float IdleSpriteAnimMoveDistance = 0.0f;
    float StunAnimCycleDuration = 0.7f;
    float StunAnimRotateAngleLeftRight = 15.0f;
    float StunAnimEndDuration = 0.5f;
    float ImpulseMoveDuration = 0.5f;
    Easing ImpulseMoveEasing = Easing::InOutSine;

    // The kind is chosen member by member: durations and the delay are NonNegative, while the
    // fade-in value, the hit effect value, the move distance and the rotation angle are Signed.
    // SpawnSpriteFadeInValue needs this, as its default is already -0.1.
    void Fields(FieldVisitor& v) {
        v.Float("SpawnSpriteFadeInDuration", SpawnSpriteFadeInDuration, FieldKind::NonNegative);
        v.Float("SpawnSpriteFadeInValue", SpawnSpriteFadeInValue, FieldKind::Signed);
        v.Float("HitEffectOnValue", HitEffectOnValue, FieldKind::Signed);
        v.Float("HitEffectAppearDuration", HitEffectAppearDuration, FieldKind::NonNegative);
        v.Float("HitEffectDisappearDuration", HitEffectDisappearDuration, FieldKind::NonNegative);
        v.Float("HitEffectOffDelay", HitEffectOffDelay, FieldKind::NonNegative);
        v.Float("IdleSpriteAnimCycleDuration", IdleSpriteAnimCycleDuration, FieldKind::NonNegative);
        v.Float("IdleSpriteAnimMoveDistance", IdleSpriteAnimMoveDistance, FieldKind::Signed);
        v.Float("StunAnimCycleDuration", StunAnimCycleDuration, FieldKind::NonNegative);
        v.Float("StunAnimRotateAngleLeftRight", StunAnimRotateAngleLeftRight, FieldKind::Signed);
        v.Float("StunAnimEndDuration", StunAnimEndDuration, FieldKind::NonNegative);
        v.Float("ImpulseMoveDuration", ImpulseMoveDuration, FieldKind::NonNegative);
        // Being optional, the curve may be left out of the data, and InOutSine then stands.
        v.Enum("ImpulseMoveEasing", ImpulseMoveEasing, Need::Optional);
    }
};

} // namespace Game
