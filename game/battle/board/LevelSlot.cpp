/*
 * Runs one board slot: it accepts cards, creates or upgrades the tower it owns, sells or drops it,
 * and keeps the hit volumes in step with the tower's level and the phase of the wave. Start must
 * run before any highlight, because it records the resting scale that highlights multiply. Board
 * and battle events arrive through subscriptions held while the slot is active. Towers leaving the
 * slot go to the board's bin instead of being destroyed here. Marker and scale are tweens worked
 * out from the clock when read, so nothing has to update them per frame.
 */
#include "game/battle/board/LevelSlot.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/IUpgradeState.h"
#include "game/battle/Tower.h"
#include "game/battle/board/BoardContext.h"
#include "game/config/BattleSettings.h"
#include "game/config/TowerSettingsSO.h"

#include <algorithm>
#include <string>

namespace Game {

// A zero duration jumps straight to Target, which also keeps the division below valid. Fading from
// 0 to 1 over 0.25 s gives 0.4 after 0.1 s.
float SlotTween::ValueAt(double now) const {
    if (Duration <= 0.0f || now >= StartTime + Duration)
        return Target;
    const auto t = static_cast<float>((now - StartTime) / Duration);
    return From + (Target - From) * std::clamp(t, 0.0f, 1.0f);
}

// From has to be taken before the other fields change, since ValueAt reads them. A fade reversed
// at 0.4 thus continues from 0.4 without a jump.
void SlotTween::To(float target, double now, float duration) {
    From = ValueAt(now);
    Target = target;
    StartTime = now;
    Duration = duration;
}

LevelSlot::LevelSlot(BoardContext& board, SlotTypes type, const SlotLayout& layout,
                     Engine::TriggerSpace& space, float showSlotDuration, float hideSlotDuration)
    : LevelSlot(board, type, layout.IsOpenFromStart, layout.Position, {{&space, layout.Collider}},
                showSlotDuration, hideSlotDuration) {}

LevelSlot::LevelSlot(BoardContext& board, SlotTypes type, bool isOpenFromStart, Engine::Vec3 position,
                     const std::vector<std::pair<Engine::TriggerSpace*, VolumeLayout>>& volumes,
                     float showSlotDuration, float hideSlotDuration)
    : Slot(type, isOpenFromStart), _board(board), _position(position), _showSlotDuration(showSlotDuration),
      _hideSlotDuration(hideSlotDuration) {
    for (const auto& [space, layout] : volumes) {
        // Each binding lives on the heap because the space keeps a pointer to its Volume; the
        // address must stay the same while _volumes grows.
        auto binding = std::make_unique<VolumeBinding>();
        binding->Layout = layout;
        binding->Space = space;
        binding->Volume.Owner = this;
        // Volumes start disabled, at the shape for progress 0; they are switched on once a tower
        // stands here.
        binding->Volume.SetEnabled(false);
        binding->Volume.SetCenter(layout.StartCenter);
        binding->Volume.SetHalfLength(layout.StartLength * 0.5f);
        if (space)
            space->AddStatic(&binding->Volume);
        _volumes.push_back(std::move(binding));
    }
}

// The spaces hold plain pointers to the volumes, so these must be taken out before the bindings
// are destroyed.
LevelSlot::~LevelSlot() {
    _subscriptions.Clear();
    for (const auto& binding : _volumes)
        if (binding->Space)
            binding->Space->Remove(&binding->Volume);
}

// Tweens run on the real clock, unlike the wave-finish delay in OnEnable, which counts game time.
double LevelSlot::Now() const {
    return _board.Battle.Time.Now(Engine::Clock::Real);
}

void LevelSlot::Start() {
    Slot::Start();
    SetColliderEnabled(false);
    _defaultScale = _scale.ValueAt(Now());
    if (!_isOpenFromStart)
        Hide();
}

void LevelSlot::Open() {
    _isOpen = true;
    Show();
}

void LevelSlot::Close() {
    _isOpen = false;
}

// A free slot takes any card except a selling one. An occupied slot takes a selling card, or a
// card its tower accepts as an upgrade. When no purse check is set, price does not matter.
bool LevelSlot::IsReadyToSetup(const TowerSettingsSO& config) const {
    if (!_isOpen)
        return false;
    if (_board.CanPay && !_board.CanPay(config.Cost))
        return false;
    const bool isSelling = config.Type == TowerTypes::Selling;
    if ((_isFree || (_tower && _tower->CanBeUpgraded(config))) && !isSelling)
        return true;
    if (!_isFree)
        return isSelling;
    return false;
}

// Same slot rules as for the player, but the price is compared with maxCost instead of the purse;
// a cost equal to maxCost passes.
bool LevelSlot::IsReadyToSetupBot(const TowerSettingsSO& config, int maxCost) const {
    if (!_isOpen)
        return false;
    if (config.Cost.Value > static_cast<float>(maxCost))
        return false;
    const bool isSelling = config.Type == TowerTypes::Selling;
    if ((_isFree || (_tower && _tower->CanBeUpgraded(config))) && !isSelling)
        return true;
    if (!_isFree)
        return isSelling;
    return false;
}

// Answers true only when a tower was placed or upgraded, so a completed sale answers false.
// Openness and price are not checked here; that is the job of the IsReadyToSetup pair.
bool LevelSlot::TryToSetupItem(const Item& item, bool isBotTower) {
    if (item.IsSelling()) {
        SellTower(item);
        return false;
    }
    const BattleContext& battle = _board.Battle;
    if (!_tower) {
        std::unique_ptr<Tower> tower = _board.CreateTower(battle, *item.Config);
        // _isFree is changed only after this check, so a failed creation leaves the slot empty and
        // usable.
        if (!tower) {
            battle.Log.Error("No tower object for the card \"" + item.Config->Name + "\"");
            return false;
        }
        _isFree = false;
        _tower = std::move(tower);
        _tower->SetPosition(_position);
        _tower->SetActive(true);
        _tower->Initialize(item, isBotTower);
    } else {
        _isFree = false;
        // The merged card itself is not passed to the tower: what it gains depends on the side's
        // coefficient and the board settings, not on the card's level.
        const int exp = MergeExp(isBotTower);
        if (isBotTower)
            battle.Log.Debug("Add exp " + std::to_string(exp));
        _tower->Upgrade(exp);
    }
    SetColliderEnabled(true);
    HideClosestHighlight();
    // Comes after Initialize or Upgrade, since both can change the level progress that shapes the
    // volumes.
    UpdateCollider();
    if (!isBotTower)
        _board.Events.LevelSlotOnSetupComplete.Raise(item);
    return true;
}

int LevelSlot::MergeExp(bool isBotTower) const {
    return Engine::MulTrunc(_board.Battle.Upgrades(isBotTower).ExpCoefficient(),
                            _board.GameSettings.ExpAmountByTower);
}

// Blends each volume from its start to its max shape by level progress; an empty slot uses 0. With
// centres 4 to 5, lengths 1 to 2 and progress 0.5, the centre becomes 4.5 and the half length
// 0.75.
void LevelSlot::UpdateCollider() {
    float p = 0.0f;
    if (_tower)
        if (const Item* item = _tower->GetItem())
            p = std::clamp(item->LevelProgress(), 0.0f, 1.0f);
    for (const auto& binding : _volumes) {
        const VolumeLayout& v = binding->Layout;
        binding->Volume.SetCenter(v.StartCenter + (v.MaxCenter - v.StartCenter) * p);
        binding->Volume.SetHalfLength(0.5f * (v.StartLength + (v.MaxLength - v.StartLength) * p));
    }
}

// OnDelete runs while the slot still owns the tower. The event carries the selling card, not the
// sold tower's item, and is raised even if the slot was empty.
void LevelSlot::SellTower(const Item& item) {
    if (_tower) {
        _tower->OnDelete();
        DropTower();
    }
    ++_sellFxCount;
    _board.Events.LevelSlotOnSellItem.Raise(item);
}

// The move leaves _tower null, so Clear does not remove it a second time and just marks the slot
// free.
void LevelSlot::DropTower() {
    _board.Remove(std::move(_tower));
    Clear();
}

void LevelSlot::Clear() {
    // A tower still here is taken off the board with the slot's contents.
    if (_tower)
        _board.Remove(std::move(_tower));
    _tower.reset();
    _isFree = true;
}

void LevelSlot::Hide() {
    _marker.To(0.0f, Now(), _showSlotDuration);
}

void LevelSlot::Show() {
    _marker.To(1.0f, Now(), _showSlotDuration);
}

void LevelSlot::ShowClosestHighlight() {
    if (_isClosestHighlighted)
        return;
    _isClosestHighlighted = true;
    const DragNDropSettings& settings = _board.Battle.ControlSettings;
    // Scales from the recorded default, not the current value, so a highlight that interrupts a
    // shrinking one does not build up size.
    _scale.To(settings.ClosestLevelSlotScale * _defaultScale, Now(), settings.ScaleDuration);
}

void LevelSlot::HideClosestHighlight() {
    if (!_isClosestHighlighted)
        return;
    _isClosestHighlighted = false;
    _scale.To(_defaultScale, Now(), _board.Battle.ControlSettings.ScaleDuration);
}

void LevelSlot::PlayPlacingFX() {
    _isPlacingFxOn = true;
}

void LevelSlot::StopPlacingFX() {
    _isPlacingFxOn = false;
}

void LevelSlot::PlayPlacingUpgradeFX() {
    _isPlacingUpgradeFxOn = true;
}

void LevelSlot::StopPlacingUpgradeFX() {
    _isPlacingUpgradeFxOn = false;
}

// The fight click switched all volumes off; here they come back only for slots with a tower, so
// enemies meet nothing at empty ones.
void LevelSlot::OnStartWave() {
    SetColliderEnabled(_tower != nullptr);
}

void LevelSlot::OnFinishWave(bool status) {
    _isFightMode = false;
    if (_isOpen)
        Show();
    if (!_tower)
        return;
    // A tower that died in the wave is still owned but inactive; it has to be active again before
    // it is reset for the next round. ResetValues precedes UpdateView so that the view shows the
    // refilled values.
    _tower->SetActive(true);
    _tower->OnFinishWave(status);
    _tower->ResetValues();
    _tower->UpdateView();
    _tower->OnStartRound();
    SetColliderEnabled(true);
}

// Every slot hears every tower's death, hence the identity check. The dead tower is kept and
// _isFree stays false, so the slot remains occupied until OnFinishWave brings the tower back.
void LevelSlot::OnTowerDeath(Tower& tower, CombatCharacter*) {
    if (&tower != _tower.get())
        return;
    _tower->SetActive(false);
    SetColliderEnabled(false);
}

// Unlike death, absorption is final: the tower leaves the slot, which becomes free for a new card.
void LevelSlot::OnAbsorptTower(Tower& tower) {
    if (&tower == _tower.get())
        DropTower();
}

// The early return keeps a repeated activation from subscribing the handlers twice.
void LevelSlot::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (active)
        OnEnable();
    else
        OnDisable();
}

