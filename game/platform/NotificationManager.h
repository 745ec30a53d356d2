#pragma once
// NotificationManager: the reminders that invite the player back, scheduled on the device's
// channel "Scheduled Notifications". Init registers the channel and moves the game-return reminder
// two days ahead (12:30 local time, weekly after that), so each start that calls it pushes it back
// again. Nothing in the game calls Init yet: a build that wants reminders calls it at start or from
// a settings screen. Reads the clock and the random generator it is given; owned by the application
// context.
#include "engine/Random.h"
#include "game/platform/Device.h"
#include "game/platform/DeviceSettingsSO.h"

#include <functional>
#include <string>

namespace Game::Platform {

enum class NotificationsIds { GameReturn1 = 100, GameReturn2 = 101 };

class NotificationManager {
public:
    NotificationManager(IDevice& device, const DeviceSettingsSO& settings, const std::string& productName,
                        Engine::Random& random, std::function<DateTime()> now);

    const NotificationChannel& ScheduledNotificationChannel() const { return _channel; }

    void Init();
    void CreateScheduledNotificationChannel();
    void UpdateGameReturnNotifications();
    // On the calendar day `waitDaysCount` days from now: one reminder at fireHourFirst:30, and, when
    // fireHourSecond is above 0, another at fireHourSecond:00; both repeat every repeatIntervalDays.
    void SendScheduledNotification_GameReturn(int waitDaysCount, int fireHourFirst, int fireHourSecond,
                                              int repeatIntervalDays);
    void SendScheduledNotification(const std::string& title, const std::string& text, DateTime invokeTime,
                                   NotificationsIds id);
    void CancelNotification(NotificationsIds id);

private:
    const NotificationData& PickGameReturn();

    IDevice& _device;
    const DeviceSettingsSO& _settings;
    Engine::Random& _random;
    std::function<DateTime()> _now;
    NotificationChannel _channel;
};

} // namespace Game::Platform
