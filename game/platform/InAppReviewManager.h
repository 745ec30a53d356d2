#pragma once
// InAppReviewManager: the store's review prompt. ShowInAppReview runs a background routine on the
// runner it is given (the coroutine helper, so it survives scene loads): ask the device for a review
// flow and wait, then launch it and wait; a failure of either step is logged with the error's name
// and ends the routine. Nothing in the game asks for a review yet. Owned by the application context.
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "game/platform/Device.h"

#include <functional>

namespace Game::Platform {

class InAppReviewManager {
public:
    using Runner = std::function<void(Engine::Task)>;

    InAppReviewManager(IDevice& device, const Engine::Logger& log, Runner run)
        : _device(device), _log(log), _run(std::move(run)) {}

    void ShowInAppReview() { _run(ReviewRoutine()); }
    Engine::Task ReviewRoutine();

private:
    IDevice& _device;
    const Engine::Logger& _log;
    Runner _run;
};

} // namespace Game::Platform
