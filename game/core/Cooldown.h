#pragma once
// Cooldown, CooldownUnscaled and ManualTimer: small time-keeping values. The cooldowns measure real
// seconds since the application started on the clock they are given; a fresh one counts from the
// start, so it is elapsed once the application has run longer than its length. A ManualTimer is
// advanced by its owner.
#include "engine/Time.h"

namespace Game::Core {

class Cooldown {
public:
    Cooldown(const Engine::Time& clock, float time) : _clock(&clock), _time(time) {}

    float Time() const { return _time; }
    bool IsElapsed() const { return _time < ElapsedSeconds(); }
    float ElapsedSeconds() const { return Now() - _lastTimeStamp; }
    void Reset() { _lastTimeStamp = Now(); }
    // Elapsed at once, with a 0.1-second margin.
    void CompleteCooldown() { _lastTimeStamp = Now() - _time - 0.1f; }
    void SetCooldown(float time) { _time = time; }

protected:
    float Now() const { return static_cast<float>(_clock->RealTime()); }

    const Engine::Time* _clock;
    float _time;
    float _lastTimeStamp = 0.0f;
};

class CooldownUnscaled : public Cooldown {
public:
    using Cooldown::Cooldown;
    // Counts as if addElapsedTime more seconds had passed.
    void Increment(float addElapsedTime) { _lastTimeStamp -= addElapsedTime; }
};

class ManualTimer {
public:
    explicit ManualTimer(float delay) : _delay(delay) {}
    ManualTimer(float timer, float delay) : _delay(delay), _timer(timer) {}

    bool IsElapsed() const { return _delay < _timer; }
    float Delay() const { return _delay; }
    float Timer() const { return _timer; }
    void SetTimer(float timer) { _timer = timer; }
    void Increment(float seconds) { _timer += seconds; }
    void NullTimer() { _timer = 0.0f; }
    void Complete() { _timer = _delay + 1.0f; }

private:
    float _delay;
    float _timer = 0.0f;
};

} // namespace Game::Core
