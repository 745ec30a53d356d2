#pragma once
// IDevice: what the game asks of the device besides drawing, sound and storage: local notifications
// on a channel with scheduled delivery, the store's in-app review prompt, and opening a link (the
// feedback mail). A phone build hands in the platform's own; the desktop keeps its reminders in a
// file of the data folder and shows them, and the review prompt, in the game's own popups
// (DesktopDevice). NoDevice has none of them. Given to the application context, which owns it.
#include "game/meta/DateTime.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Platform {

// The platform's scale of how much a channel may interrupt.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    NotificationImportance Importance = NotificationImportance::Default;
    bool EnableLights = false;
    friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct Notification {
    int Id = 0;
    std::string ChannelId;
    std::string Title;
    std::string Text;
    // Icon resource names; empty: the device's default.
    std::string SmallIcon;
    std::string LargeIcon;
    DateTime FireTime;
    // Fires again every so many days; 0: once.
    int RepeatDays = 0;
    // Goes away from the tray when tapped.
    bool AutoCancel = true;
    friend bool operator==(const Notification&, const Notification&) = default;
};

enum class NotificationStatus { Unknown, Scheduled, Delivered };

enum class ReviewErrorCode { NoError, StoreNotFound, RequestFailed, LaunchFailed };
std::string_view ReviewErrorName(ReviewErrorCode code);

// A device without a tray or a store prompt of its own hands both to the game's screens.
class IInGamePrompts {
public:
    virtual ~IInGamePrompts() = default;
    // The reminders whose time has come, each handed out once (a repeating one moves on to its next
    // time).
    virtual std::vector<Notification> TakeDueNotifications() = 0;
    // A review prompt is waiting to be shown; ReviewClosed answers its launch.
    virtual bool IsReviewWanted() const = 0;
    virtual void ReviewClosed() = 0;
};

class IDevice {
public:
    virtual ~IDevice() = default;

    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification, replacing one of the same id.
    virtual void SendNotification(const Notification& notification) = 0;
    virtual NotificationStatus CheckNotificationStatus(int id) = 0;
    virtual void CancelScheduledNotification(int id) = 0;
    virtual void CancelDisplayedNotification(int id) = 0;

    // The review flow: each step answers through its callback, at once or on a later frame.
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) = 0;
    virtual void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) = 0;

    // Hands the link to the system's handler; answers whether one took it.
    virtual bool OpenURL(const std::string& url) = 0;

    // The in-game stand-ins for the tray and the store prompt; none on a device that has its own.
    virtual IInGamePrompts* Prompts() { return nullptr; }
};

// No notifications, no store, no links.
class NoDevice : public IDevice {
public:
    void RegisterNotificationChannel(const NotificationChannel&) override {}
    void SendNotification(const Notification&) override {}
    NotificationStatus CheckNotificationStatus(int) override { return NotificationStatus::Unknown; }
    void CancelScheduledNotification(int) override {}
    void CancelDisplayedNotification(int) override {}
    void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) override {
        done(ReviewErrorCode::StoreNotFound);
    }
    void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) override {
        done(ReviewErrorCode::StoreNotFound);
    }
    bool OpenURL(const std::string&) override { return false; }
};

} // namespace Game::Platform
