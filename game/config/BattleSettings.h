#pragma once
// The global tuning records of a battle: lives, shop size and phase timers; the fight's distances,
// speeds and delays; the drag-and-drop feel; the presentation of towers and enemies. One of each,
// owned by the GameConfig.
#include "game/config/BattleEnums.h"

namespace Game {

struct GlobalGameSettingsSO {
    int LifesCount = 3;
    int InventorySize = 5;    // places in the shop row
    int ShopTimer = 90;       // seconds of the shop phase
    int AbilityTimer = 90;    // seconds of the hero-upgrade phase
    int ExpAmountByTower = 5; // experience one merged card gives
};

// Distances are lengths along an enemy path, speeds path length per second, durations seconds of
// game time.
struct FightSystemSettingsSO {
    float DelayToStartFight = 3.0f;
    float SplineStartPoint = 14.0f;
    float OffsetBetweenEnemies = 1.4f;
    float OffsetForFirstEnemy = 0.5f;
    float DefaultEnemySpeed = 0.5f;
    float StepForwardEnemySpeed = 1.0f;
    float StepForwardDuration = 0.5f;
    float MaximumEnemySpeed = 4.0f;
    float ChangeEnemySpeedDelta = 0.1f;
    float ShowEnemyUIDuration = 0.5f;
    float IgnoreRotationDuration = 0.5f;
    float DelayToStopEnemiesOnDefeatRoyalTower = 0.2f;
    float DelayToFinishWaveOnDefeatRoyalTower = 0.5f;
    float DelayToHideEnemy = 0.5f;
};

struct DragNDropSettings {
    float OffsetOnDragByYPercent = 0.1f;
    float DistanceToClosestLevelSlot = 300.0f;
    float DistanceToClosestUISlot = 0.007f;
    float ClosestUISlotScale = 1.15f;
    float ClosestLevelSlotScale = 1.25f;
    float ScaleDuration = 0.2f;
    float TouchScale = 0.1f;
    float TouchScaleDuration = 0.4f;
    float FollowDragSpeed = 0.1f;
    float DelayToStartDrag = 0.1f;
    float SetupTowerSlotDuration = 0.4f;
    float SetupTowerOffsetY = 0.35f;
    float DelayToHideItem = 0.15f;
};

struct CharacterSettingsSO {
    float SpawnSpriteFadeInDuration = 0.5f;
    float SpawnSpriteFadeInValue = -0.1f;
    float HitEffectOnValue = 0.9f;
    float HitEffectAppearDuration = 0.1f;
    float HitEffectDisappearDuration = 0.1f;
    float HitEffectOffDelay = 0.1f;
    float IdleSpriteAnimCycleDuration = 0.0f;
    float IdleSpriteAnimMoveDistance = 0.0f;
    float StunAnimCycleDuration = 0.7f;
    float StunAnimRotateAngleLeftRight = 15.0f;
    float StunAnimEndDuration = 0.5f;
    float ImpulseMoveDuration = 0.5f;
    Easing ImpulseMoveEasing = Easing::InOutSine;
};

} // namespace Game
