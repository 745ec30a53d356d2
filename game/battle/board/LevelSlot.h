#pragma once
// LevelSlot: one place on a row of the board. It takes cards (a new tower, a merge of a same-type card
// into the standing tower as experience, a sale with a sell card), owns the tower standing here and
// the hit volume enemies meet on the row's path, hides a tower that died and brings it back 0.1 s
// after the wave's end, and drops a tower that was absorbed. Built and owned by LevelTowersHolder;
// it listens to the fight button, the level's wave start and end, the shop's hide-highlight, tower
// deaths and absorptions only while active.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Trigger.h"
#include "game/battle/ISlotVolume.h"
#include "game/battle/board/BoardLayout.h"
#include "game/battle/board/Slot.h"

#include <memory>
#include <vector>

namespace Game {

class BoardContext;
class CombatCharacter;
class Tower;

// A value eased linearly toward a target over real time, for the slot's marker and highlight.
struct SlotTween {
    float From = 1.0f;
    float Target = 1.0f;
    double StartTime = 0.0;
    float Duration = 0.0f;

    float ValueAt(double now) const;
    void To(float target, double now, float duration);
};

class LevelSlot : public Slot, public ISlotVolume {
public:
    // A row slot with one volume on its row's path.
    LevelSlot(BoardContext& board, SlotTypes type, const SlotLayout& layout, Engine::TriggerSpace& space,
              float showSlotDuration, float hideSlotDuration);
    ~LevelSlot() override;

    bool IsFree() const override { return _isFree; }
    bool IsOpen() const override { return _isOpen; }
    Tower* GetTower() const override { return _tower.get(); }

    void Start() override;
    bool TryToSetupItem(const Item& item, bool isBotTower) override;
    bool IsReadyToSetup(const TowerSettingsSO& config) const override;
    bool IsReadyToSetupBot(const TowerSettingsSO& config, int maxCost) const override;
    // The experience a card merged here gives the standing tower.
    int MergeExp(bool isBotTower) const;
    void Clear() override;
    void Hide() override;
    void Show() override;
    void ShowClosestHighlight() override;
    void HideClosestHighlight() override;

    virtual void Open();
    virtual void Close();
    // The volume's centre and length follow the standing tower's level progress.
    virtual void UpdateCollider();
    virtual void SellTower(const Item& item);
    virtual void PlayPlacingFX();
    virtual void StopPlacingFX();
    virtual void PlayPlacingUpgradeFX();
    virtual void StopPlacingUpgradeFX();
    // The level's wave started: the volume is on exactly when a tower stands here.
    virtual void OnStartWave();
    // The wave return (run 0.1 s after the level's wave end).
    virtual void OnFinishWave(bool status);
    virtual void OnTowerDeath(Tower& tower, CombatCharacter* enemy);
    // A Slug absorbed a tower: if it stands here, it is taken off the board and the slot is free.
    virtual void OnAbsorptTower(Tower& tower);

    // Activation, as the scene enables and disables the slot; runs OnEnable / OnDisable on a change.
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    Engine::Vec3 Position() const { return _position; }
    bool IsFightMode() const { return _isFightMode; }
    bool IsColliderEnabled() const;
    // The volume on the given space (the Royal slot has one per row), or the first one.
    const Engine::TriggerVolume* Collider(const Engine::TriggerSpace* space = nullptr) const;

    // Presentation state a view reads.
    float MarkerAlpha() const;
    float Scale() const;
    float DefaultScale() const { return _defaultScale; }
    bool IsPlacingFxOn() const { return _isPlacingFxOn; }
    bool IsPlacingUpgradeFxOn() const { return _isPlacingUpgradeFxOn; }
    int SellFxCount() const { return _sellFxCount; }

protected:
    struct VolumeBinding {
        VolumeLayout Layout;
        Engine::TriggerSpace* Space = nullptr;
        Engine::TriggerVolume Volume;
    };

    // For slots with several volumes (the Royal slot).
    LevelSlot(BoardContext& board, SlotTypes type, bool isOpenFromStart, Engine::Vec3 position,
              const std::vector<std::pair<Engine::TriggerSpace*, VolumeLayout>>& volumes,
              float showSlotDuration, float hideSlotDuration);

    virtual void OnEnable();
    virtual void OnDisable();

    void SetColliderEnabled(bool enabled);
    // Takes the standing tower off the board (freed on the next frame) and clears the slot.
    void DropTower();
    double Now() const;

    BoardContext& _board;
    Engine::Vec3 _position;
    std::vector<std::unique_ptr<VolumeBinding>> _volumes;
    float _showSlotDuration;
    float _hideSlotDuration;
    std::unique_ptr<Tower> _tower;
    float _defaultScale = 1.0f;
    bool _isFightMode = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;

private:
    bool _isActive = false;
    SlotTween _marker;
    SlotTween _scale;
    bool _isPlacingFxOn = false;
    bool _isPlacingUpgradeFxOn = false;
    int _sellFxCount = 0;
};

} // namespace Game
