#include "game/platform/InAppReviewManager.h"

#include <memory>
#include <optional>

namespace Game::Platform {

namespace {
// The answer of one asynchronous step, shared with its callback (which may come after the routine
// has ended).
using Answer = std::shared_ptr<std::optional<ReviewErrorCode>>;
} // namespace

Engine::Task InAppReviewManager::ReviewRoutine() {
    Answer request = std::make_shared<std::optional<ReviewErrorCode>>();
    _device.RequestReviewFlow([request](ReviewErrorCode code) { *request = code; });
    while (!request->has_value())
        co_await Engine::NextFrame();
    if (**request != ReviewErrorCode::NoError) {
        _log.Error("Failed to request In App Review, reason: " + std::string(ReviewErrorName(**request)));
        co_return;
    }
    Answer launch = std::make_shared<std::optional<ReviewErrorCode>>();
    _device.LaunchReviewFlow([launch](ReviewErrorCode code) { *launch = code; });
    while (!launch->has_value())
        co_await Engine::NextFrame();
    if (**launch != ReviewErrorCode::NoError)
        _log.Error("Failed to launch In App Review, reason: " + std::string(ReviewErrorName(**launch)));
}

} // namespace Game::Platform
