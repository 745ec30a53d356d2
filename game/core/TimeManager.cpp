/*
 * Changes the clock's scale and the fixed step so that freezes, direct changes and eased effects
 * do not overwrite each other. An effect is a coroutine that moves the scale step by step, with a
 * completion closure holding the values to put back. Freezing, resetting, setting a scale or
 * starting another effect first cuts a running one short through that closure. A scale of exactly
 * 0 means frozen; no separate flag exists.
 */
#include "game/core/TimeManager.h"

#include "game/core/App.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Game::Core {

void TimeManager::SingletonAwake() {
    _app = &App::Of(*this);
    // The defaults are whatever the application holds now, so this must run before anything else
    // changes them.
    _defaultTimeScale = _app->Time.TimeScale();
    _defaultFixedDeltaTime = _app->FixedDeltaTime;
    _lastTimeScale = _defaultTimeScale;
    Object().DontDestroyOnLoad();
}

void TimeManager::Start() {
    if (_awakeDestroyObj)
        return;
    GetWorld().GetScheduler().Start(_tick, RealSecondTick());
}

Engine::Task TimeManager::RealSecondTick() {
    for (;;) {
        // Real time keeps the tick going while the scale is 0.
        co_await Engine::Wait(1.0f, Engine::Clock::Real);
        OnRealSecondTick.Raise();
    }
}

float TimeManager::Scale() const {
    return _app->Time.TimeScale();
}
void TimeManager::ApplyScale(float scale) {
    _app->Time.SetTimeScale(scale);
}
float& TimeManager::FixedStep() {
    return _app->FixedDeltaTime;
}

void TimeManager::SendFreezeChangeEvent(bool isFreezed) {
    _timeEventData.IsFreezed = isFreezed;
    _app->Events.ChangeTimeFreeze(_timeEventData);
}

// Ends the coroutine, then runs the closure that restores the old scale and calls the caller back.
// Flag and closure are cleared first, so a callback that starts a new effect finds nothing to cut
// and keeps its own closure.
void TimeManager::CutEffectShort() {
    if (!_effectRunning)
        return;
    _effect.End();
    _effectRunning = false;
    _effectEnd = nullptr;
    auto complete = std::move(_onTimeMotionEffectComplete);
    _onTimeMotionEffectComplete = nullptr;
    if (complete)
        complete();
}

void TimeManager::FreezeTime() {
    if (Scale() == 0.0f)
        return;
    // Cutting before saving matters: if a ramp from 1 stands at 0.6, the cut restores 1, and
    // unfreezing later returns to 1.
    CutEffectShort();
    _lastTimeScale = Scale();
    ApplyScale(0.0f);
    SendFreezeChangeEvent(true);
}

void TimeManager::UnfreezeTime(bool useDefault) {
    if (Scale() != 0.0f)
        return;
    if (useDefault) {
        ResetTimeToDefault();
        return;
    }
    ApplyScale(_lastTimeScale);
    SendFreezeChangeEvent(false);
}

void TimeManager::ResetTimeToDefault() {
    const float before = Scale();
    _lastTimeScale = before;
    CutEffectShort();
    ApplyScale(_defaultTimeScale);
    FixedStep() = _defaultFixedDeltaTime;
    if (before == 0.0f)
        SendFreezeChangeEvent(false);
}

void TimeManager::SetTimeScale(float scale) {
    // Going to 0 takes the freeze path, which saves the old scale and sends the event.
    if (scale == 0.0f && Scale() > 0.0f) {
        FreezeTime();
        return;
    }
    CutEffectShort();
    const float before = Scale();
    _lastTimeScale = before;
    ApplyScale(scale);
    if (scale > 0.0f && before == 0.0f)
        SendFreezeChangeEvent(false);
}

void TimeManager::DoSlowMotion(TimeMotionEffectData data, std::function<void()> onEndCallback) {
    StartEffect(std::move(data), std::move(onEndCallback), true);
}

void TimeManager::DoSpeedUpMotion(TimeMotionEffectData data, std::function<void()> onEndCallback) {
    StartEffect(std::move(data), std::move(onEndCallback), false);
}

void TimeManager::StopTimeMotionEffect() {
    CutEffectShort();
}

void TimeManager::StartEffect(TimeMotionEffectData data, std::function<void()> onEnd, bool touchFixedStep) {
    // While frozen the request is dropped whole, and onEnd is not called.
    if (Scale() == 0.0f)
        return;
    CutEffectShort();
    _timeMotionData = data;
    const float s0 = Scale();
    const float f0 = FixedStep();
    // Copied before the closure takes onEnd by move. A held effect calls this copy, because the
    // closure would also restore the old scale.
    _effectEnd = onEnd;
    _onTimeMotionEffectComplete = [this, s0, f0, touchFixedStep, onEnd = std::move(onEnd)] {
        ApplyScale(s0);
        if (touchFixedStep)
            FixedStep() = f0;
        if (onEnd)
            onEnd();
    };
    _effectRunning = true;
    GetWorld().GetScheduler().Start(_effect, Effect(std::move(data), touchFixedStep));
}

