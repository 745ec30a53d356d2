#pragma once
// Strict reading of camera.json: the camera rig's followed point, smoothing, clip planes and the
// points of view (rotations as Euler angles in degrees, applied Z, X, Y; a positive X angle looks
// down). Any problem fails the whole load.
#include "engine/camera/CameraFollower.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Core {

struct CameraSettings {
    Engine::CameraRigSettings Rig; // HolderStart stands on the followed point
    Engine::Vec3 FollowTarget;     // the board point the holder follows
};

// Either the settings or every problem found, each "camera.json: /json/path: problem".
struct CameraSettingsLoadResult {
    std::optional<CameraSettings> Settings;
    std::vector<std::string> Errors;
};

inline constexpr std::string_view CameraSettingsFileName = "camera.json";

CameraSettingsLoadResult LoadCameraSettings(const std::filesystem::path& contentDirectory);
CameraSettingsLoadResult ParseCameraSettings(std::string_view text,
                                             std::string fileName = std::string(CameraSettingsFileName));

} // namespace Game::Core