void LevelSlot::OnEnable() {
    const BattleContext& battle = _board.Battle;
    const BoardEventSources& sources = _board.Sources;
    _subscriptions.Add(battle.Events.FightButtonOnFightClick.Subscribe([this] {
        _isFightMode = true;
        SetColliderEnabled(false);
        Hide();
    }));
    _subscriptions.Add(sources.LevelManagerOnStartWave.Subscribe([this] { OnStartWave(); }));
    _subscriptions.Add(sources.LevelManagerOnFinishWave.Subscribe([this](bool status) {
        // The delay belongs to _lifetime, not to _subscriptions, so a slot deactivated within the
        // 0.1 s still handles the finished wave.
        _board.Battle.Scheduler.Delay(_lifetime, 0.1f, Engine::Clock::Game,
                                      [this, status] { OnFinishWave(status); });
    }));
    _subscriptions.Add(sources.ShopOnHideHighlight.Subscribe([this] { HideClosestHighlight(); }));
    _subscriptions.Add(battle.Events.TowerOnDeath.Subscribe(
        [this](Tower& tower, CombatCharacter* enemy) { OnTowerDeath(tower, enemy); }));
    _subscriptions.Add(
        sources.SlugTowerOnAbsorptTower.Subscribe([this](Tower& tower) { OnAbsorptTower(tower); }));
}

void LevelSlot::OnDisable() {
    _subscriptions.Clear();
}

void LevelSlot::SetColliderEnabled(bool enabled) {
    for (const auto& binding : _volumes)
        binding->Volume.SetEnabled(enabled);
}

// The first volume speaks for all of them, because SetColliderEnabled switches them together.
bool LevelSlot::IsColliderEnabled() const {
    return !_volumes.empty() && _volumes.front()->Volume.Enabled();
}

// A null space asks for the first volume whatever its space; null is answered when nothing
// matches.
const Engine::TriggerVolume* LevelSlot::Collider(const Engine::TriggerSpace* space) const {
    for (const auto& binding : _volumes)
        if (space == nullptr || binding->Space == space)
            return &binding->Volume;
    return nullptr;
}

float LevelSlot::MarkerAlpha() const {
    return _marker.ValueAt(Now());
}

float LevelSlot::Scale() const {
    return _scale.ValueAt(Now());
}

} // namespace Game
