// The desktop's stand-ins for a phone's tray and store prompt, in the main menu: reminders that came
// due while the game was closed, the review prompt, and the settings' feedback mail.
#include "MenuFixture.h"
#include "game/platform/DesktopDevice.h"
#include "game/platform/EmailHelper.h"
#include "game/platform/InAppReviewManager.h"
#include "game/ui/menu/PlayerDataPanel.h"
#include "game/ui/menu/ReminderPopup.h"
#include "game/ui/menu/ReviewPopup.h"
#include "game/ui/menu/SettingsPopup.h"

namespace {

using namespace MenuTests;
using namespace Game::Platform;

class DevicePromptsTest : public MenuFixture {
protected:
    // The mail opener stores each link in `opened` and answers with `mailAppPresent` as it stands
    // at the time of the call, so a test can flip the flag after the menu has opened. The lambda
    // captures `this`, so the fixture must outlive the device.
    AppSettings WithDevice() {
        AppSettings s = MenuSettings(false);
        s.Device = std::make_shared<DesktopDevice>(
            dir, s.Save.Now,
            [this](const std::string& url) {
                opened.push_back(url);
                return mailAppPresent;
            },
            log);
        // A plain pointer for the tests to look through. The shared pointer in the settings owns
        // the device, so this one is good only while the settings, or whoever took them over,
        // still hold it.
        device = static_cast<DesktopDevice*>(s.Device.get());
        s.DeviceSettings = Content().Device;
        return s;
    }
    // A reminder kept by an earlier run, due `daysAgo` days before the menu opens.
    void KeepReminder(int id, const std::string& title, int daysAgo, int repeatDays) {
        // Writes to the file from which the app later takes its reminders, so this has to run
        // before the menu opens.
        DesktopReminders kept(dir / RemindersFileName, log);
        Notification n;
        n.Id = id;
        n.ChannelId = "scheduled_Crownline_notifications";
        n.Title = title;
        n.Text = title + " text";
        n.FireTime = Settings().Save.Now();
        // A negative `daysAgo` puts the reminder in the future: -1 gives now plus 86400 seconds.
        // The cast comes first so that the whole product is worked out in 64 bits.
        n.FireTime.Ticks -= static_cast<std::int64_t>(daysAgo) * 86400 * DateTime::TicksPerSecond;
        n.RepeatDays = repeatDays;
        kept.Schedule(n);
    }
    UI::ReminderPopup& Reminder() { return Menu().Reminder(); }

