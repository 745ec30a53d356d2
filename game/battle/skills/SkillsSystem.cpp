/*
 * Keeps the open state and reload of each active skill and carries out a skill's effect when its
 * button is clicked. Tower events open and close skills, and a click starts the reload and then
 * applies the effect to towers or to the enemies on the player's path. The reload counts down only
 * during a wave, in a frame step that lives as long as _reloadLifetime, and wave and level
 * boundaries set it back to 0. Changes reach the buttons through AnnounceState; a click is the
 * exception, as it only sets a flag that the next frame step announces.
 */
#include "game/battle/skills/SkillsSystem.h"

#include "engine/Numbers.h"
#include "game/battle/BattleEvents.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/battle/fight/FightSystem.h"
#include "game/battle/towers/DynamiteTower.h"
#include "game/battle/towers/TowerRosterEvents.h"
#include "game/config/SkillSettingsSO.h"
#include "game/config/TowerSettingsSO.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Game {

namespace {

// nearest(value * percent / 100), the integer product divided as a float.
int PercentShare(int value, int percent) {
    // The product is taken in 64 bits, so a large value times the percentage does not overflow an
    // int. For example, 37 at 20 percent gives 740, then 7.4, then 7.
    const long long product = static_cast<long long>(value) * percent;
    return Engine::RoundHalfEven(static_cast<float>(product) / 100.0f);
}

} // namespace

std::vector<SkillTowerEvents> SkillTowerEventsOf(TowerRosterEvents& roster) {
    return {{roster.DynamiteTowerOnOpenSkill, roster.DynamiteTowerOnLostSkill},
            {roster.HydraTowerOnOpenSkill, roster.HydraTowerOnLostSkill},
            {roster.MonkTowerOnOpenSkill, roster.MonkTowerOnLostSkill},
            {roster.SnakeTowerOnOpenSkill, roster.SnakeTowerOnLostSkill},
            {roster.StargazerTowerOnOpenSkill, roster.StargazerTowerOnLostSkill}};
}

// Missing records are dropped here, so the rest of the class reads Config without a null check.
// Skills start closed, with their full reload time taken from the record.
SkillsSystem::SkillsSystem(const BattleContext& context, SkillsSystemLinks links)
    : OnUseSkill(context.Events.SkillsSystemOnUseSkill), _context(context), _links(std::move(links)) {
    for (const SkillSettingsSO* skill : _links.Skills) {
        if (skill == nullptr) {
            _context.Log.Error("SkillsSystem: a skill record is missing");
            continue;
        }
        SkillData data;
        data.TotalReloadTimer = static_cast<float>(skill->ReloadCooldown);
        _skillsDictionary.push_back({skill, data});
    }
    NoteReadiness();
    SetActive(true);
}

// The handlers and the frame step capture this, so both are cut off before the members are
// destroyed.
SkillsSystem::~SkillsSystem() {
    _subscriptions.Clear();
    _reloadLifetime.End();
}

// Asking for the state it already has does nothing, which keeps the handlers from being subscribed
// twice. Deactivating stops the countdown but leaves the timers at their present values and
// announces nothing.
void SkillsSystem::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        StopReload();
        return;
    }
    _subscriptions.Add(_links.LevelManagerOnStartWave.Subscribe([this] { OnStartWave(); }));
    _subscriptions.Add(
        _links.LevelManagerOnFinishWave.Subscribe([this](bool status) { OnFinishWave(status); }));
    // LevelManager raises OnFinishWave only when the level goes on, so the end of the last wave
    // has to be handled here in the same way.
    _subscriptions.Add(_links.LevelManagerOnLevelFinished.Subscribe([this](GameOverType) {
        StopReload();
        ResetCooldowns();
        AnnounceState();
    }));
    for (const SkillTowerEvents& tower : _links.SkillTowers) {
        _subscriptions.Add(tower.OnOpenSkill.Subscribe([this](SkillTypes type) { OpenSkill(type); }));
        _subscriptions.Add(tower.OnLostSkill.Subscribe([this](SkillTypes type) { LostSkill(type); }));
    }
}

void SkillsSystem::OnStartWave() {
    ResetCooldowns();
    AnnounceState();
    // A start without a finish in between restarts the one loop rather than running two.
    StopReload();
    _isReloadRunning = true;
    // The first step runs at once, then one per frame, unless that step stopped the reload.
    const std::shared_ptr<bool> reload = _reloadLifetime.Token();
    // This step may announce, and a handler may stop the reload in answer. The token taken before
    // it shows that, and the frame step is then not registered.
    StepReload(_context.Time.DeltaTime());
    if (*reload)
        _context.Scheduler.EveryFrame(_reloadLifetime, [this] { StepReload(_context.Time.DeltaTime()); });
}

