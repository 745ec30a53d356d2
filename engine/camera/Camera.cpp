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

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const float nx = viewport.X * 2.0f - 1.0f;
    const float ny = viewport.Y * 2.0f - 1.0f;
    if (Orthographic) {
        const Vec3 local{nx * OrthographicSize * Aspect(), ny * OrthographicSize, NearClip};
        return {WorldPose.Position + WorldPose.Rotation * local, Forward()};
    }
    const float t = std::tan(FieldOfView * 0.5f * Deg2Rad);
    const Vec3 dirLocal = Normalized(Vec3{nx * t * Aspect(), ny * t, 1.0f});
    const Vec3 dir = WorldPose.Rotation * dirLocal;
    // Rays start on the near plane, as a pick through the screen would.
    return {WorldPose.Position + dir * (NearClip / dirLocal.Z), dir};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    return ViewportPointToRay({screen.X / ScreenSize.X, screen.Y / ScreenSize.Y});
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen, float depth) const {
    const float nx = screen.X / ScreenSize.X * 2.0f - 1.0f;
    const float ny = screen.Y / ScreenSize.Y * 2.0f - 1.0f;
    float halfH = OrthographicSize;
    if (!Orthographic)
        halfH = depth * std::tan(FieldOfView * 0.5f * Deg2Rad);
    const Vec3 local{nx * halfH * Aspect(), ny * halfH, depth};
    return WorldPose.Position + WorldPose.Rotation * local;
}

} // namespace Engine
