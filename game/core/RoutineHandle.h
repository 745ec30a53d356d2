#pragma once
// RoutineHandle: what starting a delayed call, a countdown or a routine answers, to stop it later.
// An empty handle stops nothing; copies refer to the same routine.
#include <memory>

namespace Game::Core {

class RoutineHandle {
public:
    RoutineHandle() = default;
    static RoutineHandle Make() {
        RoutineHandle h;
        h._stopped = std::make_shared<bool>(false);
        return h;
    }
    explicit operator bool() const { return _stopped != nullptr; }
    void Stop() const {
        if (_stopped)
            *_stopped = true;
    }
    bool IsStopped() const { return _stopped && *_stopped; }
    void Clear() { _stopped.reset(); }
    const std::shared_ptr<bool>& Flag() const { return _stopped; }

private:
    std::shared_ptr<bool> _stopped;
};

} // namespace Game::Core
