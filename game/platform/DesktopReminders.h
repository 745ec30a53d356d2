#pragma once
// DesktopReminders: a desktop's scheduled notifications, kept in "reminders.json" in the data folder
// so that they outlive the run that scheduled them; the game shows those whose time has come when
// it next opens its menu. The file is read on first use and written whole through a temporary file
// after each change. A notification is Scheduled until its time and Delivered from then on, until it
// is taken (to be shown) or cancelled; taking a repeating one moves it to its first time after now,
// however long the game was away, so a clock set back or forward never shows one twice or early.
//
// A file that cannot be read is reported once as "PATH: /json/path: problem" and kept: the run starts
// with no reminders and, before the first change is written, the file is renamed to
// "reminders.json.unreadable".
#include "engine/Log.h"
#include "game/platform/Device.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Platform {

inline constexpr std::string_view RemindersFileName = "reminders.json";
// Beyond these a file is not one of ours.
inline constexpr std::size_t MaxReminders = 64;
inline constexpr std::size_t MaxReminderChannels = 16;
inline constexpr std::size_t MaxReminderTextLength = 2000;
inline constexpr int MaxRepeatDays = 3650;

class DesktopReminders {
public:
    DesktopReminders(std::filesystem::path file, const Engine::Logger& log);

    const std::filesystem::path& File() const { return _file; }

    void RegisterChannel(const NotificationChannel& channel);
    void Schedule(const Notification& notification);
    NotificationStatus Status(int id, DateTime now);
    void Cancel(int id);
    std::vector<Notification> TakeDue(DateTime now);

    const std::vector<Notification>& Notifications();
    const std::vector<NotificationChannel>& Channels();

private:
    void Load();
    void Write();

    std::filesystem::path _file;
    const Engine::Logger& _log;
    bool _loaded = false;
    bool _unreadable = false;
    std::vector<NotificationChannel> _channels;
    std::vector<Notification> _notifications;
};

} // namespace Game::Platform
