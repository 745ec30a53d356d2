#pragma once
// CameraFollower: the camera rig. A holder follows a target with smoothing; the camera sits inside
// the holder at the local pose of the active point of view (POV) and with its field of view; focus
// points are visited one after another before the holder returns to its target. Owned by the scene
// context (one per scene); it runs its transitions as routines on the frame driver's scheduler and
// follows in the late pass.
#include "engine/Event.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraFOVHandler.h"
#include "engine/camera/ObjectShake.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct CameraPOVData {
    std::string Name;
    Vec3 CameraLocalPosition;
    Quat CameraLocalRotation;
    float FOV = 60.0f;
};

// Where a followed or visited thing stands now; asked every frame. Empty: nothing.
using PoseSource = std::function<Pose()>;

struct CameraFocusPoint {
    PoseSource Point;
    bool CopyPointRotation = false;
    float MoveDuration = 1.0f;
    float OnReachedPointFocusDuration = 0.5f;
    std::string POV_Name; // empty: keep the POV
};

struct CameraRigSettings {
    std::vector<CameraPOVData> CameraPOV_s; // the first is the start POV
    bool CopyFollowTargetRotation = false;
    float FollowPositionLerp = 10.0f;
    float FollowRotationLerp = 10.0f;
    Pose HolderStart;
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    Vec2 ScreenSize{1080.0f, 1920.0f};
};

class CameraFollower {
public:
    CameraFollower(FrameDriver& frames, TweenRunner& tweens, Random& random, const Logger& log,
                   CameraRigSettings settings);
    CameraFollower(const CameraFollower&) = delete;
    CameraFollower& operator=(const CameraFollower&) = delete;

    Event<> OnPOVChangeStart;
    Event<> OnPOVChangeEnd;
    Event<> OnFocusStart;
    Event<const CameraFocusPoint&> OnFocused;
    Event<> OnFocusFinished;

    bool CopyFollowTargetRotation = false;
    float FollowPositionLerp = 10.0f;
    float FollowRotationLerp = 10.0f;
    Curve ChangePOV_PositionCurve = Curves::Linear();
    Curve ChangePOV_RotationCurve = Curves::Linear();
    Curve FocusPointMoveCurve = Curves::EaseInOut();

    // Points of view. The operations answer the follower for chaining.
    CameraFollower& ChangePov(int povIndex, float time = 0.0f, Curve positionCurve = {},
                              Curve rotationCurve = {});
    CameraFollower& ChangePov(const std::string& povName, float time = 0.0f, Curve positionCurve = {},
                              Curve rotationCurve = {});
    CameraFollower& ChangePov(const CameraPOVData& pov, float time = 0.0f, Curve positionCurve = {},
                              Curve rotationCurve = {});
    CameraFollower& SetOnPOV_ChangedCallback(std::function<void()> callback);
    CameraFollower& AppendOnPOV_ChangedCallback(std::function<void()> callback);
    int GetPOV_Index(const std::string& name) const;
    const CameraPOVData* ActivePov() const { return _hasActivePov ? &_activePOV : nullptr; }
    const std::vector<CameraPOVData>& Povs() const { return _povs; }
    bool IsChangingPov() const { return _povChanging; }

    // Targets.
    const PoseSource& FollowTarget() const { return _followTarget; }
    void SetFollowTarget(PoseSource target);
    // A linear move onto the new target over changeTime, after changeDelay.
    CameraFollower& ChangeTarget(PoseSource newTarget, float changeTime, float changeDelay = 0.0f);
    CameraFollower& AppendOnChangeTarget_FinishedCallback(std::function<void()> callback);
    bool IsChangingTarget() const { return _targetChanging; }

    // Focus points.
    void AddFocusPoint(PoseSource point, float focusTime);
    void AddFocusPoint(CameraFocusPoint point);
    bool IsFocusing() const { return _isFocusing; }

    void ResetFollowPositionLerp() { FollowPositionLerp = _defaultFollowPositionLerp; }
    void ResetFollowRotationLerp() { FollowRotationLerp = _defaultFollowRotationLerp; }

    ObjectShake& ShakeEffect() { return _shake; }
    CameraFOVHandler& FOVHandler() { return _fov; }
    Camera& CameraComponent() { return _camera; }
    const Camera& CameraComponent() const { return _camera; }
    Pose& HolderTransform() { return _holder; }
    const Pose& HolderTransform() const { return _holder; }
    // The camera's pose inside the holder.
    Pose& CameraTransform() { return _cameraLocal; }

    // After all other updates: follow, shake, place the camera. Runs from the driver's late pass.
    void LateUpdate();
    // Puts the camera where holder and local pose say (after moving either by hand).
    void SyncCamera();

private:
    Task PovRoutine(CameraPOVData pov, float time, Curve positionCurve, Curve rotationCurve);
    Task TargetRoutine(PoseSource target, float time, float delay);
    Task FocusRoutine();
    Task MoveHolder(PoseSource point, bool copyRotation, Quat rotationIfNotCopied, float duration);
    void StopPovChange();
    void StopTargetChange();

    FrameDriver& _frames;
    Scheduler& _scheduler;
    const Time& _time;
    const Logger& _log;
    std::vector<CameraPOVData> _povs;
    Camera _camera;
    Pose _holder;
    Pose _cameraLocal;
    ObjectShake _shake;
    CameraFOVHandler _fov;

    CameraPOVData _activePOV;
    bool _hasActivePov = false;
    PoseSource _followTarget;
    PoseSource _lastFollowTarget;
    CameraFocusPoint _focusBeforeCoroutineStarted;
    Pose _emptyPointFrom; // where a transition starts from
    std::deque<CameraFocusPoint> _focusPoints;
    bool _isFocusing = false;
    bool _povChanging = false;
    bool _targetChanging = false;
    std::function<void()> _onPOV_Changed;
    std::function<void()> _onChangeFollowTarget_Finished;
    float _defaultFollowPositionLerp;
    float _defaultFollowRotationLerp;

    // What the camera was last placed from and where it went: the same poses give the same camera.
    Pose _syncedHolder;
    Pose _syncedLocal;
    Pose _syncedWorld;
    bool _synced = false;

    Lifetime _povRoutine;
    Lifetime _targetRoutine;
    Lifetime _focusRoutine;
    Subscription _lateUpdate;
};

} // namespace Engine
