/*
 * Places a camera by composing two poses: a holder that moves through the world after a target,
 * and a local pose that points of view set. LateUpdate eases the holder towards _followTarget,
 * updates the shake and lets SyncCamera write the product to the camera. Timed changes run as
 * coroutines: one animates the local pose, one moves the holder to a new target, one visits queued
 * focus points and returns. The last two empty _followTarget while they drive the holder, so that
 * LateUpdate does not pull against them, and hand a target back at the end.
 */
#include "engine/camera/CameraFollower.h"

#include <cstring>
#include <optional>

namespace Engine {

namespace {
// Progress summed from float frame times falls a hair short of 1 after the whole duration.
constexpr float ProgressTolerance = 1e-5f;

// An empty curve means the caller chose none.
Curve Or(Curve given, const Curve& fallback) {
    return given ? std::move(given) : fallback;
}
} // namespace

CameraFollower::CameraFollower(FrameDriver& frames, TweenRunner& tweens, Random& random, const Logger& log,
                               CameraRigSettings settings)
    : CopyFollowTargetRotation(settings.CopyFollowTargetRotation),
      FollowPositionLerp(settings.FollowPositionLerp), FollowRotationLerp(settings.FollowRotationLerp),
      _frames(frames), _scheduler(frames.GetScheduler()), _time(frames.GetTime()), _log(log),
      _povs(std::move(settings.CameraPOV_s)), _holder(settings.HolderStart),
      _shake(frames.GetTime(), random, _cameraLocal.Position), _fov(tweens),
      _defaultFollowPositionLerp(settings.FollowPositionLerp),
      _defaultFollowRotationLerp(settings.FollowRotationLerp) {
    _camera.NearClip = settings.NearClip;
    _camera.FarClip = settings.FarClip;
    _camera.ScreenSize = settings.ScreenSize;
    _emptyPointFrom = _holder;
    // Must precede the first ChangePov, which sets the field of view through this handler. The
    // value kept for a reset is therefore the one from before any point of view.
    _fov.Init(_camera);
    if (!_povs.empty())
        ChangePov(0, 0.0f);
    SyncCamera();
    _lateUpdate = frames.OnLateUpdate.Subscribe([this] { LateUpdate(); });
}

void CameraFollower::SyncCamera() {
    // A Pose is three position floats and four rotation floats; with no padding between them,
    // comparing bytes compares just the values.
    static_assert(sizeof(Pose) == 7 * sizeof(float), "compared byte by byte");
    // Most frames nothing moved; compared to the bit, so a skipped placing is the very same one.
    const auto same = [](const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; };
    // The camera's own pose is compared too, so a pose written to it from elsewhere is replaced at
    // the next call.
    if (_synced && same(_holder, _syncedHolder) && same(_cameraLocal, _syncedLocal) &&
        same(_camera.WorldPose, _syncedWorld))
        return;
    // With an unrotated holder at (0, 0, 10) and a local position of (0, 5, -8), the camera stands
    // at (0, 5, 2).
    _camera.WorldPose.Position = _holder.Position + _holder.Rotation * _cameraLocal.Position;
    _camera.WorldPose.Rotation = (_holder.Rotation * _cameraLocal.Rotation).Normalized();
    _syncedHolder = _holder;
    _syncedLocal = _cameraLocal;
    _syncedWorld = _camera.WorldPose;
    _synced = true;
}

void CameraFollower::LateUpdate() {
    if (_followTarget) {
        const Pose target = _followTarget();
        const float dt = _time.DeltaTime();
        // Covers a share of the remaining gap: a lerp of 5 and a frame of 0.02 s close a tenth of
        // it. The clamp keeps a long frame from overshooting the target.
        _holder.Position =
            _holder.Position + (target.Position - _holder.Position) * Clamp01(FollowPositionLerp * dt);
        if (CopyFollowTargetRotation)
            _holder.Rotation = Slerp(_holder.Rotation, target.Rotation, FollowRotationLerp * dt);
    }
    _shake.LateUpdate();
    SyncCamera();
}

// Points of view.

int CameraFollower::GetPOV_Index(const std::string& name) const {
    // With duplicate names the first one wins.
    for (std::size_t i = 0; i < _povs.size(); ++i)
        if (_povs[i].Name == name)
            return static_cast<int>(i);
    _log.Error("Didnt find POV with name " + name +
               ". Return 0 index = " + (_povs.empty() ? std::string() : _povs[0].Name) + ".");
    return 0;
}

CameraFollower& CameraFollower::ChangePov(int povIndex, float time, Curve positionCurve,
                                          Curve rotationCurve) {
    if (povIndex < 0 || static_cast<std::size_t>(povIndex) >= _povs.size()) {
        // The message counts from 1, so index 3 is reported as number 4.
        _log.Error("POV number " + std::to_string(povIndex + 1) + " doesn't exist");
        return *this;
    }
    return ChangePov(_povs[static_cast<std::size_t>(povIndex)], time, std::move(positionCurve),
                     std::move(rotationCurve));
}

CameraFollower& CameraFollower::ChangePov(const std::string& povName, float time, Curve positionCurve,
                                          Curve rotationCurve) {
    // An unknown name is logged and leads to the first point of view. An empty list gives index 0
    // as well, hence the check before indexing.
    const int index = GetPOV_Index(povName);
    if (_povs.empty())
        return *this;
    return ChangePov(_povs[static_cast<std::size_t>(index)], time, std::move(positionCurve),
                     std::move(rotationCurve));
}

void CameraFollower::StopPovChange() {
    if (!_povChanging)
        return;
    // The interrupted routine never reaches its own ending, so its state is cleared here. The
    // waiting callback is dropped without being called, and OnPOVChangeEnd is not raised.
    _povRoutine.End();
    _povChanging = false;
    _onPOV_Changed = {};
    _shake.SetIgnoreShake(false);
}

CameraFollower& CameraFollower::ChangePov(const CameraPOVData& pov, float time, Curve positionCurve,
                                          Curve rotationCurve) {
    // Points of view are told apart by name alone. Asking for the active one does nothing, even
    // while the camera is still on its way there, and raises no events.
    if (_hasActivePov && _activePOV.Name == pov.Name)
        return *this;
    const CameraPOVData target = pov; // pov may be the active record itself
    _activePOV = target;
    _hasActivePov = true;
    OnPOVChangeStart.Raise();
    // A change still running would keep moving the camera towards the old POV.
    StopPovChange();
    // A negative time also counts as immediate; FocusRoutine can pass one for very short moves.
    if (time <= 0.0f) {
        _cameraLocal.Position = target.CameraLocalPosition;
        _cameraLocal.Rotation = target.CameraLocalRotation;
        _fov.ChangeFOV(target.FOV);
        SyncCamera();
        OnPOVChangeEnd.Raise();
        return *this;
    }
    // Shake stays ignored until PovRoutine finishes or StopPovChange ends it.
    _shake.SetIgnoreShake(true);
    _fov.ChangeFOV(target.FOV, time);
    // Set before returning, so a callback chained onto this call waits for the end instead of
    // running at once.
    _povChanging = true;
    _scheduler.Start(_povRoutine,
                     PovRoutine(target, time, Or(std::move(positionCurve), ChangePOV_PositionCurve),
                                Or(std::move(rotationCurve), ChangePOV_RotationCurve)));
    return *this;
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first wait.
Task CameraFollower::PovRoutine(CameraPOVData pov, float time, Curve positionCurve, Curve rotationCurve) {
    const Pose start = _cameraLocal;
    float t = 0.0f;
    while (t + ProgressTolerance < 1.0f) {
        co_await NextFrame();
        t += _time.DeltaTime() / time;
        // The position weight is clamped, so a curve that exceeds 1 does not carry the position
        // past its goal. The rotation weight is passed to Slerp unclamped.
        _cameraLocal.Position = start.Position + (pov.CameraLocalPosition - start.Position) *
                                                     Clamp01(positionCurve(std::min(t, 1.0f)));
        _cameraLocal.Rotation =
            Slerp(start.Rotation, pov.CameraLocalRotation, rotationCurve(std::min(t, 1.0f)));
    }
    // Lands exactly on the goal, whatever value the curves end at.
    _cameraLocal.Position = pov.CameraLocalPosition;
    _cameraLocal.Rotation = pov.CameraLocalRotation;
    _shake.SetIgnoreShake(false);
    _povChanging = false;
    SyncCamera();
    // The callback is moved out and the member emptied before the call, so a callback registered
    // from inside it is not wiped afterwards.
    auto callback = std::move(_onPOV_Changed);
    _onPOV_Changed = {};
    if (callback)
        callback();
    OnPOVChangeEnd.Raise();
}

CameraFollower& CameraFollower::SetOnPOV_ChangedCallback(std::function<void()> callback) {
    // Nothing is running after an immediate change or a request for the active point of view, so
    // the callback runs now. Otherwise it replaces the one waiting.
    if (!_povChanging) {
        if (callback)
            callback();
        return *this;
    }
    _onPOV_Changed = std::move(callback);
    return *this;
}

CameraFollower& CameraFollower::AppendOnPOV_ChangedCallback(std::function<void()> callback) {
    if (!_povChanging) {
        if (callback)
            callback();
        return *this;
    }
    if (!callback)
        return *this;
    if (!_onPOV_Changed) {
        _onPOV_Changed = std::move(callback);
    } else {
        // The earlier callback is moved into the new one before the assignment, so callbacks run
        // in the order they were appended.
        _onPOV_Changed = [first = std::move(_onPOV_Changed), second = std::move(callback)] {
            first();
            second();
        };
    }
    return *this;
}

// Targets.

void CameraFollower::StopTargetChange() {
    if (!_targetChanging)
        return;
    // The holder stays where the move left it, and the waiting callback is dropped uncalled.
    _targetRoutine.End();
    _targetChanging = false;
    _onChangeFollowTarget_Finished = {};
}

void CameraFollower::SetFollowTarget(PoseSource target) {
    StopTargetChange();
    // During a focus the routine owns the holder, so the new target is stored as the one to return
    // to.
    if (_isFocusing)
        _lastFollowTarget = std::move(target);
    else
        _followTarget = std::move(target);
}

CameraFollower& CameraFollower::ChangeTarget(PoseSource newTarget, float changeTime, float changeDelay) {
    // Without a change time the target is set at once and the delay is ignored.
    if (changeTime <= 0.0f) {
        SetFollowTarget(std::move(newTarget));
        return *this;
    }
    StopTargetChange();
    _targetChanging = true;
    _scheduler.Start(_targetRoutine, TargetRoutine(std::move(newTarget), changeTime, changeDelay));
    return *this;
}

Task CameraFollower::TargetRoutine(PoseSource target, float time, float delay) {
    // A target still being followed keeps its hold during the delay; it is let go only when the
    // move begins.
    if (delay > 0.0f)
        co_await Wait(delay, Clock::Game);
    _emptyPointFrom = _holder;
    const Pose from = _emptyPointFrom;
    _followTarget = {};
    float t = 0.0f;
    while (t + ProgressTolerance < 1.0f) {
        co_await NextFrame();
        t += _time.DeltaTime() / time;
        // The target is read again on each frame, so the move bends towards one that is itself
        // moving. An empty target leaves the goal at the starting pose.
        const Pose goal = target ? target() : from;
        const Vec3 p = from.Position + (goal.Position - from.Position) * Clamp01(t);
        // The lerp setting is a plain weight here, not scaled by frame time as in LateUpdate: 1 or
        // more puts the holder right on p, 0.25 covers a quarter of the gap per frame.
        _holder.Position = _holder.Position + (p - _holder.Position) * Clamp01(FollowPositionLerp);
        if (CopyFollowTargetRotation)
            _holder.Rotation =
                Slerp(_holder.Rotation, Slerp(from.Rotation, goal.Rotation, t), FollowRotationLerp);
    }
    const Pose goal = target ? target() : from;
    _holder.Position = _holder.Position + (goal.Position - _holder.Position) * Clamp01(FollowPositionLerp);
    if (CopyFollowTargetRotation)
        _holder.Rotation = Slerp(_holder.Rotation, goal.Rotation, FollowRotationLerp);
    SyncCamera();
    _targetChanging = false;
    auto callback = std::move(_onChangeFollowTarget_Finished);
    _onChangeFollowTarget_Finished = {};
    if (callback)
        callback();
    // If a focus is under way, the target waits for its return leg; otherwise LateUpdate follows
    // it from now on.
    if (_isFocusing)
        _lastFollowTarget = std::move(target);
    else
        _followTarget = std::move(target);
}

CameraFollower& CameraFollower::AppendOnChangeTarget_FinishedCallback(std::function<void()> callback) {
    // Works like AppendOnPOV_ChangedCallback: runs at once when no change is under way, otherwise
    // joins the queue in order.
    if (!_targetChanging) {
        if (callback)
            callback();
        return *this;
    }
    if (!callback)
        return *this;
    if (!_onChangeFollowTarget_Finished) {
        _onChangeFollowTarget_Finished = std::move(callback);
    } else {
        _onChangeFollowTarget_Finished = [first = std::move(_onChangeFollowTarget_Finished),
                                          second = std::move(callback)] {
            first();
            second();
        };
    }
    return *this;
}

// Focus points.

void CameraFollower::AddFocusPoint(PoseSource point, float focusTime) {
    CameraFocusPoint fp;
    fp.Point = std::move(point);
    fp.OnReachedPointFocusDuration = focusTime;
    AddFocusPoint(std::move(fp));
}

void CameraFollower::AddFocusPoint(CameraFocusPoint point) {
    _focusPoints.push_back(std::move(point));
    // The running routine takes the new point from the queue itself.
    if (_isFocusing)
        return;
    _lastFollowTarget = _followTarget;
    _followTarget = {};
    // Describes the way back: the old target and point of view, with the defaults of
    // CameraFocusPoint for the rest, including the duration of the return.
    _focusBeforeCoroutineStarted = CameraFocusPoint{};
    _focusBeforeCoroutineStarted.Point = _lastFollowTarget;
    _focusBeforeCoroutineStarted.POV_Name = _hasActivePov ? _activePOV.Name : std::string();
    // Set before the routine starts, because that begins by raising OnFocusStart; a handler that
    // adds a point there only queues it.
    _isFocusing = true;
    _scheduler.Start(_focusRoutine, FocusRoutine());
}

Task CameraFollower::MoveHolder(PoseSource point, bool copyRotation, Quat rotationIfNotCopied,
                                float duration) {
    _emptyPointFrom = _holder;
    const Pose from = _emptyPointFrom;
    float t = 0.0f;
    const auto goalOf = [&](const Pose& p) { return copyRotation ? p.Rotation : rotationIfNotCopied; };
    // A duration of zero or less skips the loop and places the holder without waiting a frame.
    if (duration > 0.0f) {
        while (t + ProgressTolerance < 1.0f) {
            co_await NextFrame();
            t += _time.DeltaTime() / duration;
            const float w = Clamp01(FocusPointMoveCurve(std::min(t, 1.0f)));
            const Pose p = point ? point() : from;
            // The weight applies twice, to the path and to the step towards it. From 0 to 10, a
            // first frame with w = 0.5 aims at 5 and moves to 2.5; at w = 1 the holder is on the
            // goal.
            _holder.Position = _holder.Position +
                               ((from.Position + (p.Position - from.Position) * w) - _holder.Position) * w;
            _holder.Rotation = Slerp(_holder.Rotation, Slerp(from.Rotation, goalOf(p), w), w);
        }
    }
    const Pose p = point ? point() : from;
    _holder.Position = p.Position;
    _holder.Rotation = goalOf(p);
    SyncCamera();
}

Task CameraFollower::FocusRoutine() {
    while (true) {
        // Raised again for each round, so a point added during the return gives a second start
        // before the one finish.
        OnFocusStart.Raise();
        const Quat remembered = _holder.Rotation;
        while (!_focusPoints.empty()) {
            // Copied, since the entry is popped while the copy is still needed for the wait.
            const CameraFocusPoint fp = _focusPoints.front();
            // The view change gets one frame less than the move: 0.5 s with a frame of 0.02 s
            // gives 0.48 s. A move no longer than a frame makes it immediate.
            if (!fp.POV_Name.empty())
                ChangePov(fp.POV_Name, fp.MoveDuration - _frames.FrameDelta());
            co_await MoveHolder(fp.Point, fp.CopyPointRotation, _holder.Rotation, fp.MoveDuration);
            OnFocused.Raise(fp);
            _focusPoints.pop_front();
            co_await Wait(fp.OnReachedPointFocusDuration, Clock::Game);
        }
        // With no target to return to, the holder stays at the last point and the earlier point of
        // view is not restored.
        if (!_lastFollowTarget) {
            _isFocusing = false;
            OnFocusFinished.Raise();
            co_return;
        }
        const CameraFocusPoint back = _focusBeforeCoroutineStarted;
        if (!back.POV_Name.empty() && (!_hasActivePov || _activePOV.Name != back.POV_Name))
            ChangePov(back.POV_Name, back.MoveDuration - _frames.FrameDelta());
        co_await MoveHolder(_lastFollowTarget, CopyFollowTargetRotation, remembered, back.MoveDuration);
        // Points queued during the return start another round; the target to return to is kept.
        if (!_focusPoints.empty())
            continue;
        // Following is restored before the event, so its handlers find the focus over and the
        // target back in place.
        _isFocusing = false;
        _followTarget = std::move(_lastFollowTarget);
        _lastFollowTarget = {};
        OnFocusFinished.Raise();
        co_return;
    }
}

} // namespace Engine
