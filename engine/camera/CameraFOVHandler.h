#pragma once
// CameraFOVHandler: changes a camera's field of view (or orthographic size) at once or smoothly, and
// bounces it out and back. One running change at a time; it ends with the handler. Owned by the
// camera rig beside its camera; the camera must outlive it.
#include "engine/camera/Camera.h"
#include "engine/tween/Tween.h"

namespace Engine {

class CameraFOVHandler {
public:
    explicit CameraFOVHandler(TweenRunner& tweens) : _tweens(tweens) {}

    // Remembers the camera and its current values as the ones to reset to.
    void Init(Camera& camera);

    Curve ChangeCurve = Curves::Linear();

    float CurrentFOV() const { return _camera ? _camera->FieldOfView : 0.0f; }
    float CurrentOrthographicSize() const { return _camera ? _camera->OrthographicSize : 0.0f; }
    bool IsChanging() const { return _running.IsActive(); }

    void ChangeFOV(float target);
    void ChangeFOV(float target, float changeTime, Curve curve = {});
    void ChangeFOV(float target, float changeTime, Ease ease);
    void AddFOV(float value);
    void AddFOV(float value, float changeTime, Curve curve = {});
    void AddFOV(float value, float changeTime, Ease ease);
    void ResetFOV();
    void ResetFOV(float duration, Curve curve = {});
    // Out by bounceDelta over durationIn, back to endTarget (the starting value when negative).
    void DoFOVBounce(float bounceDelta, float durationIn, float durationOut, float endTarget = -1.0f);
    void DoFOVBounce(float bounceDelta, float durationIn, float durationOut, Ease easeIn, Ease easeOut,
                     float endTarget = -1.0f);

    void ChangeOrthographicSize(float target);
    void ChangeOrthographicSize(float target, float changeTime, Curve curve = {});
    void ChangeOrthographicSize(float target, float changeTime, Ease ease);
    void AddOrthographicSize(float value);
    void AddOrthographicSize(float value, float changeTime, Curve curve = {});
    void AddOrthographicSize(float value, float changeTime, Ease ease);
    void ResetOrthographicSize();
    void ResetOrthographicSize(float duration, Curve curve = {});
    void DoOrthographicSizeBounce(float bounceDelta, float durationIn, float durationOut,
                                  float endTarget = -1.0f);
    void DoOrthographicSizeBounce(float bounceDelta, float durationIn, float durationOut, Ease easeIn,
                                  Ease easeOut, float endTarget = -1.0f);

    void StopChangeFOV();

private:
    enum class Value { Fov, Ortho };
    float Get(Value v) const;
    void Set(Value v, float x);
    void Instant(Value v, float target);
    void Smooth(Value v, float target, float time, Curve curve);
    void Bounce(Value v, float delta, float in, float out, const Curve* whole, Ease easeIn, Ease easeOut,
                float endTarget);

    TweenRunner& _tweens;
    Camera* _camera = nullptr;
    float _initFOV = 60.0f;
    float _initOrthographicSize = 5.0f;
    TweenHandle _running;
    Lifetime _lifetime;
};

} // namespace Engine
