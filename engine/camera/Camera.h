#pragma once
// Camera: a perspective (or orthographic) view of the world onto the logical layout. Screen points
// are layout units with the origin at the bottom-left and y up; their z is the depth in front of the
// camera in world units. The headless screen models and the renderer both project through it, so a
// finger and a drawn slot always agree. Owned by the camera rig (or by a test).
#include "engine/Geometry.h"
#include "engine/Math.h"

namespace Engine {

class Camera {
public:
    Pose WorldPose;
    float FieldOfView = 60.0f; // vertical, degrees
    bool Orthographic = false;
    float OrthographicSize = 5.0f; // half the view height in world units
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    Vec2 ScreenSize{1080.0f, 1920.0f};

    float Aspect() const { return ScreenSize.Y > 0.0f ? ScreenSize.X / ScreenSize.Y : 1.0f; }

    // (0..1, 0..1) across the view, z the depth.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

} // namespace Engine
