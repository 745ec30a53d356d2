#pragma once
// TimeFreeze: stops and restarts a world's game time for a window that pauses the battle. Freezing
// keeps the scale it found; unfreezing brings it back. Freezes do not nest: a freeze while the scale
// is already 0 is ignored, and an unfreeze while time runs changes nothing. A stand-in until the
// application's time manager exists; the owner keeps one per world.
#include "engine/Time.h"

namespace Game {

class TimeFreeze {
public:
    explicit TimeFreeze(Engine::Time& time) : _time(time) {}

    void FreezeTime() {
        if (_time.TimeScale() == 0.0f)
            return;
        _lastTimeScale = _time.TimeScale();
        _time.SetTimeScale(0.0f);
    }
    void UnfreezeTime() {
        if (_time.TimeScale() != 0.0f)
            return;
        _time.SetTimeScale(_lastTimeScale);
    }
    bool IsFrozen() const { return _time.TimeScale() == 0.0f; }

private:
    Engine::Time& _time;
    float _lastTimeScale = 1.0f;
};

} // namespace Game