    DesktopDevice* device = nullptr;
    // Hides the base class's `opened`, which is the subscription to popup openings. OpenMenu
    // belongs to the base and still sets that one.
    std::vector<std::string> opened;
    bool mailAppPresent = true;
};

TEST_F(DevicePromptsTest, RemindersThatCameDueAreShownInTurnBeforeTheOtherPopupsAndOnlyOnce) {
    std::filesystem::create_directories(dir);
    // Two reminders are overdue, by three days and by one, and the third is due tomorrow, so just
    // the first two may appear.
    KeepReminder(100, "Weekly", 3, 7);
    KeepReminder(101, "Once", 1, 0);
    KeepReminder(102, "Later", -1, 0);
    OpenMenu(WithDevice(), [](SaveData& s) { s.Currencies[Currencies::Exp] = 130.0f; });
    Wait(0.5f);
    ASSERT_TRUE(Reminder().IsActive());
    EXPECT_EQ(Reminder().Title().Text(), "Weekly");
    EXPECT_EQ(Reminder().Text().Text(), "Weekly text");
    EXPECT_FALSE(Logged("LevelUpPopup")) << "the level-up reward waits for the reminders";
    TapOn(*Reminder().GetButton(PopupResults::Closed));
    Wait(0.5f);
    ASSERT_TRUE(Reminder().IsActive());
    EXPECT_EQ(Reminder().Title().Text(), "Once");
    TapOn(*Reminder().GetButton(PopupResults::Closed));
    Wait(2.0f);
    EXPECT_FALSE(Reminder().IsActive());
    EXPECT_TRUE(Logged("LevelUpPopup"));

    // What is left in the file: the weekly one on its next time, the later one untouched.
    DesktopReminders kept(dir / RemindersFileName, log);
    ASSERT_EQ(kept.Notifications().size(), 2u);
    // Due 3 days ago and repeating every 7, the weekly reminder falls next 4 days ahead. The one
    // without a repeat is dropped once shown, so its id is unknown.
    EXPECT_EQ(kept.Status(100, Settings().Save.Now()), NotificationStatus::Scheduled);
    EXPECT_EQ(kept.Status(102, Settings().Save.Now()), NotificationStatus::Scheduled);
    EXPECT_EQ(kept.Status(101, Settings().Save.Now()), NotificationStatus::Unknown);
}

TEST_F(DevicePromptsTest, TheReviewPromptOpensInAQuietMenuAndEndsTheFlowWhenClosed) {
    OpenMenu(WithDevice());
    Wait(1.0f);
    UI::ReviewPopup& review = Menu().Review();
    EXPECT_FALSE(review.IsActive());
    app->InAppReview().ShowInAppReview();
    Wait(0.5f);
    ASSERT_TRUE(review.IsActive());
    EXPECT_TRUE(device->IsReviewWanted());
    EXPECT_EQ(review.Stars(), 0);
    EXPECT_FALSE(review.RateButton().Interactable) << "nothing to send before a star is picked";
    // Stars are indexed from zero, so index 3 is the fourth star and gives a rating of 4.
    TapOn(review.Star(3));
    EXPECT_EQ(review.Stars(), 4);
    EXPECT_TRUE(review.RateButton().Interactable);
    EXPECT_EQ(review.Hint().Text(), "4 of 5 stars");
    TapOn(review.RateButton());
    Wait(0.5f);
    EXPECT_FALSE(review.IsActive());
    EXPECT_FALSE(device->IsReviewWanted());
    Wait(1.0f);
    EXPECT_FALSE(review.IsActive()) << "asked once, shown once";

    // Asked again: a fresh prompt, and "Not now" ends the flow just as well.
    app->InAppReview().ShowInAppReview();
    Wait(0.5f);
    ASSERT_TRUE(review.IsActive());
    // This is the same popup object as before, so the 4 stars of the first round have to be
    // cleared when it opens again.
    EXPECT_EQ(review.Stars(), 0);
    TapOn(review.NotNowButton());
    Wait(0.5f);
    EXPECT_FALSE(review.IsActive());
    EXPECT_FALSE(device->IsReviewWanted());
    // The qualifier is needed because MenuFixture has its own Logged, which searches the popup
    // openings. A failed request would leave a message with these words, as in the test without a
    // device.
    EXPECT_FALSE(AppFixture::Logged("In App Review"));
}

TEST_F(DevicePromptsTest, SendFeedbackOpensTheMailAndSaysWhereToWriteWhenNoMailAppTakesIt) {
    OpenMenu(WithDevice());
    TapOn(Menu().Panel().SettingsButton());
    Wait(0.5f);
    auto& settings = *Menu().Popups().GetPopup<UI::SettingsPopup>();
    EXPECT_FALSE(settings.FeedbackNote().IsActiveSelf());
    TapOn(settings.FeedbackButton());
    ASSERT_EQ(opened.size(), 1u);
    const std::string& address = Content().Device->FeedbackAddress;
    EXPECT_EQ(opened[0], MailtoLink(address, Content().Device->FeedbackSubject,
                                    Content().Device->FeedbackBody + "\n\n\n--\nCrownline 1.2.0"));
    // A raw space would mean that the subject or the body went into the link unescaped.
    EXPECT_EQ(opened[0].find(' '), std::string::npos);
    EXPECT_FALSE(settings.FeedbackNote().IsActiveSelf());

    mailAppPresent = false;
    TapOn(settings.FeedbackButton());
    // The attempt counts even though it fails, as the opener stores the link before it answers.
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_TRUE(settings.FeedbackNote().IsActiveSelf());
    EXPECT_EQ(settings.FeedbackNote().Text(), "No mail app could be opened: write to " + address);
    EXPECT_TRUE(settings.IsActive()) << "the settings stay open";
}

TEST_F(DevicePromptsTest, WithoutADeviceNothingIsShownAndFeedbackSaysNoMailAppOpened) {
    AppSettings s = MenuSettings(false);
    // The feedback texts and address are still given; what is absent is the device that would open
    // the mail or the review prompt.
    s.DeviceSettings = Content().Device;
    OpenMenu(std::move(s));
    app->InAppReview().ShowInAppReview();
    Wait(1.0f);
    EXPECT_FALSE(Menu().Review().IsActive());
    EXPECT_TRUE(AppFixture::Logged("Failed to request In App Review, reason: StoreNotFound"));
    TapOn(Menu().Panel().SettingsButton());
    Wait(0.5f);
    auto& settings = *Menu().Popups().GetPopup<UI::SettingsPopup>();
    TapOn(settings.FeedbackButton());
    EXPECT_TRUE(settings.FeedbackNote().IsActiveSelf());
}

} // namespace
