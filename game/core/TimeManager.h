#pragma once
// TimeManager: the owner of the game's time scale and fixed step for the whole run. It freezes and
// unfreezes time for pauses and modal screens, restores the defaults, runs slow-motion and speed-up
// effects, ticks once per real second, runs whole-second countdowns and formats durations. A
// kept-alive MonoSingleton of the application; the scale it sets is the application clock's.
//
// It also keeps the battle speed: how many battle frames the battle scene runs per frame of its own
// during a fight. Unlike a time scale it leaves every battle frame as it is at normal speed,
// so a sped-up fight is the same fight, only sooner.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/scene/Singleton.h"
#include "engine/tween/Ease.h"
#include "game/core/GlobalEventsManager.h"
#include "game/core/RoutineHandle.h"
#include "game/meta/DateTime.h"

#include <functional>
#include <string>

namespace Game::Core {

class App;

struct TimeMotionEffectData {
    float Scale = 0.2f;
    float TimeIn = 0.5f;
    // Negative: hold the peak until another time operation changes the scale.
    float Duration = 0.5f;
    float TimeOut = 0.5f;
    Engine::Curve CurveIn = Engine::Curves::Linear();
    Engine::Curve CurveOut = Engine::Curves::Linear();
};

class TimeManager : public Engine::MonoSingleton<TimeManager> {
public:
    static constexpr const char* TypeName = "Game.Core.TimeManager";
    using TickCallback = std::function<void(float)>;

    Engine::Event<> OnRealSecondTick;

    static bool IsExist(const Engine::World& world) { return world.CachedInstance<TimeManager>() != nullptr; }
    float DefaultTimeScale() const { return _defaultTimeScale; }
    float DefaultFixedDeltaTime() const { return _defaultFixedDeltaTime; }
    float LastTimeScale() const { return _lastTimeScale; }

    void FreezeTime();
    void UnfreezeTime(bool useDefault);
    void ResetTimeToDefault();
    void SetTimeScale(float scale);
    void SendFreezeChangeEvent(bool isFreezed);

    int BattleSpeed() const { return _battleSpeed; }
    // Below 1 counts as 1.
    void SetBattleSpeed(int framesPerFrame) { _battleSpeed = framesPerFrame < 1 ? 1 : framesPerFrame; }

    void DoSlowMotion(TimeMotionEffectData data, std::function<void()> onEndCallback = {});
    void DoSpeedUpMotion(TimeMotionEffectData data, std::function<void()> onEndCallback = {});
    void StopTimeMotionEffect();
    bool IsEffectRunning() const { return _effectRunning; }

    // Waits the fraction of forSeconds, calls tick with the whole seconds left, then ticks once per
    // second (real or scaled) down to 0.
    RoutineHandle RunTimerInt(float forSeconds, bool unscaled, TickCallback tickCallback);
    RoutineHandle RunTimerInt(Engine::Lifetime& owner, float forSeconds, bool unscaled,
                              TickCallback tickCallback);
    static void StopTimer(RoutineHandle& handle);

    static std::string FormatTime00x00(int seconds);
    static std::string FormatTimeHours(int seconds);
    static DateTime UnixTimeStampMillisecondsToUTCDateTime(double milliseconds);
    static DateTime UnixTimeStampSecondsToUTCDateTime(double seconds);

protected:
    void SingletonAwake() override;
    void Start() override;

private:
    float Scale() const;
    void ApplyScale(float scale);
    float& FixedStep();
    void CutEffectShort();
    void StartEffect(TimeMotionEffectData data, std::function<void()> onEnd, bool touchFixedStep);
    Engine::Task Effect(TimeMotionEffectData data, bool touchFixedStep);
    Engine::Task RealSecondTick();
    Engine::Task Countdown(float forSeconds, bool unscaled, TickCallback tick, RoutineHandle handle);

    App* _app = nullptr;
    float _lastTimeScale = 1.0f;
    float _defaultTimeScale = 1.0f;
    float _defaultFixedDeltaTime = 0.02f;
    int _battleSpeed = 1;
    TimeEvent _timeEventData;
    TimeMotionEffectData _timeMotionData;
    std::function<void()> _onTimeMotionEffectComplete;
    std::function<void()> _effectEnd;
    bool _effectRunning = false;
    Engine::Lifetime _effect;
    Engine::Lifetime _timers;
    Engine::Lifetime _tick;
};

} // namespace Game::Core
