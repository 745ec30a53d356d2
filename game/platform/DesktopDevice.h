#pragma once
// DesktopDevice: the device of a desktop, which has no notification tray and no store. Reminders are
// kept in the data folder's reminders file (DesktopReminders) and handed to the game's menu when due;
// a review flow is always granted and its launch waits for the menu's own review popup to be closed;
// links go to the handler the host gives (the system's, through SDL; none: no link opens). Time is
// the application's clock, passed in.
#include "engine/Log.h"
#include "game/platform/DesktopReminders.h"
#include "game/platform/Device.h"

#include <functional>
#include <memory>

namespace Game::Platform {

class DesktopDevice final : public IDevice, public IInGamePrompts {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    DesktopDevice(std::filesystem::path dataFolder, std::function<DateTime()> now, UrlOpener openUrl,
                  const Engine::Logger& log);

    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    void SendNotification(const Notification& notification) override;
    NotificationStatus CheckNotificationStatus(int id) override;
    void CancelScheduledNotification(int id) override;
    void CancelDisplayedNotification(int id) override;
    void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) override;
    void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) override;
    bool OpenURL(const std::string& url) override;
    IInGamePrompts* Prompts() override { return this; }

    std::vector<Notification> TakeDueNotifications() override;
    bool IsReviewWanted() const override { return static_cast<bool>(_reviewLaunch); }
    void ReviewClosed() override;

    DesktopReminders& Reminders() { return _reminders; }

private:
    DesktopReminders _reminders;
    std::function<DateTime()> _now;
    UrlOpener _openUrl;
    const Engine::Logger& _log;
    std::function<void(ReviewErrorCode)> _reviewLaunch;
};

} // namespace Game::Platform
