#pragma once
// SkillsSystem: the player's five active skills in one battle. It keeps the state of each skill,
// opens and closes a skill as the towers that provide it announce it, runs the reload on game time
// while a wave is fought, fires a skill from its button and announces every use to the towers of
// both rows. Each skill acts through the towers of its TargetTowerType on the player's row: it
// strengthens towers permanently or strikes the enemies of the player's path. The bot has no skills.
//
// One per battle, owned by the battle. The skill records, board, fight system and the events it is
// wired to must outlive it. Construction fills the state in the order of the records and activates
// it; it listens only while active, and the reload loop belongs to it.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
#include "game/battle/BattleContext.h"
#include "game/battle/skills/SkillData.h"
#include "game/config/BattleEnums.h"

#include <vector>

namespace Game {

class FightSystem;
class LevelTowersHolder;
class Tower;
struct SkillSettingsSO;
struct TowerRosterEvents;

// The open and lost events of one class of skill tower.
struct SkillTowerEvents {
    Engine::Event<SkillTypes>& OnOpenSkill;
    Engine::Event<SkillTypes>& OnLostSkill;
};

struct SkillsSystemLinks {
    // The battle's skill records, each of its derived record type.
    std::vector<const SkillSettingsSO*> Skills;
    const LevelTowersHolder& Board;
    const FightSystem& Fight;
    Engine::Listenable<> LevelManagerOnStartWave;
    Engine::Listenable<bool> LevelManagerOnFinishWave;
    // The level's end; after it no wave is fought, so the reload stops.
    Engine::Listenable<GameOverType> LevelManagerOnLevelFinished;
    // One entry per class of skill tower.
    std::vector<SkillTowerEvents> SkillTowers;
};

// The open/lost pairs of the five classes of skill tower.
std::vector<SkillTowerEvents> SkillTowerEventsOf(TowerRosterEvents& roster);

// One skill of the battle with its state.
struct SkillState {
    const SkillSettingsSO* Config;
    SkillData Data;
};
// The skills in the order of their records.
using SkillsMap = std::vector<SkillState>;

class SkillsSystem {
public:
    SkillsSystem(const BattleContext& context, SkillsSystemLinks links);
    ~SkillsSystem();
    SkillsSystem(const SkillsSystem&) = delete;
    SkillsSystem& operator=(const SkillsSystem&) = delete;

    // The skill states as they stand: on every open, loss, wave start and end, and on each frame of a
    // wave that changed them (a reload ticking, a fire); the skill buttons redraw.
    Engine::Event<const SkillsMap&> OnUpdateSkillsState;
    // A skill was fired: the battle's event every active tower listens to.
    Engine::Event<SkillTypes>& OnUseSkill;
    // A target's blast is shown (presentation only; a Dynamite tower also counts it itself).
    Engine::Event<Tower&> OnPlayExplosionFx;
    // A skill is about to act (OnUseSkill follows its effects); observers tell its effects apart.
    Engine::Event<const SkillSettingsSO&> OnBeforeUseSkill;

    void OnStartWave();
    void OnFinishWave(bool status);
    void ResetCooldowns();
    void OpenSkill(SkillTypes type);
    void LostSkill(SkillTypes type);
    // What a skill button does: every skill of the config's type starts its full reload and is
    // fired. Whether the button may be pressed is the button's check (IsReady), not this one's.
    void OnSkillButtonClick(const SkillSettingsSO& config);
    // Fires by type; false when the battle has no skill of that type.
    bool OnSkillButtonClick(SkillTypes type);
    // Runs the skill's effect, then announces the use.
    void UseSkill(const SkillSettingsSO& skill);

    void GrowingHeadSkill(const SkillSettingsSO& skill);
    void PrayerSkill(const SkillSettingsSO& skill);
    void Blessing(const SkillSettingsSO& skill);
    void PoisonCloud(const SkillSettingsSO& skill);
    void Explosion(const SkillSettingsSO& skill);

    void SetActive(bool active);
    bool IsActive() const { return _isActive; }
    bool IsReloadLoopRunning() const { return _isReloadRunning; }

    const SkillsMap& Skills() const { return _skillsDictionary; }
    // The first skill of the type, or null.
    const SkillData* GetSkillData(SkillTypes type) const;
    const SkillSettingsSO* GetSkillConfig(SkillTypes type) const;
    bool IsOpen(SkillTypes type) const;
    float CurrentReloadTimer(SkillTypes type) const;
    float TotalReloadTimer(SkillTypes type) const;
    int Towers(SkillTypes type) const;
    bool IsReady(SkillTypes type) const;
    // Whether any skill of the battle could be fired now; kept with every change of the states.
    bool AnyReady() const { return _anyReady; }

private:
    void StepReload(float delta);
    void StopReload();
    void AnnounceState();
    void NoteReadiness();
    // The targets of a skill: the player's towers of its TargetTowerType, in row order.
    std::vector<Tower*> Targets(const SkillSettingsSO& skill) const;

    const BattleContext& _context;
    SkillsSystemLinks _links;
    SkillsMap _skillsDictionary;
    // A fire set a reload that no announcement has shown yet.
    bool _firedSinceAnnounced = false;
    // Some open skill may have a reload left (set by a fire, cleared by a step that finds none).
    bool _reloading = true;
    bool _anyReady = false;
    bool _isActive = false;
    bool _isReloadRunning = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _reloadLifetime;
};

} // namespace Game
