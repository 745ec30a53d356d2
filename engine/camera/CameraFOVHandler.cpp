/*
 * Writes a camera's field of view or orthographic size, either at once, along one tween, or out
 * and back. The change, add, reset and bounce methods only pick the value, target and easing and
 * hand them to Instant, Smooth or Bounce. Init must come first: without a camera, reads give 0 and
 * writes are dropped. Both values share the one handle _running, so starting a change of the size
 * also ends a running change of the field of view.
 */
#include "engine/camera/CameraFOVHandler.h"

namespace Engine {

void CameraFOVHandler::Init(Camera& camera) {
    _camera = &camera;
    _initFOV = camera.FieldOfView;
    _initOrthographicSize = camera.OrthographicSize;
}

float CameraFOVHandler::Get(Value v) const {
    if (!_camera)
        return 0.0f;
    return v == Value::Fov ? _camera->FieldOfView : _camera->OrthographicSize;
}

void CameraFOVHandler::Set(Value v, float x) {
    if (!_camera)
        return;
    (v == Value::Fov ? _camera->FieldOfView : _camera->OrthographicSize) = x;
}

// Stops a change of the orthographic size as well, since the handle is shared.
void CameraFOVHandler::StopChangeFOV() {
    _running.Kill();
}

void CameraFOVHandler::Instant(Value v, float target) {
    // A change still running would overwrite the value on its next frame.
    _running.Kill();
    Set(v, target);
}

void CameraFOVHandler::Smooth(Value v, float target, float time, Curve curve) {
    if (!_camera)
        return;
    // The running change is ended with Complete here, where Instant and Bounce use Kill, and this
    // happens before the new tween is made.
    _running.Complete();
    if (time <= 0.0f) {
        Set(v, target);
        return;
    }
    // The callbacks hold this, so the tween is tied to _lifetime.
    Tween t = _tweens.To(
        _lifetime, [this, v] { return Get(v); }, [this, v](float x) { Set(v, x); }, target, time);
    // An empty curve falls back to ChangeCurve. The last write sets the exact target, even if the
    // curve does not end at 1.
    t.SetCurve(curve ? std::move(curve) : ChangeCurve).OnComplete([this, v, target] { Set(v, target); });
    _running = t;
}

void CameraFOVHandler::Bounce(Value v, float delta, float in, float out, const Curve* whole, Ease easeIn,
                              Ease easeOut, float endTarget) {
    if (!_camera)
        return;
    _running.Kill();
    // Read after the Kill, so a bounce that interrupts another change starts from wherever that
    // one had got to.
    const float start = Get(v);
    const float peak = start + delta;
    const float end = endTarget >= 0.0f ? endTarget : start;
    in = std::max(in, 0.0f);
    out = std::max(out, 0.0f);
    if (whole) {
        // One ease over the whole out-and-back timeline.
        const float total = in + out;
        // Copied because the pointer may be to a local of the caller, while the tween keeps its
        // curve for later frames.
        Curve curve = *whole;
        Tween t = _tweens.FromTo(
            _lifetime, 0.0f, 1.0f,
            [this, v, start, peak, end, in, out, total](float p) {
                // The curve bends the timeline as a whole, not each leg. From 60 by 10 with in 0.2
                // and out 0.3, p = 0.2 gives tau 0.1 and 65 on the way out; p = 0.7 gives tau 0.35
                // and 65 on the way back. A leg of no length jumps to its end instead of dividing
                // by zero.
                const float tau = p * total;
                if (tau < in)
                    Set(v, start + (peak - start) * (in > 0.0f ? tau / in : 1.0f));
                else
                    Set(v, peak + (end - peak) * (out > 0.0f ? (tau - in) / out : 1.0f));
            },
            total);
        t.SetCurve(std::move(curve)).OnComplete([this, v, end] { Set(v, end); });
        _running = t;
        return;
    }
    Sequence s = _tweens.CreateSequence(_lifetime);
    Tween legIn = _tweens.To(
        _lifetime, [this, v] { return Get(v); }, [this, v](float x) { Set(v, x); }, peak, in);
    legIn.SetEase(easeIn);
    Tween legOut = _tweens.To(
        _lifetime, [this, v] { return Get(v); }, [this, v](float x) { Set(v, x); }, end, out);
    legOut.SetEase(easeOut);
    // The end value is written by the sequence, thus after both legs.
    s.Append(legIn).Append(legOut).OnComplete([this, v, end] { Set(v, end); });
    _running = s;
}

void CameraFOVHandler::ChangeFOV(float target) {
    Instant(Value::Fov, target);
}
void CameraFOVHandler::ChangeFOV(float target, float changeTime, Curve curve) {
    Smooth(Value::Fov, target, changeTime, std::move(curve));
}
void CameraFOVHandler::ChangeFOV(float target, float changeTime, Ease ease) {
    Smooth(Value::Fov, target, changeTime, Curves::FromEase(ease));
}
void CameraFOVHandler::AddFOV(float value) {
    Instant(Value::Fov, Get(Value::Fov) + value);
}
// The sum is formed before Smooth ends a running change, so it builds on the current value: at 65,
// on the way from 60 to 70, adding 5 aims at 70.
void CameraFOVHandler::AddFOV(float value, float changeTime, Curve curve) {
    Smooth(Value::Fov, Get(Value::Fov) + value, changeTime, std::move(curve));
}
void CameraFOVHandler::AddFOV(float value, float changeTime, Ease ease) {
    Smooth(Value::Fov, Get(Value::Fov) + value, changeTime, Curves::FromEase(ease));
}
// Returns to the value Init recorded, not to the one before the latest change.
void CameraFOVHandler::ResetFOV() {
    Instant(Value::Fov, _initFOV);
}
void CameraFOVHandler::ResetFOV(float duration, Curve curve) {
    Smooth(Value::Fov, _initFOV, duration, std::move(curve));
}
void CameraFOVHandler::DoFOVBounce(float bounceDelta, float durationIn, float durationOut, float endTarget) {
    // Passing a curve selects the single-timeline form of Bounce, which ignores the two eases.
    Curve whole = ChangeCurve;
    Bounce(Value::Fov, bounceDelta, durationIn, durationOut, &whole, Ease::Linear, Ease::Linear, endTarget);
}
void CameraFOVHandler::DoFOVBounce(float bounceDelta, float durationIn, float durationOut, Ease easeIn,
                                   Ease easeOut, float endTarget) {
    // Without a curve, Bounce builds two legs with an ease each.
    Bounce(Value::Fov, bounceDelta, durationIn, durationOut, nullptr, easeIn, easeOut, endTarget);
}

// The size is written whether or not the camera is orthographic, but the projection reads it only
// when it is.
void CameraFOVHandler::ChangeOrthographicSize(float target) {
    Instant(Value::Ortho, target);
}
void CameraFOVHandler::ChangeOrthographicSize(float target, float changeTime, Curve curve) {
    Smooth(Value::Ortho, target, changeTime, std::move(curve));
}
void CameraFOVHandler::ChangeOrthographicSize(float target, float changeTime, Ease ease) {
    Smooth(Value::Ortho, target, changeTime, Curves::FromEase(ease));
}
void CameraFOVHandler::AddOrthographicSize(float value) {
    Instant(Value::Ortho, Get(Value::Ortho) + value);
}
void CameraFOVHandler::AddOrthographicSize(float value, float changeTime, Curve curve) {
    Smooth(Value::Ortho, Get(Value::Ortho) + value, changeTime, std::move(curve));
}
void CameraFOVHandler::AddOrthographicSize(float value, float changeTime, Ease ease) {
    Smooth(Value::Ortho, Get(Value::Ortho) + value, changeTime, Curves::FromEase(ease));
}
void CameraFOVHandler::ResetOrthographicSize() {
    Instant(Value::Ortho, _initOrthographicSize);
}
void CameraFOVHandler::ResetOrthographicSize(float duration, Curve curve) {
    Smooth(Value::Ortho, _initOrthographicSize, duration, std::move(curve));
}
void CameraFOVHandler::DoOrthographicSizeBounce(float bounceDelta, float durationIn, float durationOut,
                                                float endTarget) {
    Curve whole = ChangeCurve;
    Bounce(Value::Ortho, bounceDelta, durationIn, durationOut, &whole, Ease::Linear, Ease::Linear, endTarget);
}
void CameraFOVHandler::DoOrthographicSizeBounce(float bounceDelta, float durationIn, float durationOut,
                                                Ease easeIn, Ease easeOut, float endTarget) {
    Bounce(Value::Ortho, bounceDelta, durationIn, durationOut, nullptr, easeIn, easeOut, endTarget);
}

} // namespace Engine
