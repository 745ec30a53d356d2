#pragma once
// CoroutineHelper: runs delayed calls and routines for whoever cannot own them: on the helper they
// survive scene loads; on an owner's lifetime they end with it. A kept-alive service of the
// application (its singleton rules reach it through the world).
#include "engine/Scheduler.h"
#include "engine/scene/Singleton.h"
#include "game/core/RoutineHandle.h"

#include <functional>

namespace Game::Core {

class CoroutineHelper : public Engine::KeptSingleton<CoroutineHelper> {
public:
    static constexpr const char* TypeName = "CoroutineHelper";
    using VoidAction = std::function<void()>;

    // At once (within the call) for a delay of 0 or less; otherwise once the progress, growing by each
    // later frame's duration over the delay, reaches 1. A scaled wait stands still while time is frozen.
    RoutineHandle WaitForAction(VoidAction action, float delay, bool unscaledTime);
    RoutineHandle WaitForAction(Engine::Lifetime& owner, VoidAction action, float delay, bool unscaledTime);
    void Run(Engine::Task routine);
    void Run(Engine::Task routine, Engine::Lifetime& owner);
    // Stops the routine when the handle is set, then clears the handle.
    static void Stop(RoutineHandle& handle);

    // The coroutine behind WaitForAction, for routines that compose it.
    static Engine::Task DelayedAction(const Engine::Time& time, VoidAction action, float delay, bool unscaled,
                                      RoutineHandle handle);

private:
    Engine::Lifetime _routines; // not ended when the object goes inactive
};

} // namespace Game::Core
