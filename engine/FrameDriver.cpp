#include "engine/FrameDriver.h"

namespace Engine {

void FrameDriver::Step(float realDelta) {
    _time.BeginFrame(realDelta);
    OnPhysics.Raise(_time.DeltaTime());
    OnUpdate.Raise();
    _scheduler.Tick();
    OnLateUpdate.Raise();
}

int FrameDriver::Advance(float realSeconds) {
    _accumulator += realSeconds;
    int frames = 0;
    // Avoid a spiral after a long stall: at most a quarter second of catch-up per call.
    const int maxFrames = static_cast<int>(0.25f / _frameDelta) + 1;
    while (_accumulator >= _frameDelta && frames < maxFrames) {
        _accumulator -= _frameDelta;
        Step(_frameDelta);
        ++frames;
    }
    if (frames == maxFrames && _accumulator > _frameDelta)
        _accumulator = 0.0;
    return frames;
}

} // namespace Engine
