/*
 * Runs callbacks after a delay, and whole routines, on the world's scheduler, tied to the helper's
 * own lifetime or to one the caller passes in. Both waiting overloads end in DelayedAction, which
 * checks the same handle the caller gets back.
 */
#include "game/core/CoroutineHelper.h"

namespace Game::Core {

Engine::Task CoroutineHelper::DelayedAction(const Engine::Time& time, VoidAction action, float delay,
                                            bool unscaled, RoutineHandle handle) {
    const Engine::Clock clock = unscaled ? Engine::Clock::Real : Engine::Clock::Game;
    float progress = 0.0f;
    while (progress < 1.0f) {
        co_await Engine::NextFrame();
        // Checked after the wait, so a routine stopped between frames ends before it can run the
        // action.
        if (handle.IsStopped())
            co_return;
        // With a delay of 0.5 and frames of 0.1 seconds, progress grows by 0.2 a frame, about five
        // frames in all.
        progress += time.Delta(clock) / delay;
    }
    action();
}

RoutineHandle CoroutineHelper::WaitForAction(VoidAction action, float delay, bool unscaledTime) {
    return WaitForAction(_routines, std::move(action), delay, unscaledTime);
}

RoutineHandle CoroutineHelper::WaitForAction(Engine::Lifetime& owner, VoidAction action, float delay,
                                             bool unscaledTime) {
    RoutineHandle handle = RoutineHandle::Make();
    // Keeps a zero delay away from the division in DelayedAction.
    if (delay <= 0.0f) {
        action();
        return handle;
    }
    auto& scheduler = GetWorld().GetScheduler();
    scheduler.Start(owner,
                    DelayedAction(scheduler.GetTime(), std::move(action), delay, unscaledTime, handle));
    return handle;
}

void CoroutineHelper::Run(Engine::Task routine) {
    GetWorld().GetScheduler().Start(_routines, std::move(routine));
}

void CoroutineHelper::Run(Engine::Task routine, Engine::Lifetime& owner) {
    GetWorld().GetScheduler().Start(owner, std::move(routine));
}

void CoroutineHelper::Stop(RoutineHandle& handle) {
    if (handle)
        handle.Stop();
    handle.Clear();
}

} // namespace Game::Core
