/*
 * Reads the notification and feedback mail settings from a JSON content file and checks them.
 * LoadDeviceSettings gets the JSON root and passes it to ParseDeviceSettings, which walks both
 * sections and gathers errors in the result instead of stopping at the first. Settings are handed
 * out only when no error was counted, so a caller gets a complete object or a list of problems.
 */
#include "game/platform/DeviceSettingsSO.h"

#include "game/config/ContentReader.h"
#include "game/platform/EmailHelper.h"

namespace Game::Platform {

namespace {

using namespace ContentLoading;

constexpr std::size_t MaxTextLength = 1000;
constexpr std::size_t MaxReturnNotifications = 32;

// Every text goes through here, so each is required and at most 1000 bytes long; allowEmpty
// decides whether "" passes. The result tells the caller whether the value is fit for further
// checks.
bool Text(ObjectReader& o, std::string_view name, std::string& out, bool allowEmpty) {
    if (!o.String(name, out, Need::Required, allowEmpty))
        return false;
    if (out.size() <= MaxTextLength)
        return true;
    o.File().Error(o.FieldPath(name), "longer than " + std::to_string(MaxTextLength) + " bytes");
    return false;
}

} // namespace

DeviceSettingsLoadResult ParseDeviceSettings(const nlohmann::json& root, std::string fileName) {
    DeviceSettingsLoadResult result;
    ContentFile file(std::move(fileName), result.Errors);
    ObjectReader top(file, root, "");
    // Without a usable root there are no sections to look into, so the errors so far are the whole
    // answer.
    if (!top.Valid())
        return result;
    auto settings = std::make_shared<DeviceSettingsSO>();

    if (const Json* value = top.Field("NotificationManager", Need::Required)) {
        ObjectReader o(file, *value, top.FieldPath("NotificationManager"));
        Text(o, "GameSmallIcon", settings->GameSmallIcon, false);
        Text(o, "GameLargeIcon", settings->GameLargeIcon, false);
        if (const Json* list = o.Field("GameReturnNotifications", Need::Required)) {
            const std::string path = o.FieldPath("GameReturnNotifications");
            // An empty list is an error because a reminder is picked from it. 1 to 32 entries are
            // read; a value that is not an array falls through to Array.
            if (list->is_array() && list->empty())
                file.Error(path, "needs at least one reminder to pick from");
            else if (list->is_array() && list->size() > MaxReturnNotifications)
                file.Error(path, "holds " + std::to_string(list->size()) + " reminders, at most " +
                                     std::to_string(MaxReturnNotifications));
            else
                o.Array("GameReturnNotifications", Need::Required,
                        [&](const Json& v, const std::string& at, std::size_t) {
                            ObjectReader n(file, v, at);
                            NotificationData data;
                            Text(n, "Title", data.Title, false);
                            Text(n, "Text", data.Text, false);
                            n.Bool("HasIcons", data.HasIcons, Need::Required);
                            // The icon names may be empty but must be present, whatever HasIcons
                            // says.
                            Text(n, "SmallIcon", data.SmallIcon, true);
                            Text(n, "LargeIcon", data.LargeIcon, true);
                            n.Finish();
                            settings->GameReturnNotifications.push_back(std::move(data));
                        });
        }
        o.Finish();
    }
    if (const Json* value = top.Field("EmailHelper", Need::Required)) {
        ObjectReader o(file, *value, top.FieldPath("EmailHelper"));
        // The address form is checked only once the text itself was accepted, so a missing or
        // overlong address does not get a second error about its form.
        if (Text(o, "FeedbackAddress", settings->FeedbackAddress, false) &&
            !IsPlainMailAddress(settings->FeedbackAddress))
            file.Error(o.FieldPath("FeedbackAddress"),
                       "expected a plain mail address like name@example.org (letters, digits and . _ - + "
                       "before one @, a domain after it)");
        Text(o, "FeedbackSubject", settings->FeedbackSubject, false);
        Text(o, "FeedbackBody", settings->FeedbackBody, true);
        o.Finish();
    }
    top.Finish();

    // The object was filled along the way and may be partial after an error; it is then dropped
    // and Settings stays unset.
    if (file.ErrorCount() == 0)
        result.Settings = std::move(settings);
    return result;
}

// If the content cannot be loaded, the errors gathered here are returned. Otherwise
// ParseDeviceSettings builds its own result, under the same file name for its messages.
DeviceSettingsLoadResult LoadDeviceSettings(const std::filesystem::path& contentDirectory) {
    const std::string name(DeviceSettingsFileName);
    DeviceSettingsLoadResult result;
    ContentFile file(name, result.Errors);
    const auto root = LoadContent(file, contentDirectory / name);
    if (!root)
        return result;
    return ParseDeviceSettings(*root, name);
}

} // namespace Game::Platform
