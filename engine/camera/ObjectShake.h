#pragma once
// ObjectShake: shakes a local position with an attack-hold-release envelope and smooth noise, then
// puts it back. Its owner (the camera rig, or any object that shakes) calls LateUpdate once per
// frame after the other updates; the shaken position must outlive the shake.
#include "engine/Geometry.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"

namespace Engine {

class ObjectShake {
public:
    ObjectShake(const Time& time, Random& random, Vec3& shaken);

    void DoShake(float shakeAmount, float frequency, float attackTime, float decayTime, float releaseTime,
                 bool timeDependent, bool overrideCurrent, int seed = -1);
    // Attack 0.2 s, release 0.3 s, a new seed.
    void DoFastShake(float shakeAmount, float frequency, float decayTime, bool overrideCurrent,
                     bool timeDependent);
    void StopShake();
    void StopShakeWithReleaseTime();
    // Replaces the curves given (an empty curve keeps the old one).
    void SetShakeInOutCurves(Curve in, Curve out);
    void ResetValues();

    bool IgnoreShake() const { return _ignoreShake; }
    void SetIgnoreShake(bool ignore);
    bool IsShaking() const { return _running; }
    float Seed() const { return _seed; }

    void LateUpdate();

private:
    const Time& _time;
    Random& _random;
    Vec3& _shaken;
    Curve _shakeInCurve = Curves::Linear();
    Curve _shakeOutCurve = Curves::Linear();
    float _shakeAmount = 0, _frequency = 0, _shakeTimeIn = 0, _shakeTimeDecay = 0, _shakeTimeOut = 0;
    bool _timeDependent = true;
    float _seed = 0;
    bool _ignoreShake = false;
    float _currentShakeAmount = 0, _timerIn = 0, _timerDecay = 0, _timerOut = 0;
    Vec3 _originalPos;
    bool _running = false;
};

} // namespace Engine
