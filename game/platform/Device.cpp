/*
 * Maps review result codes to fixed texts spelled like their enumerators.
 */
#include "game/platform/Device.h"

namespace Game::Platform {

std::string_view ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::StoreNotFound:
        return "StoreNotFound";
    case ReviewErrorCode::RequestFailed:
        return "RequestFailed";
    case ReviewErrorCode::LaunchFailed:
        return "LaunchFailed";
    }
    // Reached by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

} // namespace Game::Platform
