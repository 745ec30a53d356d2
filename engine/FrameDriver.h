#pragma once
// FrameDriver: steps a world one frame at a time. A frame: advance both clocks, the physics pass
// (movement along paths, trigger meetings), the update pass, the scheduler's due calls and routines,
// then the late pass. Logic always steps at the fixed rate; Advance feeds it real time through an
// accumulator, so a display at any rate drives the same frames as a headless run.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace Engine {

class FrameDriver {
public:
    static constexpr float DefaultFrameRate = 120.0f;

    FrameDriver(Time& time, Scheduler& scheduler, float frameRate = DefaultFrameRate)
        : _time(time), _scheduler(scheduler), _frameDelta(1.0f / frameRate) {}

    Event<float> OnPhysics; // scaled delta
    Event<> OnUpdate;
    Event<> OnLateUpdate;

    // One frame that lasted realDelta seconds.
    void Step(float realDelta);
    // Steps as many fixed frames as fit in the accumulated real time; returns how many ran.
    int Advance(float realSeconds);
    // Steps fixed frames until the predicate holds or maxFrames ran; returns whether it held.
    template <class Pred> bool RunUntil(Pred done, long maxFrames) {
        for (long i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step(_frameDelta);
        }
        return done();
    }

    float FrameDelta() const { return _frameDelta; }
    Time& GetTime() { return _time; }
    Scheduler& GetScheduler() { return _scheduler; }

private:
    Time& _time;
    Scheduler& _scheduler;
    float _frameDelta;
    double _accumulator = 0.0;
};

} // namespace Engine
