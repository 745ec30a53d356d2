/*
 * Checks that reminders outlive the run that made them, and that the manager asks the device for
 * the right ones. The RemindersTest fixture gives each test its own folder and a clock it can set;
 * each Open() stands for a new start of the game on that folder, so what one device wrote is what
 * the next one knows. The tests follow due times, replacement, cancelling, spoiled files and exact
 * round trips. The NotificationManager tests need no files: a recording device keeps the calls in
 * order, and the test sets the status it reports for an id.
 */
#include "game/platform/DesktopDevice.h"
#include "game/platform/DesktopReminders.h"
#include "game/platform/NotificationManager.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using namespace Game;
using namespace Game::Platform;

// The result is dereferenced at once, so the text must be a valid ISO 8601 date and time.
DateTime At(const char* iso) {
    return *DateTime::FromIso8601(iso);
}

// Opened as binary so that contents compare byte for byte. A file that cannot be opened reads as
// an empty string.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RemindersTest : public ::testing::Test {
protected:
    RemindersTest() : log([this](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); }) {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("crownline_reminders_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids get reused, so a folder left by an earlier run that never reached the
        // destructor is cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~RemindersTest() override { std::filesystem::remove_all(dir); }

    // A device over the folder, as a new run of the game opens it.
    std::unique_ptr<DesktopDevice> Open() {
        // The clock function reads the fixture's now on each call, so moving now also moves time
        // for a device that is already open.
        return std::make_unique<DesktopDevice>(
            dir, [this] { return now; }, nullptr, log);
    }
    std::filesystem::path File() const { return dir / RemindersFileName; }

    // Declared before log, whose callback appends here, so the list is there for as long as the
    // logger is.
    std::vector<std::string> lines;
    Engine::Logger log;
    std::filesystem::path dir;
    DateTime now = At("2026-03-02T09:15:00");
};

// A reminder that comes back every seven days from the given time. Tests change single fields
// afterwards, for example RepeatDays to 0 for one that fires once.
Notification Weekly(int id, const char* title, const char* at) {
    Notification n;
    n.Id = id;
    n.ChannelId = "scheduled_Crownline_notifications";
    n.Title = title;
    n.Text = "Come back!";
    n.FireTime = At(at);
    n.RepeatDays = 7;
    return n;
}

// One run after another on the same folder, the clock moved between runs: what each start shows.
TEST_F(RemindersTest, EachStartShowsWhatCameDueOnceWhateverTheClockDid) {
    {
        // This device is gone before the runs begin, so they can learn about both reminders only
        // from the file.
        auto device = Open();
        device->SendNotification(Weekly(100, "weekly", "2026-03-04T12:30:00"));
        Notification once = Weekly(7, "once", "2026-03-03T08:00:00");
        once.RepeatDays = 0;
        device->SendNotification(once);
    }
    struct Run {
        const char* Clock;
        std::vector<std::string> Shown;
        NotificationStatus Weekly;
        // A reminder that fires once is forgotten after it was shown, so rows after the first can
        // rely on this default.
        NotificationStatus Once = NotificationStatus::Unknown;
    };
    // A fire time equal to the clock counts as due. Once shown on 4 March at 12:30, the weekly
    // reminder moves to 11 March at 12:30, so setting the clock back shows nothing, and one second
    // before that time is still too early. On 1 April at 20:00 the times of 11, 18 and 25 March
    // and 1 April have all passed; it is shown once and moves to 8 April. Shown then, it moves to
    // 15 April.
    const Run runs[] = {
        {"2026-03-02T10:00:00", {}, NotificationStatus::Scheduled, NotificationStatus::Scheduled},
        {"2026-03-03T08:00:00", {"once"}, NotificationStatus::Scheduled},
        {"2026-03-04T12:30:00", {"weekly"}, NotificationStatus::Scheduled},
        // Set back by a day: neither comes again, and the weekly one waits for its next time.
        {"2026-03-03T09:00:00", {}, NotificationStatus::Scheduled},
        {"2026-03-11T12:29:59", {}, NotificationStatus::Scheduled},
        // Away for three weeks: shown once, then due on the next weekly time after now.
        {"2026-04-01T20:00:00", {"weekly"}, NotificationStatus::Scheduled},
        {"2026-04-08T12:30:00", {"weekly"}, NotificationStatus::Scheduled},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.Clock);
        now = At(run.Clock);
        auto device = Open();
        std::vector<std::string> shown;
        for (const Notification& n : device->TakeDueNotifications())
            shown.push_back(n.Title);
        EXPECT_EQ(shown, run.Shown);
        // Asked after the due reminders were taken: by now a weekly one has moved to its next time
        // and is Scheduled again. Before taking, a due one would answer Delivered.
        EXPECT_EQ(device->CheckNotificationStatus(100), run.Weekly);
        EXPECT_EQ(device->CheckNotificationStatus(7), run.Once);
        EXPECT_TRUE(device->TakeDueNotifications().empty()) << "taken once";
    }
    const auto reopened = Open();
    const auto& kept = reopened->Reminders().Notifications();
    ASSERT_EQ(kept.size(), 1u);
    // Seven days after the last run's showing on 8 April, still at 12:30, and read back from the
    // file.
    EXPECT_EQ(kept[0].FireTime, At("2026-04-15T12:30:00"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(RemindersTest, ANotificationFiredButNotYetSeenIsDeliveredAndCancellingRemovesItFromTheFile) {
    auto device = Open();
    // The clock stands at 09:15, so this reminder is already past its time while the next one is
    // 45 minutes ahead. Nothing is taken in this test, which leaves the first one at Delivered.
    device->SendNotification(Weekly(100, "a", "2026-03-02T09:00:00"));
    device->SendNotification(Weekly(101, "b", "2026-03-02T10:00:00"));
    EXPECT_EQ(device->CheckNotificationStatus(100), NotificationStatus::Delivered);
    EXPECT_EQ(device->CheckNotificationStatus(101), NotificationStatus::Scheduled);
    device->CancelDisplayedNotification(100);
    // Sending an id that is already kept replaces that reminder instead of adding a second one.
    device->SendNotification(Weekly(101, "b again", "2026-03-05T10:00:00"));
    // The first device is still open here, so the cancel and the replacement must have been
    // written when they were made, not when the device closes.
    const auto reopened = Open();
    const auto& kept = reopened->Reminders().Notifications();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Title, "b again");
    EXPECT_EQ(kept[0].FireTime, At("2026-03-05T10:00:00"));
}

// A file of ours spoiled by hand or by a broken disk: one error naming the file and the field, no
// reminder shown, and the file kept until the next change, which keeps it aside.
TEST_F(RemindersTest, ABadFileIsReportedOnceByFieldAndKeptAside) {
    // A valid entry that each case spoils in one way. It was due on 1 March, before the fixture's
    // clock, so it would be shown if the file were accepted; an empty result below therefore shows
    // that the file was refused.
    const std::string good = R"({"Id": 100, "ChannelId": "c", "Title": "t", "Text": "x", "SmallIcon": "",
        "LargeIcon": "", "FireTime": "2026-03-01T12:30:00", "RepeatDays": 7, "AutoCancel": true})";
    const auto with = [&](const std::string& notification) {
        return R"({"Channels": [], "Notifications": [)" + notification + "]}";
    };
    // Changes the first match only. The searched text must be present: std::string::replace throws
    // out_of_range when given the npos of a failed find.
    auto replace = [&](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // One entry more than the limit: i runs from 0 to MaxReminders inclusive, which gives 65
    // entries with ids 1000 to 1064. The ids differ so that the count is the only thing wrong.
    std::string many;
    for (int i = 0; i <= static_cast<int>(MaxReminders); ++i)
        many += (i ? ", " : "") + replace(good, "\"Id\": 100", "\"Id\": " + std::to_string(1000 + i));
    struct Case {
        std::string Text;
        std::string Where;
    };
    // Where is the part of the message right after the file name: the path to the spoiled value,
    // with list entries counted from 0. Two copies of one entry are reported at index 1, the
    // second of them. A field nobody knows, like Sound, is an error as well.
    const Case cases[] = {
        {with(many), ": /Notifications: holds 65 entries, at most 64"},
        {"{\"Channels\": [", ": /: invalid JSON"},
        {"[]", ": /: expected an object"},
        {with(replace(good, "2026-03-01T12:30:00", "next tuesday")), ": /Notifications/0/FireTime: expected"},
        {with(replace(good, "\"RepeatDays\": 7", "\"RepeatDays\": -1")), ": /Notifications/0/RepeatDays:"},
        {with(replace(good, "\"Id\": 100", "\"Id\": \"100\"")), ": /Notifications/0/Id:"},
        {with(good + ", " + good), ": /Notifications/1/Id: a second notification with id 100"},
        {with(replace(good, "\"AutoCancel\": true", "\"AutoCancel\": true, \"Sound\": 1")),
         ": /Notifications/0/Sound:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        lines.clear();
        // Drops the copy set aside by the previous case, so each case starts without one.
        std::filesystem::remove(dir / "reminders.json.unreadable");
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the device opens. Truncating also replaces the good file the previous case
        // left.
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.Text;
        auto device = Open();
        EXPECT_TRUE(device->TakeDueNotifications().empty());
        EXPECT_EQ(device->CheckNotificationStatus(100), NotificationStatus::Unknown);
        // Taking and asking for a status both ran by now, and still only one line was logged.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(File().string() + c.Where), std::string::npos) << lines[0];
        EXPECT_EQ(ReadAll(File()), c.Text) << "untouched until something new is kept";

        // The first change is what moves the spoiled file aside, unchanged, and writes a fresh one
        // in its place holding only the new reminder.
        device->SendNotification(Weekly(101, "new", "2026-03-09T12:30:00"));
        EXPECT_EQ(ReadAll(dir / "reminders.json.unreadable"), c.Text);
        const auto reopened = Open();
        const auto& kept = reopened->Reminders().Notifications();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].Title, "new");
        // Reopening logged nothing more, so the rewritten file was read without an error.
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(RemindersTest, AFileOutOfReachIsReportedOnceAndKeptAsideToo) {
    // A folder where the file should be cannot be read as one.
    std::filesystem::create_directories(File() / "inside");
    auto device = Open();
    EXPECT_TRUE(device->TakeDueNotifications().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(File().string()), std::string::npos) << lines[0];
    device->SendNotification(Weekly(100, "new", "2026-03-09T12:30:00"));
    // The folder was moved aside with its contents, which freed the name for a proper file.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "reminders.json.unreadable" / "inside"));
    ASSERT_EQ(Open()->Reminders().Notifications().size(), 1u);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RemindersTest, WhatIsWrittenReadsBackTheSame) {
    auto device = Open();
    NotificationChannel channel{"scheduled_Crownline_notifications", "Scheduled Notifications",
                                "Notifications to remind the player about the game.",
                                NotificationImportance::Default, true};
    device->RegisterNotificationChannel(channel);
    // Letters outside ASCII, quotes and a line break each have to survive being written as JSON
    // and read back.
    Notification n = Weekly(100, "Ünïcödé \"quoted\"\nline", "2026-03-09T12:30:00");
    n.SmallIcon = "icon_small";
    n.AutoCancel = false;
    device->SendNotification(n);
    auto again = Open();
    ASSERT_EQ(again->Reminders().Channels().size(), 1u);
    EXPECT_EQ(again->Reminders().Channels()[0], channel);
    ASSERT_EQ(again->Reminders().Notifications().size(), 1u);
    // Compares the whole reminder, so a field lost on the way to the file or back shows up here.
    EXPECT_EQ(again->Reminders().Notifications()[0], n);
}

// The device the manager talks to, recording every call.
struct RecordingDevice : NoDevice {
    std::vector<std::string> Calls;
    std::vector<Notification> Sent;
    std::vector<NotificationChannel> ChannelsMade;
    std::map<int, NotificationStatus> Status;
    void RegisterNotificationChannel(const NotificationChannel& c) override {
        Calls.push_back("channel");
        ChannelsMade.push_back(c);
    }
    void SendNotification(const Notification& n) override {
        Calls.push_back("send " + std::to_string(n.Id));
        Sent.push_back(n);
    }
    // An id the test has not set gets a value-initialised status, which the manager is expected to
    // treat as nothing to cancel.
    NotificationStatus CheckNotificationStatus(int id) override { return Status[id]; }
    void CancelScheduledNotification(int id) override { Calls.push_back("cancel " + std::to_string(id)); }
    void CancelDisplayedNotification(int id) override { Calls.push_back("remove " + std::to_string(id)); }
};

DeviceSettingsSO TwoReminders() {
    DeviceSettingsSO s;
    s.GameSmallIcon = "small";
    s.GameLargeIcon = "large";
    // The second reminder names icons but has its icon flag off, so a test can tell that the flag
    // decides and not whether the names are filled in.
    s.GameReturnNotifications = {{"First", "one", true, "s1", "l1"}, {"Second", "two", false, "s2", "l2"}};
    return s;
}

TEST(NotificationManagerTest, InitMakesTheChannelAndMovesTheReturnReminderTwoDaysAheadAt1230Weekly) {
    RecordingDevice device;
    const DeviceSettingsSO settings = TwoReminders();
    Engine::Random random(3);
    DateTime now = At("2026-03-02T23:59:00");
    NotificationManager manager(device, settings, "Crownline", random, [&] { return now; });
    // The two ids get different states because the calls differ: a delivered reminder must be
    // removed from view, a scheduled one cancelled.
    device.Status[100] = NotificationStatus::Delivered;
    device.Status[101] = NotificationStatus::Scheduled;
    manager.Init();
    // The order matters: the channel exists before anything is sent to it, and both old reminders
    // are cleared before the new one goes out under id 100.
    EXPECT_EQ(device.Calls, (std::vector<std::string>{"channel", "remove 100", "cancel 101", "send 100"}));
    const NotificationChannel& c = device.ChannelsMade.at(0);
    EXPECT_EQ(c.Id, "scheduled_Crownline_notifications");
    EXPECT_EQ(c.Name, "Scheduled Notifications");
    EXPECT_EQ(c.Description, "Notifications to remind the player about the game.");
    EXPECT_EQ(c.Importance, NotificationImportance::Default);
    EXPECT_TRUE(c.EnableLights);
    // Refers into Sent, so it must not be used after the next send, which may move the vector's
    // elements.
    const Notification& n = device.Sent.at(0);
    // The clock stands at 23:59 on 2 March. Two calendar days on is 4 March, and the time of day
    // is set to 12:30; adding 48 hours would give 23:59.
    EXPECT_EQ(n.FireTime, At("2026-03-04T12:30:00")) << "the calendar day, not 48 hours";
    EXPECT_EQ(n.RepeatDays, 7);
    EXPECT_EQ(n.ChannelId, c.Id);
    EXPECT_TRUE(n.AutoCancel);
    // The text is one of the list, with its icons only when it has them.
    if (n.Title == "First") {
        EXPECT_EQ(n.SmallIcon, "s1");
    } else {
        EXPECT_EQ(n.Title, "Second");
        EXPECT_EQ(n.SmallIcon, "");
    }

    // A reminder nobody has heard of is not cancelled.
    device.Calls.clear();
    device.Status.clear();
    // The first value puts both reminders one day ahead, on 3 March. Id 100 comes at 09:30 and id
    // 101 at 18:00, the latter repeating every 3 days. Sent was not cleared, so these are its
    // entries 1 and 2.
    manager.SendScheduledNotification_GameReturn(1, 9, 18, 3);
    manager.CancelNotification(NotificationsIds::GameReturn2);
    EXPECT_EQ(device.Calls, (std::vector<std::string>{"send 100", "send 101"}));
    EXPECT_EQ(device.Sent.at(1).FireTime, At("2026-03-03T09:30:00"));
    EXPECT_EQ(device.Sent.at(2).FireTime, At("2026-03-03T18:00:00"));
    EXPECT_EQ(device.Sent.at(2).RepeatDays, 3);
}

TEST(NotificationManagerTest, EveryTextOfTheListIsPicked) {
    RecordingDevice device;
    const DeviceSettingsSO settings = TwoReminders();
    Engine::Random random(11);
    NotificationManager manager(device, settings, "Crownline", random,
                                [] { return At("2026-03-02T10:00:00"); });
    std::set<std::string> titles;
    // If both texts were equally likely, forty picks would all agree about once in 2 to the power
    // of 39, so a missing title points to the choice itself, such as a range that stops one short.
    for (int i = 0; i < 40; ++i)
        manager.UpdateGameReturnNotifications();
    for (const Notification& n : device.Sent)
        titles.insert(n.Title);
    EXPECT_EQ(titles, (std::set<std::string>{"First", "Second"}));
}

TEST(NotificationManagerTest, AReminderAtAGivenTimeCarriesTheGameIcons) {
    RecordingDevice device;
    const DeviceSettingsSO settings = TwoReminders();
    Engine::Random random(1);
    NotificationManager manager(device, settings, "Crownline", random,
                                [] { return At("2026-03-02T10:00:00"); });
    // The caller gives the exact time here, so nothing is rounded or moved to another day, the
    // reminder does not repeat, and the icons are the game's own rather than those of a list
    // entry.
    manager.SendScheduledNotification("T", "X", At("2026-05-01T08:00:00"), NotificationsIds::GameReturn2);
    const Notification& n = device.Sent.at(0);
    EXPECT_EQ(n.Id, 101);
    EXPECT_EQ(n.SmallIcon, "small");
    EXPECT_EQ(n.LargeIcon, "large");
    EXPECT_EQ(n.FireTime, At("2026-05-01T08:00:00"));
    EXPECT_EQ(n.RepeatDays, 0);
}

} // namespace