// Ramps to data.Scale, holds, and ramps back, in real time so that the scale does not stretch its
// own ramps. With a step of 0.02 and TimeIn 0.5, t grows by 0.04 a pass. From scale 1 to 0.2, a =
// 0.5 gives 1 + 0.5 * (0.2 - 1) = 0.6, and a fixed step of 0.02 becomes 0.012.
Engine::Task TimeManager::Effect(TimeMotionEffectData data, bool touchFixedStep) {
    const float s0 = Scale();
    const float f0 = FixedStep();
    const float step = _defaultFixedDeltaTime;
    const auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float t = 0.0f;
    do {
        const float a = clamp01(data.CurveIn(t));
        ApplyScale(s0 + a * (data.Scale - s0));
        if (touchFixedStep)
            FixedStep() = f0 + a * (f0 * data.Scale - f0);
        co_await Engine::Wait(step, Engine::Clock::Real);
        t += data.TimeIn > 0.0f ? step / data.TimeIn : 1.0f;
    } while (t < 1.0f);
    // The loop ends without applying t = 1, so the exact peak is set here.
    ApplyScale(data.Scale);
    const float f = data.Scale * f0;
    if (touchFixedStep)
        FixedStep() = f;
    if (data.Duration < 0.0f) {
        // Held until another time operation: the end callback runs now and nothing is put back.
        auto end = std::move(_effectEnd);
        _effectEnd = nullptr;
        _onTimeMotionEffectComplete = nullptr;
        _effectRunning = false;
        if (end)
            end();
        co_return;
    }
    co_await Engine::Wait(data.Duration, Engine::Clock::Real);
    t = 0.0f;
    do {
        const float a = clamp01(data.CurveOut(t));
        ApplyScale(data.Scale + a * (s0 - data.Scale));
        if (touchFixedStep)
            FixedStep() = f + a * (f0 - f);
        co_await Engine::Wait(step, Engine::Clock::Real);
        t += data.TimeOut > 0.0f ? step / data.TimeOut : 1.0f;
    } while (t < 1.0f);
    _effectRunning = false;
    _effectEnd = nullptr;
    auto complete = std::move(_onTimeMotionEffectComplete);
    _onTimeMotionEffectComplete = nullptr;
    if (complete)
        complete();
}

RoutineHandle TimeManager::RunTimerInt(float forSeconds, bool unscaled, TickCallback tickCallback) {
    return RunTimerInt(_timers, forSeconds, unscaled, std::move(tickCallback));
}

RoutineHandle TimeManager::RunTimerInt(Engine::Lifetime& owner, float forSeconds, bool unscaled,
                                       TickCallback tickCallback) {
    RoutineHandle handle = RoutineHandle::Make();
    GetWorld().GetScheduler().Start(owner, Countdown(forSeconds, unscaled, std::move(tickCallback), handle));
    return handle;
}

// For 2.5 seconds, frames use up the 0.5, then tick gets 2, 1 and 0, one second apart. The handle
// is checked after each wait, so a stopped countdown makes no further tick.
Engine::Task TimeManager::Countdown(float forSeconds, bool unscaled, TickCallback tick,
                                    RoutineHandle handle) {
    const Engine::Clock clock = unscaled ? Engine::Clock::Real : Engine::Clock::Game;
    const Engine::Time& time = GetWorld().GetTime();
    float whole = std::floor(forSeconds);
    float rest = forSeconds - whole;
    while (rest > 0.0f) {
        co_await Engine::NextFrame();
        if (handle.IsStopped())
            co_return;
        rest -= time.Delta(clock);
    }
    tick(whole);
    while (whole > 0.0f) {
        co_await Engine::Wait(1.0f, clock);
        if (handle.IsStopped())
            co_return;
        whole -= 1.0f;
        tick(whole);
    }
}

void TimeManager::StopTimer(RoutineHandle& handle) {
    if (handle)
        handle.Stop();
    handle.Clear();
}

std::string TimeManager::FormatTime00x00(int seconds) {
    char buf[32];
    // From 3600 up the fields are hours and minutes: 3725 gives 01:02, and so does 62.
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 3600, (seconds % 3600) / 60);
    else if (seconds < 60)
        std::snprintf(buf, sizeof buf, "00:%02d", seconds);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string TimeManager::FormatTimeHours(int seconds) {
    // Hours run past a full day: 89999 gives 24h 59m, and 90000 is the first to switch, to 1d 1h.
    if (seconds > 89999)
        return std::to_string(seconds / 86400) + "d " + std::to_string((seconds % 86400) / 3600) + "h";
    return std::to_string(seconds / 3600) + "h " + std::to_string((seconds % 3600) / 60) + "m";
}

DateTime TimeManager::UnixTimeStampMillisecondsToUTCDateTime(double milliseconds) {
    // The cast drops the fraction before scaling: 1500.7 becomes 1500000 microseconds.
    return DateTime::FromUnixMicroseconds(static_cast<std::int64_t>(milliseconds) * 1000, DateTimeKind::Utc);
}

DateTime TimeManager::UnixTimeStampSecondsToUTCDateTime(double seconds) {
    return DateTime::FromUnixMicroseconds(static_cast<std::int64_t>(seconds) * 1000000, DateTimeKind::Utc);
}

} // namespace Game::Core
