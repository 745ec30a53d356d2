/*
 * Takes the width that the reference aspect would show and solves for the view height that shows
 * it at the real aspect, blended back towards the original by WidthOrHeight.
 */
#include "engine/camera/CameraConstantWidth.h"

#include <cmath>

namespace Engine {

float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hRad = hFovInDeg * Deg2Rad;
    return 2.0f * std::atan(std::tan(hRad / 2.0f) / aspectRatio) * Rad2Deg;
}

void CameraConstantWidth::Start(Camera& camera, float cameraAspect) {
    if (RefResolution.Y <= 0.0f || cameraAspect <= 0.0f)
        return;
    const float targetAspect = RefResolution.X / RefResolution.Y;
    const float w = Clamp01(WidthOrHeight);
    if (camera.Orthographic) {
        const float s = camera.OrthographicSize;
        // With size 5, a target aspect of 0.5625 and a screen of 0.45, t is 6.25: weight 0 gives
        // 6.25, weight 1 keeps 5.
        const float t = s * targetAspect / cameraAspect;
        if (s < t)
            camera.OrthographicSize = t + (s - t) * w;
        return;
    }
    _initialFov = camera.FieldOfView;
    _horizontalFov = 2.0f * std::atan(std::tan(_initialFov * Deg2Rad / 2.0f) * targetAspect) * Rad2Deg;
    const float vertical = CalcVerticalFov(_horizontalFov, cameraAspect);
    if (vertical > camera.FieldOfView || UseOnWideScreens)
        camera.FieldOfView = vertical + (_initialFov - vertical) * w;
}

} // namespace Engine