void SkillsSystem::OnFinishWave(bool) {
    StopReload();
    ResetCooldowns();
    // The buttons would otherwise show a reload that no longer runs.
    AnnounceState();
}

// Leaves _reloading as it was. If it was still set, the next StepReload makes one pass over the
// skills, finds nothing to count down and clears it.
void SkillsSystem::ResetCooldowns() {
    for (SkillState& skill : _skillsDictionary)
        skill.Data.CurrentReloadTimer = 0.0f;
    NoteReadiness();
}

// Only a closed skill is opened and counted, so a repeated opening changes neither its timer nor
// Towers. A newly opened skill is ready at once.
void SkillsSystem::OpenSkill(SkillTypes type) {
    for (SkillState& skill : _skillsDictionary) {
        if (skill.Config->Type != type || skill.Data.IsOpen)
            continue;
        skill.Data.IsOpen = true;
        skill.Data.CurrentReloadTimer = 0.0f;
        skill.Data.Towers += 1;
    }
    NoteReadiness();
    AnnounceState();
}

// A loss reported for a closed skill is ignored, so Towers does not drop below 0. The reload is
// cleared with the closing, and the skill does not come back half reloaded.
void SkillsSystem::LostSkill(SkillTypes type) {
    for (SkillState& skill : _skillsDictionary) {
        if (skill.Config->Type != type || !skill.Data.IsOpen)
            continue;
        skill.Data.Towers -= 1;
        if (skill.Data.Towers <= 0) {
            skill.Data.IsOpen = false;
            skill.Data.CurrentReloadTimer = 0.0f;
        }
    }
    NoteReadiness();
    AnnounceState();
}

// Neither IsOpen nor the timer is tested here: the caller decides whether the skill may be fired,
// for which IsReady gives the answer.
void SkillsSystem::OnSkillButtonClick(const SkillSettingsSO& config) {
    // Indexes, not references: a use can end the wave, and its handlers may read the map.
    for (std::size_t i = 0; i < _skillsDictionary.size(); ++i) {
        if (_skillsDictionary[i].Config->Type != config.Type)
            continue;
        // The reload is set before the effect runs. If the effect ends the wave, OnFinishWave
        // clears the timers during UseSkill, and setting the reload afterwards would leave the
        // skill reloading with no loop to count it down.
        _skillsDictionary[i].Data.CurrentReloadTimer = _skillsDictionary[i].Data.TotalReloadTimer;
        _reloading = true;
        // Makes the next StepReload announce the new state even when the skill's reload time is 0
        // and no timer would change.
        _firedSinceAnnounced = true;
        NoteReadiness();
        UseSkill(*_skillsDictionary[i].Config);
    }
}

bool SkillsSystem::OnSkillButtonClick(SkillTypes type) {
    const SkillSettingsSO* config = GetSkillConfig(type);
    if (config == nullptr)
        return false;
    OnSkillButtonClick(*config);
    return true;
}

// Both events are raised for each use, also when the effect did nothing because the roll failed,
// no target stood or the record was of the wrong kind.
void SkillsSystem::UseSkill(const SkillSettingsSO& skill) {
    OnBeforeUseSkill.Raise(skill);
    switch (skill.Type) {
    case SkillTypes::GrowingHead:
        GrowingHeadSkill(skill);
        break;
    case SkillTypes::Prayer:
        PrayerSkill(skill);
        break;
    case SkillTypes::Blessing:
        Blessing(skill);
        break;
    case SkillTypes::PoisonCloud:
        PoisonCloud(skill);
        break;
    case SkillTypes::Explosion:
        Explosion(skill);
        break;
    }
    OnUseSkill.Raise(skill.Type);
}

std::vector<Tower*> SkillsSystem::Targets(const SkillSettingsSO& skill) const {
    return _links.Board.GetTowersOfType(skill.TargetTowerType, false);
}

namespace {
// The record of the skill's own settings; a record of the wrong kind is logged and the effect skipped.
template <class T> const T* Settings(const SkillSettingsSO& skill, const Engine::Logger& log) {
    // Type is a plain value, separate from the record's class, so the two can disagree and the
    // class is checked at run time.
    const auto* settings = dynamic_cast<const T*>(&skill);
    if (settings == nullptr)
        log.Error("SkillsSystem: the record of " + std::string(SkillTypesTable.Name(skill.Type)) +
                  " does not carry that skill's settings");
    return settings;
}
} // namespace

