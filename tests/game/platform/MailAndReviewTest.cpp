/*
 * Pins down the mail link builder, the mail helper built on it, the two-step store review and the
 * loading of device settings, with no real device behind them. Small devices derived from NoDevice
 * record the calls and give the answers a test sets on them. The mail tests go from plain string
 * functions up to EmailHelper, which hands a finished link to OpenURL. The review test runs the
 * manager's task on a scheduler, frame by frame, while the store answers between frames. The
 * settings test applies the plain address check to the shipped content.
 */
#include "engine/FrameDriver.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "game/platform/DeviceSettingsSO.h"
#include "game/platform/EmailHelper.h"
#include "game/platform/InAppReviewManager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <utility>

namespace {

using namespace Game::Platform;

TEST(MailtoTest, SubjectAndBodyAreEscapedSoNothingInThemChangesTheLink) {
    struct Case {
        const char* Subject;
        const char* Body;
        const char* Link;
    };
    // Escaping works on UTF-8 bytes, not on characters: "ü" is two bytes and becomes %C3%BC, "€"
    // is three and becomes %E2%82%AC. Line ends are not normalised, so "\n" gives %0A alone and
    // "\r\n" gives %0D%0A. An empty body still leaves "&body=" in the link.
    const Case cases[] = {
        {"Crownline feedback", "", "mailto:a@b.org?subject=Crownline%20feedback&body="},
        // A "+" of the text stays a plus; only spaces become %20.
        {"1+1 = 2", "a&b=c?d#e", "mailto:a@b.org?subject=1%2B1%20%3D%202&body=a%26b%3Dc%3Fd%23e"},
        {"50% off", "line one\nline two\r\n",
         "mailto:a@b.org?subject=50%25%20off&body=line%20one%0Aline%20two%0D%0A"},
        {"Grüße", "é€", "mailto:a@b.org?subject=Gr%C3%BC%C3%9Fe&body=%C3%A9%E2%82%AC"},
        {"keep-_.~", "/:@!", "mailto:a@b.org?subject=keep-_.~&body=%2F%3A%40%21"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailtoLink("a@b.org", c.Subject, c.Body), c.Link) << c.Subject;
}

TEST(MailtoTest, OnlyAPlainAddressGoesIntoTheLink) {
    for (const char* good : {"feedback@crownline.example", "first.last+tag@mail-host.co.uk", "a@b"})
        EXPECT_TRUE(IsPlainMailAddress(good)) << good;
    // The address goes into the link unescaped, so characters with a meaning there must be
    // refused: "?" or "&" would start extra fields such as cc, and "%40" would decode to a second
    // "@". The rest are malformed: no name or host, two "@", an empty host label, blanks or a
    // trailing line break.
    for (const char* bad : {"", "nobody", "@host.org", "me@", "me@@host.org", "me@host.org?cc=x@y.org",
                            "me@host.org&body=x", "me me@host.org", "me@host..org", "me@.host.org",
                            "me@host.org.", "me%40host@org", "<me@host.org>", "me@host.org\n"})
        EXPECT_FALSE(IsPlainMailAddress(bad)) << bad;
}

struct LinkDevice : NoDevice {
    std::vector<std::string> Opened;
    bool Takes = true;
    // The link is recorded before the answer is given, so a refused link still counts as tried.
    bool OpenURL(const std::string& url) override {
        Opened.push_back(url);
        return Takes;
    }
};

TEST(EmailHelperTest, TheShortFormWritesToTheFeedbackAddressAndAnUnsafeAddressOpensNothing) {
    LinkDevice device;
    std::vector<std::string> lines;
    Engine::Logger log([&](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    EmailHelper mail(device, "feedback@crownline.example", log);
    EXPECT_TRUE(mail.SendMailExternal("Hi there", "Body"));
    // The device now turns links down. The helper must pass that on as false, yet the link still
    // reaches OpenURL, which is why two entries are expected below.
    device.Takes = false;
    EXPECT_FALSE(mail.SendMailExternal("x@y.org", "S", "B")) << "no mail app took it";
    EXPECT_EQ(device.Opened,
              (std::vector<std::string>{"mailto:feedback@crownline.example?subject=Hi%20there&body=Body",
                                        "mailto:x@y.org?subject=S&body=B"}));
    EXPECT_TRUE(lines.empty());
    // The address is checked before the device is asked: Opened stays at two entries, and one line
    // quoting the address is logged. A mail app that declines, as above, logs nothing.
    EXPECT_FALSE(mail.SendMailExternal("x@y.org?bcc=z@w.org", "S", "B"));
    EXPECT_EQ(device.Opened.size(), 2u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"x@y.org?bcc=z@w.org\" is not a plain mail address"), std::string::npos);
}

// A store that answers each step on a later frame, as a real one does, with the errors it is told.
struct StoreDevice : NoDevice {
    ReviewErrorCode RequestAnswer = ReviewErrorCode::NoError;
    ReviewErrorCode LaunchAnswer = ReviewErrorCode::NoError;
    std::function<void(ReviewErrorCode)> Pending;
    ReviewErrorCode PendingAnswer = ReviewErrorCode::NoError;
    std::vector<std::string> Steps;
    void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) override {
        Steps.push_back("request");
        Pending = std::move(done);
        // The answer is fixed when the step is asked for, so launch and request can be given
        // different results.
        PendingAnswer = RequestAnswer;
    }
    void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) override {
        Steps.push_back("launch");
        Pending = std::move(done);
        PendingAnswer = LaunchAnswer;
    }
    void Answer() {
        // The slot is emptied before the callback runs, because the callback may ask for the next
        // step and fill it again. Clearing it afterwards would lose that step. With nothing
        // pending, the call does nothing.
        if (auto done = std::exchange(Pending, nullptr))
            done(PendingAnswer);
    }
};

TEST(InAppReviewTest, EachStepWaitsForItsAnswerAndAFailureIsLoggedByName) {
    struct Case {
        ReviewErrorCode Request, Launch;
        std::vector<std::string> Steps;
        std::string Logged;
    };
    // A failed request must stop the flow: with StoreNotFound the steps end at "request" and
    // launch is not called.
    const Case cases[] = {
        {ReviewErrorCode::NoError, ReviewErrorCode::NoError, {"request", "launch"}, ""},
        {ReviewErrorCode::StoreNotFound,
         ReviewErrorCode::NoError,
         {"request"},
         "Failed to request In App Review, reason: StoreNotFound"},
        {ReviewErrorCode::NoError,
         ReviewErrorCode::LaunchFailed,
         {"request", "launch"},
         "Failed to launch In App Review, reason: LaunchFailed"},
    };
    for (const Case& c : cases) {
        Engine::Time time;
        Engine::Scheduler scheduler(time);
        Engine::FrameDriver driver(time, scheduler);
        Engine::Lifetime owner;
        std::vector<std::string> lines;
        Engine::Logger log([&](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
        StoreDevice device;
        device.RequestAnswer = c.Request;
        device.LaunchAnswer = c.Launch;
        // The manager does not run its task itself but hands it to this function, which starts it
        // on the scheduler under owner. Everything the function refers to is declared earlier, so
        // it outlives the manager.
        InAppReviewManager review(device, log, [&](Engine::Task t) { scheduler.Start(owner, std::move(t)); });
        review.ShowInAppReview();
        // The store answers after frames 2, 5 and 8. Two answers serve the request and the launch,
        // and the third leaves room to notice a step that should not have come.
        for (int frame = 0; frame < 9; ++frame) {
            driver.Step(driver.FrameDelta());
            if (frame % 3 == 2)
                device.Answer();
        }
        EXPECT_EQ(device.Steps, c.Steps);
        if (c.Logged.empty())
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::string>{c.Logged});
    }
}

TEST(DeviceSettingsTest, TheShippedSettingsLoadAndAnAddressThatWouldChangeTheLinkIsRefused) {
    // Reads the real content folder of the source tree, so a bad edit to the shipped settings
    // fails here.
    const auto shipped = LoadDeviceSettings(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    ASSERT_TRUE(shipped.Settings) << (shipped.Errors.empty() ? "" : shipped.Errors.front());
    EXPECT_TRUE(IsPlainMailAddress(shipped.Settings->FeedbackAddress));
    EXPECT_FALSE(shipped.Settings->GameReturnNotifications.empty());

    // Builds complete settings in which just the address and the reminder list vary, so an error
    // can come from those two alone.
    const auto with = [](const char* address, nlohmann::json reminders) {
        return nlohmann::json{
            {"NotificationManager",
             {{"GameSmallIcon", "s"}, {"GameLargeIcon", "l"}, {"GameReturnNotifications", reminders}}},
            {"EmailHelper", {{"FeedbackAddress", address}, {"FeedbackSubject", "S"}, {"FeedbackBody", ""}}}};
    };
    const nlohmann::json one = nlohmann::json::array(
        {{{"Title", "T"}, {"Text", "X"}, {"HasIcons", false}, {"SmallIcon", ""}, {"LargeIcon", ""}}});
    EXPECT_TRUE(ParseDeviceSettings(with("me@host.org", one)).Settings);
    const auto bad = ParseDeviceSettings(with("me@host.org?bcc=all@host.org", one));
    EXPECT_FALSE(bad.Settings);
    ASSERT_EQ(bad.Errors.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test; the end
    // of the message is left open.
    EXPECT_EQ(
        bad.Errors[0].rfind("device.json: /EmailHelper/FeedbackAddress: expected a plain mail address", 0),
        0u)
        << bad.Errors[0];
    // json::array() is spelled out because empty braces would give a JSON null, not an empty list.
    const auto none = ParseDeviceSettings(with("me@host.org", nlohmann::json::array()));
    ASSERT_EQ(none.Errors.size(), 1u);
    EXPECT_EQ(none.Errors[0], "device.json: /NotificationManager/GameReturnNotifications: needs at least one "
                              "reminder to pick from");
}

} // namespace
