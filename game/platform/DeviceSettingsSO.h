#pragma once
// DeviceSettingsSO: the designer data of the device services, read from "device.json": the
// notification icons, the texts a game-return reminder picks from, and the feedback mail's address,
// subject and opening text. Loading fails as a whole with "device.json: /json/path: problem" lines;
// an address that is not a plain mail address (it would change the link it goes into) is refused.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Platform {

inline constexpr std::string_view DeviceSettingsFileName = "device.json";

struct NotificationData {
    std::string Title;
    std::string Text;
    bool HasIcons = false;
    std::string SmallIcon;
    std::string LargeIcon;
};

struct DeviceSettingsSO {
    std::string GameSmallIcon;
    std::string GameLargeIcon;
    std::vector<NotificationData> GameReturnNotifications;
    std::string FeedbackAddress;
    std::string FeedbackSubject;
    std::string FeedbackBody;
};

struct DeviceSettingsLoadResult {
    std::shared_ptr<const DeviceSettingsSO> Settings;
    std::vector<std::string> Errors;
};

DeviceSettingsLoadResult LoadDeviceSettings(const std::filesystem::path& contentDirectory);
DeviceSettingsLoadResult ParseDeviceSettings(const nlohmann::json& root,
                                             std::string fileName = std::string(DeviceSettingsFileName));

} // namespace Game::Platform