void SkillsSystem::GrowingHeadSkill(const SkillSettingsSO& skill) {
    const auto* settings = Settings<GrowingHeadSkillSettingsSO>(skill, _context.Log);
    if (settings == nullptr)
        return;
    // One draw for the whole use, made even when no target stands.
    const int roll = _context.Random.Range(0, 100);
    // With Chance 30, a roll of 29 goes on and a roll of 30 ends the use. The one roll decides for
    // all targets together.
    if (roll >= settings->Chance)
        return;
    for (Tower* tower : Targets(skill)) {
        // The shares are worked out from each tower's own figures at the time of use, so a
        // repeated success builds on whatever those figures have become.
        tower->AddPermanentHP(PercentShare(tower->BaseHealth(), settings->PermanentStatsPercent));
        tower->AddPermanentAttack(PercentShare(tower->Attack(), settings->PermanentStatsPercent));
        tower->UpdateView();
    }
}

void SkillsSystem::PrayerSkill(const SkillSettingsSO& skill) {
    const auto* settings = Settings<PrayerSkillSettingsSO>(skill, _context.Log);
    if (settings == nullptr)
        return;
    const std::vector<Tower*> targets = Targets(skill);
    _context.Log.Debug("Prayer : " + std::to_string(targets.size()) + " monks");
    for (Tower* target : targets) {
        const std::vector<Tower*> right = _links.Board.GetAllTowersOnSide(*target, true, false);
        _context.Log.Debug("For " + target->Config().Name + " found " + std::to_string(right.size()) +
                           " towers from right");
        for (Tower* tower : right) {
            // Scaled by the receiving tower's level, not the target's: with 5 per level, a tower
            // whose Level() is 2 gains 5 * 3 = 15. A tower found for two targets gains it twice.
            tower->AddPermanentHP(
                Engine::SaturatingMul(settings->PermanentHPToRightTowersPerLevel, tower->Level() + 1));
            tower->UpdateView();
        }
    }
}

void SkillsSystem::Blessing(const SkillSettingsSO& skill) {
    const auto* settings = Settings<BlessingSkillSettingsSO>(skill, _context.Log);
    if (settings == nullptr)
        return;
    // Each target strengthens one neighbour, and a target without one gives nothing. A Royal tower
    // gets the same amounts times RoyalTowerCoefficient: 10 health with a coefficient of 3 becomes
    // 30.
    for (Tower* target : Targets(skill)) {
        Tower* left = _links.Board.GetNeighbourOnSide(*target, true, false);
        if (left == nullptr)
            continue;
        if (left->Type() == TowerTypes::RoyalTower) {
            left->AddPermanentHP(
                Engine::SaturatingMul(settings->PermanentHPToLeftTower, settings->RoyalTowerCoefficient));
            left->AddPermanentAttack(
                Engine::SaturatingMul(settings->PermanentAttackToLeftTower, settings->RoyalTowerCoefficient));
        } else {
            left->AddPermanentHP(settings->PermanentHPToLeftTower);
            left->AddPermanentAttack(settings->PermanentAttackToLeftTower);
        }
        left->UpdateView();
    }
}

void SkillsSystem::PoisonCloud(const SkillSettingsSO& skill) {
    const auto* settings = Settings<PoisonCloudSkillSettingsSO>(skill, _context.Log);
    if (settings == nullptr)
        return;
    const std::vector<Tower*> targets = Targets(skill);
    // Only the number of targets matters: each adds the full points to each listed enemy, so 3
    // targets with 4 points put 12 on an enemy that stays listed. The list is copied anew for each
    // target, so a change to it during a pass does not disturb the loop.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::vector<Enemy*> enemies = _links.Fight.PlayerEnemies();
        for (Enemy* enemy : enemies) {
            enemy->AddPoison(settings->PoisonPoints);
            enemy->UpdateView();
        }
    }
}

