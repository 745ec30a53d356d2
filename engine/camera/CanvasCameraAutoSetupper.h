#pragma once
// CanvasCameraAutoSetupper: hangs an interface root in front of the main camera when it becomes
// active and has no camera yet.
#include "engine/camera/Camera.h"
#include "engine/ui/UIRoot.h"

namespace Engine {

class CanvasCameraAutoSetupper {
public:
    explicit CanvasCameraAutoSetupper(UIRoot& canvas) : _canvas(canvas) {}

    float CanvasPlaneDistance = 3.5f;

    void OnEnable(const Camera& mainCamera) {
        if (_canvas.WorldCamera())
            return;
        _canvas.SetWorldCamera(&mainCamera);
        _canvas.PlaneDistance = CanvasPlaneDistance;
    }

private:
    UIRoot& _canvas;
};

} // namespace Engine
