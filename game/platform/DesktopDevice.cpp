/*
 * Turns device requests into operations on one reminder list and one waiting review callback.
 * Notification calls go straight to the list, with the current time fetched from the clock
 * function where due times matter. A launched review is parked until ReviewClosed answers it,
 * while the request step answers before it returns.
 */
#include "game/platform/DesktopDevice.h"

#include <utility>

namespace Game::Platform {

DesktopDevice::DesktopDevice(std::filesystem::path dataFolder, std::function<DateTime()> now,
                             UrlOpener openUrl, const Engine::Logger& log)
    : _reminders(std::move(dataFolder) / RemindersFileName, log), _now(std::move(now)),
      _openUrl(std::move(openUrl)), _log(log) {}

void DesktopDevice::RegisterNotificationChannel(const NotificationChannel& channel) {
    _reminders.RegisterChannel(channel);
}

void DesktopDevice::SendNotification(const Notification& notification) {
    _reminders.Schedule(notification);
}

NotificationStatus DesktopDevice::CheckNotificationStatus(int id) {
    return _reminders.Status(id, _now());
}

void DesktopDevice::CancelScheduledNotification(int id) {
    _reminders.Cancel(id);
}

// A due reminder stays in the same list as a waiting one until taken, so both cancel calls do the
// same, and a repeating reminder loses its later times too.
void DesktopDevice::CancelDisplayedNotification(int id) {
    _reminders.Cancel(id);
}

void DesktopDevice::RequestReviewFlow(std::function<void(ReviewErrorCode)> done) {
    done(ReviewErrorCode::NoError);
}

void DesktopDevice::LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) {
    // One prompt at a time; a second launch while one waits is answered at once, as a store that
    // has shown its prompt already would.
    if (_reviewLaunch) {
        done(ReviewErrorCode::NoError);
        return;
    }
    _reviewLaunch = std::move(done);
}

void DesktopDevice::ReviewClosed() {
    // The slot is emptied before the callback runs, so the callback may launch another review
    // without being taken for a second one. With nothing waiting this does nothing.
    if (auto done = std::exchange(_reviewLaunch, nullptr))
        done(ReviewErrorCode::NoError);
}

bool DesktopDevice::OpenURL(const std::string& url) {
    if (!_openUrl) {
        _log.Warning("no handler for links here: " + url);
        return false;
    }
    return _openUrl(url);
}

std::vector<Notification> DesktopDevice::TakeDueNotifications() {
    return _reminders.TakeDue(_now());
}

} // namespace Game::Platform
