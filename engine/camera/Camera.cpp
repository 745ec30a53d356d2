#include "engine/camera/Camera.h"

#include <cmath>

namespace Engine {

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 c = WorldPose.Rotation.Inverse() * (world - WorldPose.Position);
    float halfH, halfW;
    if (Orthographic) {
        halfH = OrthographicSize;
        halfW = OrthographicSize * Aspect();
    } else {
        // A point at or behind the eye has no place on the screen; keep its depth for the caller.
        const float depth = std::fabs(c.Z) > 1e-6f ? c.Z : 1e-6f;
        const float t = std::tan(FieldOfView * 0.5f * Deg2Rad);
        halfH = depth * t;
        halfW = halfH * Aspect();
    }
    return {0.5f + 0.5f * c.X / halfW, 0.5f + 0.5f * c.Y / halfH, c.Z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.X * ScreenSize.X, v.Y * ScreenSize.Y, v.Z};
}

} // namespace Engine
