#pragma once
// GameModeTimerSystem: times the two decision phases of a round, the shop and the hero-upgrade
// phase, on real time (the battle's time scale does not stretch them), and reports the time left each
// frame and when it has run out. During the battle tutorial the phases are untimed. At most one
// countdown runs: starting a phase cancels the previous one.
//
// One per battle, owned by the battle; the referenced scheduler, clocks, settings, saved state and
// events must outlive it. It listens to its events only while active.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
#include "engine/Time.h"
#include "game/config/BattleEnums.h"

namespace Game {

struct GlobalGameSettingsSO;
struct SaveData;

struct GameModeTimerEvents {
    // The shop screen opened.
    Engine::Listenable<> ShopOnOpen;
    // The hero-upgrade screen was shown.
    Engine::Listenable<> HeroCanvasOnShow;
    // LevelManager.OnStartWave.
    Engine::Listenable<> LevelManagerOnStartWave;
};

class GameModeTimerSystem {
public:
    GameModeTimerSystem(Engine::Scheduler& scheduler, const GlobalGameSettingsSO& gameSettings,
                        const SaveData& save, GameModeTimerEvents events);
    GameModeTimerSystem(const GameModeTimerSystem&) = delete;
    GameModeTimerSystem& operator=(const GameModeTimerSystem&) = delete;

    // (phase, fraction of its time left); raised once per frame while a countdown runs.
    Engine::Event<GameModeTypes, float> OnUpdateTimer;
    // The phase's time ran out; raised once per countdown.
    Engine::Event<GameModeTypes> OnPassTimer;

    void OnOpenShop();
    void OnOpenHeroCanvas();
    void OnStartWave();
    void ClearCoroutine();

    // Deactivating drops the subscriptions and stops the countdown.
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    GameModeTypes CurrentType() const { return _currentType; }
    float CurrentTimer() const { return _currentTimer; }
    float TotalTimer() const { return _totalTimer; }
    bool IsCountdownRunning() const { return _isCountdownRunning; }

private:
    void StartPhase(GameModeTypes type, int seconds);
    // One frame of the countdown; false once the time has passed (the pass is raised then).
    bool StepCountdown();

    Engine::Scheduler& _scheduler;
    const Engine::Time& _time;
    const GlobalGameSettingsSO& _gameSettings;
    const SaveData& _save;
    GameModeTimerEvents _events;
    GameModeTypes _currentType = GameModeTypes::Shop;
    float _currentTimer = 0.0f;
    float _totalTimer = 0.0f;
    bool _isCountdownRunning = false;
    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _timerCoroutine;
};

} // namespace Game
