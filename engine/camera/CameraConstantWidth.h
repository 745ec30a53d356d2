#pragma once
// CameraConstantWidth: adapts a camera once, when its scene starts, so that the designed width (or
// height, or a blend) stays in view on another screen shape.
#include "engine/camera/Camera.h"

namespace Engine {

class CameraConstantWidth {
public:
    Vec2 RefResolution{1080.0f, 1920.0f};
    bool UseOnWideScreens = false;
    float WidthOrHeight = 0.0f; // 0 keeps the width, 1 the height

    // Vertical field of view (degrees) that shows hFovInDeg horizontally at that aspect.
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

    // Adapts the camera to a screen of the given aspect (width / height).
    void Start(Camera& camera, float cameraAspect);
    void Start(Camera& camera) { Start(camera, camera.Aspect()); }

    float InitialFov() const { return _initialFov; }
    float HorizontalFov() const { return _horizontalFov; }

private:
    float _initialFov = 0.0f;
    float _horizontalFov = 120.0f;
};

} // namespace Engine