void SkillsSystem::Explosion(const SkillSettingsSO& skill) {
    if (Settings<ExplosionSkillSettingsSO>(skill, _context.Log) == nullptr)
        return;
    // The list shrinks as enemies die; the blasts go on over the enemies living when the skill fired.
    const std::vector<Enemy*> enemies = _links.Fight.PlayerEnemies();
    // Each target strikes each enemy of the copied list. The pointers hold even for enemies killed
    // on the way, because the fight system keeps a wave's enemies until the next wave starts.
    for (Tower* dynamite : Targets(skill)) {
        // The cast serves only the tower's own effect; a target of another class still raises the
        // event and deals its damage.
        if (auto* shown = dynamic_cast<DynamiteTower*>(dynamite))
            shown->PlayExplodeFx();
        OnPlayExplosionFx.Raise(*dynamite);
        for (Enemy* enemy : enemies) {
            // An enemy an earlier blast killed is still struck, but it does not die a second time.
            const bool wasDead = enemy->BaseHealthLayer() <= 0;
            enemy->TakeDamage(*dynamite);
            enemy->UpdateView();
            if (!wasDead)
                enemy->CheckHealth();
        }
    }
}

void SkillsSystem::StepReload(float delta) {
    // Every other change announces itself; most frames of a wave nothing reloads, and the buttons
    // already show that state.
    // Only a fire starts a reload: while none runs and none was fired, no state changes and the
    // readiness stands as the last change noted it.
    if (!_reloading && !_firedSinceAnnounced)
        return;
    // A fire since the last announcement counts as a change by itself, even if no timer moves in
    // this step.
    bool changed = _firedSinceAnnounced;
    bool anyReady = false;
    bool reloading = false;
    for (SkillState& skill : _skillsDictionary) {
        // A closed skill does not count down. The clamp ends a reload at exactly 0: with 0.01 s
        // left and a step of 0.016 s the timer becomes 0, not a negative rest.
        if (skill.Data.IsOpen && skill.Data.CurrentReloadTimer > 0.0f) {
            skill.Data.CurrentReloadTimer = std::max(0.0f, skill.Data.CurrentReloadTimer - delta);
            changed = true;
        }
        anyReady = anyReady || skill.Data.IsReady();
        reloading = reloading || (skill.Data.IsOpen && skill.Data.CurrentReloadTimer > 0.0f);
    }
    // Stored before the announcement, because a handler may fire a skill and set _reloading again.
    // Writing the results afterwards would erase that and leave the new reload standing still.
    _anyReady = anyReady;
    _reloading = reloading;
    if (changed)
        AnnounceState();
}

void SkillsSystem::NoteReadiness() {
    _anyReady = std::any_of(_skillsDictionary.begin(), _skillsDictionary.end(),
                            [](const SkillState& skill) { return skill.Data.IsReady(); });
}

void SkillsSystem::AnnounceState() {
    // Cleared before the raise, so a skill fired by one of the handlers sets it again and is
    // announced by the next step.
    _firedSinceAnnounced = false;
    OnUpdateSkillsState.Raise(_skillsDictionary);
}

// Stops only the frame step. The timers keep their values, so callers that end a wave or a level
// reset them as well.
void SkillsSystem::StopReload() {
    _reloadLifetime.End();
    _isReloadRunning = false;
}

// Null when no record of that type was given. The list is filled in the constructor alone, so the
// pointer stays good for the life of the system and shows later changes.
const SkillData* SkillsSystem::GetSkillData(SkillTypes type) const {
    for (const SkillState& skill : _skillsDictionary)
        if (skill.Config->Type == type)
            return &skill.Data;
    return nullptr;
}

const SkillSettingsSO* SkillsSystem::GetSkillConfig(SkillTypes type) const {
    for (const SkillState& skill : _skillsDictionary)
        if (skill.Config->Type == type)
            return skill.Config;
    return nullptr;
}

bool SkillsSystem::IsOpen(SkillTypes type) const {
    const SkillData* data = GetSkillData(type);
    return data != nullptr && data->IsOpen;
}

// An unknown type also reads as 0, so a 0 here does not mean that the skill can be fired; IsReady
// checks that it exists and is open too.
float SkillsSystem::CurrentReloadTimer(SkillTypes type) const {
    const SkillData* data = GetSkillData(type);
    return data != nullptr ? data->CurrentReloadTimer : 0.0f;
}

float SkillsSystem::TotalReloadTimer(SkillTypes type) const {
    const SkillData* data = GetSkillData(type);
    return data != nullptr ? data->TotalReloadTimer : 0.0f;
}

int SkillsSystem::Towers(SkillTypes type) const {
    const SkillData* data = GetSkillData(type);
    return data != nullptr ? data->Towers : 0;
}

bool SkillsSystem::IsReady(SkillTypes type) const {
    const SkillData* data = GetSkillData(type);
    return data != nullptr && data->IsReady();
}

} // namespace Game
