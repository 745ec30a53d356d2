/*
 * Moves a referenced vector around its resting place while a shake runs. Starting a shake records
 * the resting place and clears the timers; LateUpdate then picks the phase from the timers, works
 * out the strength and writes rest plus a noise offset, so offsets do not add up over frames.
 * Ending the shake writes the resting place back, so changes made to the vector by others
 * meanwhile are lost.
 */
#include "engine/camera/ObjectShake.h"

#include "engine/Math.h"
#include "engine/camera/Noise.h"

namespace Engine {

ObjectShake::ObjectShake(const Time& time, Random& random, Vec3& shaken)
    : _time(time), _random(random), _shaken(shaken) {}

void ObjectShake::DoShake(float shakeAmount, float frequency, float attackTime, float decayTime,
                          float releaseTime, bool timeDependent, bool overrideCurrent, int seed) {
    if ((_running && !overrideCurrent) || _ignoreShake)
        return;
    // A shake that overrides a running one starts from the resting place, not from a shaken one.
    const Vec3 rest = _running ? _originalPos : _shaken;
    // Without this an overriding shake would go on from the timers of the old one.
    ResetValues();
    _originalPos = rest;
    _shakeTimeIn = attackTime;
    _shakeTimeDecay = decayTime;
    _shakeTimeOut = releaseTime;
    _shakeAmount = shakeAmount;
    _frequency = frequency;
    _timeDependent = timeDependent;
    // A given seed is kept as well, so the same seed shakes the same way.
    _seed = seed < 0 ? _random.Value() * 10.0f : static_cast<float>(seed);
    _running = true;
}

void ObjectShake::DoFastShake(float shakeAmount, float frequency, float decayTime, bool overrideCurrent,
                              bool timeDependent) {
    DoShake(shakeAmount, frequency, 0.2f, decayTime, 0.3f, timeDependent, overrideCurrent, -1);
}

void ObjectShake::StopShake() {
    if (!_running)
        return;
    _running = false;
    _shaken = _originalPos;
}

// Marks attack and hold as finished, so the next LateUpdate goes on with the release; a release
// already under way keeps its timer.
void ObjectShake::StopShakeWithReleaseTime() {
    if (!_running)
        return;
    _timerIn = _shakeTimeIn;
    _timerDecay = _shakeTimeDecay;
    _currentShakeAmount = _shakeAmount;
}

void ObjectShake::SetShakeInOutCurves(Curve in, Curve out) {
    if (in)
        _shakeInCurve = std::move(in);
    if (out)
        _shakeOutCurve = std::move(out);
}

// On a running shake this restarts the envelope at the attack; the resting place and the running
// flag stay.
void ObjectShake::ResetValues() {
    _currentShakeAmount = 0;
    _timerIn = 0;
    _timerDecay = 0;
    _timerOut = 0;
}

void ObjectShake::SetIgnoreShake(bool ignore) {
    if (ignore && _running)
        StopShake();
    _ignoreShake = ignore;
}

void ObjectShake::LateUpdate() {
    if (!_running)
        return;
    const float dt = _timeDependent ? _time.DeltaTime() : _time.UnscaledDeltaTime();
    // The strict test skips a phase of length 0, so the division is never by zero. With an attack
    // of 0.2 s, frames of 0.1 s and a linear curve, the first frame gives 0; the second would give
    // half, but it completes the attack and so uses the full amount.
    if (_timerIn < _shakeTimeIn) {
        _currentShakeAmount = _shakeAmount * Clamp01(_shakeInCurve(_timerIn / _shakeTimeIn));
        _timerIn += dt;
        if (_timerIn >= _shakeTimeIn)
            _currentShakeAmount = _shakeAmount;
    } else if (_timerDecay < _shakeTimeDecay) {
        _currentShakeAmount = _shakeAmount;
        _timerDecay += dt;
    } else if (_timerOut < _shakeTimeOut) {
        _currentShakeAmount = _shakeAmount * (1.0f - Clamp01(_shakeOutCurve(_timerOut / _shakeTimeOut)));
        _timerOut += dt;
        if (_timerOut >= _shakeTimeOut) {
            StopShake();
            return;
        }
    } else {
        StopShake();
        return;
    }
    // The axes read the noise one unit apart, so they move differently. Each value is mapped from
    // 0..1 to -1..1: 0.75 becomes 0.5.
    const float t = static_cast<float>(_time.GameTime()) * _frequency;
    Vec3 n;
    n.X = 2.0f * PerlinNoise(_seed + 0.0f, t) - 1.0f;
    n.Y = 2.0f * PerlinNoise(_seed + 1.0f, t) - 1.0f;
    n.Z = 2.0f * PerlinNoise(_seed + 2.0f, t) - 1.0f;
    _shaken = _originalPos + n * (dt * _currentShakeAmount);
}

} // namespace Engine
