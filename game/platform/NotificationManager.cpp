/*
 * Schedules reminders on one notification channel of the device. Starting up registers the channel
 * first, since the reminders name it by its id, and then replaces the game-return reminders: old
 * ones are cancelled by their fixed ids and new ones are set relative to the current day. Texts
 * come from the settings by a random pick, and an empty list means that no game-return reminder is
 * sent.
 */
#include "game/platform/NotificationManager.h"

namespace Game::Platform {

namespace {
constexpr std::int64_t TicksPerHour = DateTime::TicksPerSecond * 3600;
constexpr std::int64_t TicksPerDay = TicksPerHour * 24;
} // namespace

NotificationManager::NotificationManager(IDevice& device, const DeviceSettingsSO& settings,
                                         const std::string& productName, Engine::Random& random,
                                         std::function<DateTime()> now)
    : _device(device), _settings(settings), _random(random), _now(std::move(now)) {
    _channel.Id = "scheduled_" + productName + "_notifications";
    _channel.Name = "Scheduled Notifications";
    _channel.Description = "Notifications to remind the player about the game.";
    _channel.Importance = NotificationImportance::Default;
    _channel.EnableLights = true;
}

void NotificationManager::Init() {
    CreateScheduledNotificationChannel();
    UpdateGameReturnNotifications();
}

void NotificationManager::CreateScheduledNotificationChannel() {
    _device.RegisterNotificationChannel(_channel);
}

void NotificationManager::UpdateGameReturnNotifications() {
    // Both ids are cancelled although the call below sets just the first one, because its second
    // hour is -1. Otherwise a second reminder left from another call would stay scheduled.
    CancelNotification(NotificationsIds::GameReturn1);
    CancelNotification(NotificationsIds::GameReturn2);
    SendScheduledNotification_GameReturn(2, 12, -1, 7);
}

const NotificationData& NotificationManager::PickGameReturn() {
    const auto& list = _settings.GameReturnNotifications;
    // The list must hold at least one entry; the caller checks this before picking.
    return list[static_cast<std::size_t>(_random.Range(0, static_cast<int>(list.size())))];
}

void NotificationManager::SendScheduledNotification_GameReturn(int waitDaysCount, int fireHourFirst,
                                                               int fireHourSecond, int repeatIntervalDays) {
    if (_settings.GameReturnNotifications.empty())
        return;
    // The calendar day, in local time, waitDaysCount days from today.
    const DateTime now = _now();
    // The integer division drops the time of day: from day 100 at 18:00 with a wait of 2, the
    // result is the start of day 102.
    const std::int64_t day = (now.Ticks / TicksPerDay + waitDaysCount) * TicksPerDay;
    const auto send = [&](const NotificationData& data, std::int64_t at, NotificationsIds id) {
        Notification n;
        n.Id = static_cast<int>(id);
        n.ChannelId = _channel.Id;
        n.Title = data.Title;
        n.Text = data.Text;
        // Without its own icons the entry leaves both icon fields at the defaults of Notification;
        // the game icons are not filled in here.
        if (data.HasIcons) {
            n.SmallIcon = data.SmallIcon;
            n.LargeIcon = data.LargeIcon;
        }
        n.FireTime = DateTime{at, DateTimeKind::Local};
        n.RepeatDays = repeatIntervalDays;
        n.AutoCancel = true;
        _device.SendNotification(n);
    };
    // Hour 12 gives 12:30. Each reminder makes its own pick, so two of them may show the same
    // text.
    send(PickGameReturn(), day + fireHourFirst * TicksPerHour + 30 * 60 * DateTime::TicksPerSecond,
         NotificationsIds::GameReturn1);
    // Hour 0 counts as switched off, so the second reminder cannot be set for midnight.
    if (fireHourSecond > 0)
        send(PickGameReturn(), day + fireHourSecond * TicksPerHour, NotificationsIds::GameReturn2);
}

void NotificationManager::SendScheduledNotification(const std::string& title, const std::string& text,
                                                    DateTime invokeTime, NotificationsIds id) {
    Notification n;
    n.Id = static_cast<int>(id);
    n.ChannelId = _channel.Id;
    n.Title = title;
    n.Text = text;
    n.SmallIcon = _settings.GameSmallIcon;
    n.LargeIcon = _settings.GameLargeIcon;
    // The time is passed on as given, and RepeatDays and AutoCancel keep their defaults, unlike in
    // the game-return reminders.
    n.FireTime = invokeTime;
    _device.SendNotification(n);
}

void NotificationManager::CancelNotification(NotificationsIds id) {
    const int number = static_cast<int>(id);
    // A shown notification and a waiting one need different device calls, so the status is asked
    // first. An unknown id is left alone, which makes cancelling harmless when nothing was ever
    // sent.
    switch (_device.CheckNotificationStatus(number)) {
    case NotificationStatus::Delivered:
        _device.CancelDisplayedNotification(number);
        break;
    case NotificationStatus::Scheduled:
        _device.CancelScheduledNotification(number);
        break;
    case NotificationStatus::Unknown:
        break;
    }
}

} // namespace Game::Platform
