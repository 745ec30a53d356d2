// The tutorial engine without a battle: tutorials read from their JSON, the manager's queue and its
// record of completed ids, steps and their delayed tools, the overlay's drawing order, where each
// tool lands on its target (rectangles, world points through the camera, the safe area) and what a
// missing target does.
#include "game/tutorial/TutorialManager.h"

#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/camera/Camera.h"
#include "engine/ui/UIButton.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game::Tutorials;
using Engine::Vec2;

// One tap-anywhere step showing a text, for each id; `extra` adds fields to the tutorial.
std::string Tapping(const std::string& id, const std::string& extra = "") {
    return R"({"Id": ")" + id + R"(", )" + extra +
           R"( "Steps": [{"Name": "s", "Kind": "TapOnScreen", "Tools": [{"Tool": "Text", "TextDisplay": "hi"}]}]})";
}

std::string Content(const std::vector<std::string>& tutorials) {
    std::string list;
    for (const auto& t : tutorials)
        list += (list.empty() ? "" : ",") + t;
    const std::string battle =
        R"("Battle": {"YouCanBuildTowers": "a", "TapOnShopItem": "a", "ShowTowerInfo": "a",
        "DragTowers": "a", "BoostOtherTowers": "a", "TapOnBattle": "a", "ChooseAbility": "a", "DragToLevelUp": "a",
        "LevelUp": "a", "LiveLost": "a"})";
    return R"({"Settings": {}, "Tutorials": [)" + list + "], " + battle + "}";
}

class TutorialManagerTest : public ::testing::Test {
protected:
    void Make(const std::string& json) {
        auto loaded = ParseTutorials(json);
        ASSERT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
        _content = loaded.Content;
        Manager = std::make_unique<TutorialManager>(TutorialManagerSetup{
            *_content, Completed, Scheduler, Log, [this](bool f) { Frozen.push_back(f); },
            [this](int soft, int hard, int tokens) {
                Cash = {soft, hard, tokens};
            }});
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 120.0f + 0.5f); ++i) {
            Time.BeginFrame(1.0f / 120.0f);
            Scheduler.Tick();
            Manager->LateUpdate();
        }
    }
    // A frame later (a touch in the frame a step starts is inside any ignore guard), a tap.
    void Touch(Vec2 at) {
        Seconds(1.0f / 120.0f);
        Manager->PointerDown(0, at);
        Manager->PointerUp(0, at);
    }
    std::string Running() const {
        return Manager->RunningTutorial() ? Manager->RunningTutorial()->Id() : std::string();
    }

    Engine::Time Time;
    Engine::Scheduler Scheduler{Time};
    std::vector<std::string> Errors;
    Engine::Logger Log{[this](Engine::LogLevel level, std::string_view line) {
        if (level >= Engine::LogLevel::Warning)
            Errors.emplace_back(line);
    }};
    std::vector<std::string> Completed;
    std::vector<bool> Frozen;
    std::vector<int> Cash;
    std::shared_ptr<const TutorialsContent> _content;
    std::unique_ptr<TutorialManager> Manager;
};

TEST(TutorialContent, BadFilesNameTheFileAndTheField) {
    struct Case {
        std::string Json, Error;
    } cases[] = {
        {Content({R"({"Id": "a", "Steps": []})"}),
         "tutorials.json: /Tutorials/0/Steps: needs at least one step"},
        {Content({Tapping("a"), Tapping("a")}),
         "tutorials.json: /Tutorials/1/Id: duplicate tutorial id \"a\""},
        {Content({Tapping("a", R"("NextAutoRunTutorial": "b",)")}),
         "tutorials.json: /Tutorials/0/NextAutoRunTutorial: unknown tutorial id \"b\""},
        {Content(
             {R"({"Id": "a", "Steps": [{"Kind": "TapOnButton", "Tools": [{"Tool": "Text", "TextDisplay": "x"}]}]})"}),
         "tutorials.json: /Tutorials/0/Steps/0/Tools: a TapOnButton step needs an InvisibleButton tool"},
        {Content({R"({"Id": "a", "Steps": [{"Tools": [{"Tool": "Arrow"}]}]})"}),
         "tutorials.json: /Tutorials/0/Steps/0/Tools/0/ShowOnObjectId: needs a scene reference id"},
        {Content({R"({"Id": "a", "Steps": [{"Tools": [{"Tool": "Laser"}]}]})"}),
         "tutorials.json: /Tutorials/0/Steps/0/Tools/0/Tool: unknown tool name \"Laser\""},
        {Content({R"({"Id": "a", "Steps": [{"Tools": [{"Tool": "Mask", "Colour": 1}]}]})"}),
         "tutorials.json: /Tutorials/0/Steps/0/Tools/0/Tool: unknown tool name \"Mask\""},
        {Content(
             {R"({"Id": "a", "Steps": [{"Tools": [{"Tool": "AttentionMask", "UseAsFullScreenDarkImage": true,
           "BackgroundColor": [0, 0, 0, 300]}]}]})"}),
         "tutorials.json: /Tutorials/0/Steps/0/Tools/0/BackgroundColor/3: must be between 0 and 255, got "
         "300"},
        {R"({"Settings": {}, "Tutorials": [)" + Tapping("a") + R"(], "Battle": {"YouCanBuildTowers": "zz"}})",
         "tutorials.json: /Battle/YouCanBuildTowers: unknown tutorial id \"zz\""},
    };
    for (const Case& c : cases) {
        const auto r = ParseTutorials(c.Json);
        EXPECT_FALSE(r.Content);
        ASSERT_FALSE(r.Errors.empty()) << c.Error;
        EXPECT_EQ(r.Errors.front(), c.Error);
    }
}

TEST(TutorialContent, TheShippedTutorialsLoad) {
    const auto r = LoadTutorials(CROWNLINE_SOURCE_DIR "/content");
    ASSERT_TRUE(r.Content) << (r.Errors.empty() ? "" : r.Errors.front());
    EXPECT_TRUE(r.Content->Find(r.Content->Battle.LiveLost));
}

TEST_F(TutorialManagerTest, OneRunsAtATimeOthersQueueAndCompletionsAreRecorded) {
    Make(Content({Tapping("a"), Tapping("b"), Tapping("again", R"("ShowOnlyOnce": false,)")}));
    EXPECT_TRUE(Manager->TryStartTutorial("a"));
    EXPECT_FALSE(Manager->TryStartTutorial("b")) << "one at a time";
    Manager->EnqueueTutorial("b");
    Manager->EnqueueTutorial("nobody");
    EXPECT_EQ(Manager->QueuedCount(), 1u);
    Touch({10, 10});
    EXPECT_EQ(Completed, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Running(), "b") << "the queue's first starts when one completes";
    Touch({10, 10});
    EXPECT_EQ(Completed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Running(), "");
    // A completed show-once tutorial never starts again; one shown every time does.
    EXPECT_FALSE(Manager->TryStartTutorial("a"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Manager->TryStartTutorial("again"));
        Touch({10, 10});
    }
    EXPECT_EQ(Completed.size(), 3u) << "an id is recorded once";
}

TEST_F(TutorialManagerTest, ANextAutoRunTutorialStartsAtOnceAndTheQueueWaits) {
    Make(Content({Tapping("a", R"("NextAutoRunTutorial": "b",)"), Tapping("b"), Tapping("c")}));
    Manager->EnqueueTutorial("a");
    Manager->EnqueueTutorial("c");
    Touch({1, 1});
    EXPECT_EQ(Running(), "b");
    EXPECT_EQ(Manager->QueuedCount(), 1u);
    Touch({1, 1});
    EXPECT_EQ(Running(), "c");
}

// A talents tutorial sets the player's money as it starts; other tutorials leave it.
TEST_F(TutorialManagerTest, ATalentsTutorialRewritesTheMoneyAsItStarts) {
    Make(Content({Tapping("a"), Tapping("plain"),
                  Tapping("talents", R"("ShouldRewriteCash": true, "SoftCurrencyCount": 200,
        "HardCurrencyCount": 15, "GearsTutorial": 0,)")}));
    ASSERT_TRUE(Manager->TryStartTutorial("plain"));
    EXPECT_TRUE(Cash.empty());
    Touch({1, 1});
    ASSERT_TRUE(Manager->TryStartTutorial("talents"));
    EXPECT_EQ(Cash, (std::vector<int>{200, 15, 0}));
}

TEST_F(TutorialManagerTest, SkippedStepsAndAStopStillEndInTheRecord) {
    std::string three = R"({"Id": "a", "Steps": [)";
    for (int i = 0; i < 3; ++i)
        three +=
            std::string(i ? "," : "") + R"({"Name": "s)" + std::to_string(i) + R"(", "Kind": "TapOnScreen",
            "Tools": [{"Tool": "Text", "TextDisplay": "x"}]})";
    Make(Content({three + "]}", Tapping("b")}));
    Tutorial& a = *Manager->Find("a");
    a.SkipSteps(2);
    ASSERT_TRUE(Manager->TryStartTutorial(&a));
    EXPECT_EQ(a.StepIndex(), 2) << "an idle tutorial starts where the skip left it";
    Touch({1, 1});
    EXPECT_EQ(Completed, (std::vector<std::string>{"a"}));

    // Running at step 1 of 3, two more skipped: it finishes.
    Completed.clear();
    ASSERT_TRUE(Manager->TryStartTutorial(&a));
    Touch({1, 1});
    ASSERT_EQ(a.StepIndex(), 1);
    a.SkipSteps(2);
    EXPECT_FALSE(a.InProgress());
    EXPECT_EQ(a.StepIndex(), 0);
    EXPECT_EQ(Completed, (std::vector<std::string>{"a"}));

    // Stopped, and stopped by the manager's end: recorded as completed.
    ASSERT_TRUE(Manager->TryStartTutorial("b"));
    Manager.reset();
    EXPECT_EQ(Completed, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TutorialManagerTest, ADelayedToolOfAStepStoppedEarlyNeverShows) {
    Make(Content({R"({"Id": "a", "Steps": [{"Name": "s", "FreezeTime": true, "Tools": [
        {"Tool": "Text", "TextDisplay": "first", "AppearDuration": 0},
        {"Tool": "Text", "TextDisplay": "second", "InvokeDelay": 1.5, "AppearDuration": 0}]}]})"}));
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    EXPECT_TRUE(Manager->IsBlockerShown());
    EXPECT_EQ(Frozen, (std::vector<bool>{true}));
    Seconds(1.0f);
    ASSERT_EQ(Manager->TextBoxes().size(), 1u);
    EXPECT_TRUE(Manager->TextBoxes()[0]->IsBusy());
    Manager->RunningTutorial()->ForceStop();
    Seconds(1.0f);
    EXPECT_EQ(Manager->TextBoxes().size(), 1u) << "the delayed text was never made";
    EXPECT_FALSE(Manager->TextBoxes()[0]->IsBusy());
    EXPECT_FALSE(Manager->IsBlockerShown());
    EXPECT_EQ(Frozen, (std::vector<bool>{true, false}));
}

TEST_F(TutorialManagerTest, ATapWithinTheIgnoreGuardDoesNotCompleteTheStep) {
    Make(Content({R"({"Id": "a", "Steps": [{"Kind": "TapOnScreen", "CompleteActionsIgnoreDelay": 0.5,
        "Tools": [{"Tool": "Text", "TextDisplay": "x"}]}]})"}));
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    Seconds(0.4f);
    Touch({5, 5});
    EXPECT_EQ(Running(), "a");
    Seconds(0.2f);
    Touch({5, 5});
    EXPECT_EQ(Running(), "");
}

TEST_F(TutorialManagerTest, ToolsKeepTheirDrawingOrder) {
    Make(Content({Tapping("a")}));
    Engine::UIElement& extra = Manager->ToolsRoot().Add<Engine::UIElement>("Other55");
    InvisibleLinkedButton& button = Manager->GetInvisibleButton();
    ArrowUI& arrow = Manager->GetArrowUI();
    Manager->AddTransformChildSiblingOrder(extra, Priority::ArrowUI);
    TextUI& text = Manager->GetTextUI();
    AttentionMask& mask = Manager->GetAttentionMask();
    // Mask (0) < text (20) < arrow, the other 55 in arrival order < button (100).
    EXPECT_LT(mask.Element().SiblingIndex(), text.Element().SiblingIndex());
    EXPECT_LT(text.Element().SiblingIndex(), arrow.Element().SiblingIndex());
    EXPECT_LT(arrow.Element().SiblingIndex(), extra.SiblingIndex());
    EXPECT_LT(extra.SiblingIndex(), button.Element().SiblingIndex());
    EXPECT_EQ(button.Element().SiblingIndex(), Manager->ToolsRoot().ChildCount() - 1);
}

// A tutorial of one plain step showing the given tools.
std::string Showing(const std::string& tools) {
    return Content({R"({"Id": "a", "Steps": [{"Name": "show", "Tools": [)" + tools + "]}]}"});
}

TEST_F(TutorialManagerTest, PointersLandOnRectanglesAndOnWorldPointsThroughTheCamera) {
    Make(Showing(R"({"Tool": "Arrow", "ShowOnObjectId": "world", "WorldSpaceObject": true,
        "FollowObjectPosition": true, "AnchoredOffset": [0, 50], "LookDirection": [3, 4]},
        {"Tool": "Finger", "AnchoredOffset": [100, -50], "LookDirection": [0, 0]})"));
    Engine::Camera camera; // at the origin looking along +z
    Manager->Canvas().SetWorldCamera(&camera);
    Engine::Vec3 target{0.0f, 0.0f, 10.0f};
    Manager->AddSceneReference([&] { return std::optional(target); }, "world");
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    const ArrowUI& arrow = *Manager->ArrowIfMade();
    // The view's centre, 50 up; the direction normalised.
    EXPECT_NEAR(arrow.Tip().X, 540.0f, 0.01f);
    EXPECT_NEAR(arrow.Tip().Y, 1010.0f, 0.01f);
    EXPECT_NEAR(arrow.Direction.X, 0.6f, 1e-5f);
    EXPECT_NEAR(arrow.Direction.Y, 0.8f, 1e-5f);
    // Following: a moving target is met again in the late pass.
    target = {1.0f, 0.0f, 10.0f};
    const auto moved = camera.WorldToScreenPoint(target);
    EXPECT_GT(moved.X, 560.0f);
    Seconds(1.0f / 120.0f);
    EXPECT_NEAR(arrow.Tip().X, moved.X, 0.01f);
    EXPECT_NEAR(arrow.Tip().Y, moved.Y + 50.0f, 0.01f);
    const FingerUI& finger = *Manager->FingerIfMade();
    EXPECT_EQ(finger.Element().AnchoredPosition, (Vec2{100.0f, -50.0f}));
    EXPECT_EQ(finger.Direction, (Vec2{0.0f, 1.0f})) << "no direction points straight up";
    // Behind the camera there is nothing to point at.
    target = {0.0f, 0.0f, -5.0f};
    Seconds(1.0f / 120.0f);
    EXPECT_NEAR(arrow.Tip().X, moved.X, 0.01f) << "stays where it last saw its target";
}

TEST_F(TutorialManagerTest, TheMaskWindowsAndTheButtonCoverTheirTargets) {
    Make(Showing(R"({"Tool": "AttentionMask", "ShowOnObjectId": "box", "SizeDeltaOffset": [20, 10]},
        {"Tool": "InvisibleButton", "LinkedButtonGameObjectId": "box", "ClickCounter": 3})"));
    Engine::UIRoot screen;
    auto& real = screen.Add<Engine::UIButton>("Real");
    real.SetAnchors({0, 0}, {0, 0});
    real.AnchoredPosition = {300, 400};
    real.SizeDelta = {200, 100};
    int realClicks = 0;
    auto sub = real.OnClick.Subscribe([&] { ++realClicks; });
    Manager->AddSceneReference(real, "box");
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    const Engine::Rect window = Manager->MaskIfMade()->Window();
    EXPECT_EQ(window, (Engine::Rect{{190, 345}, {410, 455}}));
    EXPECT_FALSE(Manager->MaskIfMade()->Window2()) << "no second window without its id";
    int stepClicks = 0;
    auto step = Manager->GetInvisibleButton().OnClick.Subscribe([&] { ++stepClicks; });
    // Three presses: each acts on the real button, the third also tells the step.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stepClicks, 0);
        Touch({300, 400});
    }
    EXPECT_EQ(realClicks, 3);
    EXPECT_EQ(stepClicks, 1);
    // Beside the button the overlay's blocker takes the touch and nothing acts.
    Touch({900, 1500});
    EXPECT_EQ(realClicks, 3);
}

TEST_F(TutorialManagerTest, TextBoxesArePooledAndSnapInsideTheSafeArea) {
    Make(Content({R"({"Id": "a", "Steps": [{"Name": "two", "Kind": "TapOnScreen", "Tools": [
        {"Tool": "Text", "TextDisplay": "top", "AchorSnapTo": "Top", "RectPivot": [0.5, 1], "RectSizeDelta": [600, 100]},
        {"Tool": "Text", "TextDisplay": "mid"}]},
        {"Name": "one", "Tools": [{"Tool": "Text", "TextDisplay": "again"}]}]})"}));
    Manager->Canvas().SetSafeAreaInsets({0, 0, 90, 40});
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    ASSERT_EQ(Manager->TextBoxes().size(), 2u);
    const TextUI& top = *Manager->TextBoxes()[0];
    EXPECT_EQ(top.Text().Text(), "top");
    // Snapped to the top of the safe area, under the notch.
    EXPECT_EQ(top.Box().WorldRect(), (Engine::Rect{{240, 1730}, {840, 1830}}));
    EXPECT_NE(Manager->TextBoxes()[1]->Text().Text(), "top");
    Seconds(0.1f);
    Touch({1, 1});
    EXPECT_EQ(Manager->TextBoxes().size(), 2u) << "the next text takes a freed box";
    EXPECT_EQ(Manager->TextBoxes()[0]->Text().Text(), "again");
}

TEST_F(TutorialManagerTest, ALiftedObjectFollowsItsScreenAndGoesBackToItsPlace) {
    Make(Showing(R"({"Tool": "LiftObject", "TargetUIObjectId": "card", "FollowOldParentTransform": true})"));
    Engine::UIRoot screen;
    auto& panel = screen.Add<Engine::UIElement>("Panel");
    panel.SetAnchors({0, 0}, {0, 0});
    panel.AnchoredPosition = {500, 500};
    panel.Add<Engine::UIElement>("Before");
    auto& card = panel.Add<Engine::UIElement>("Card");
    card.AnchoredPosition = {30, 40};
    panel.Add<Engine::UIElement>("After");
    Manager->AddSceneReference(card, "card");
    const Vec2 before = card.WorldPosition();
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    EXPECT_EQ(card.Parent(), &Manager->ToolsRoot());
    EXPECT_EQ(card.WorldPosition(), before);
    panel.AnchoredPosition = {500, 300}; // the old screen scrolls
    Seconds(1.0f / 120.0f);
    EXPECT_EQ(card.WorldPosition(), (before - Vec2{0, 200}));
    Manager->RunningTutorial()->ForceStop();
    EXPECT_EQ(card.Parent(), &panel);
    EXPECT_EQ(card.SiblingIndex(), 1u);
    EXPECT_EQ(card.AnchoredPosition, (Vec2{30, 40}));
}

// A renamed or hidden target: the error is logged, the step is passed over, and no blocker is left
// over the screen.
TEST_F(TutorialManagerTest, AStepWhoseTargetIsMissingIsSkipped) {
    Make(Content({R"({"Id": "a", "Steps": [
        {"Name": "gone", "Kind": "TapOnButton", "Tools": [{"Tool": "InvisibleButton", "LinkedButtonGameObjectId": "nope"}]},
        {"Name": "hidden", "Tools": [{"Tool": "Arrow", "ShowOnObjectId": "hidden", "InvokeDelay": 0.5}]},
        {"Name": "shown", "Kind": "TapOnScreen", "Tools": [{"Tool": "Text", "TextDisplay": "here"}]}]})"}));
    Engine::UIRoot screen;
    auto& hidden = screen.Add<Engine::UIElement>("Hidden");
    hidden.SetActive(false);
    Manager->AddSceneReference(hidden, "hidden");
    ASSERT_TRUE(Manager->TryStartTutorial("a"));
    EXPECT_EQ(Manager->RunningTutorial()->StepIndex(), 1);
    Seconds(0.6f);
    EXPECT_EQ(Manager->RunningTutorial()->StepIndex(), 2) << "the delayed tool's missing target skips too";
    EXPECT_EQ(Errors, (std::vector<std::string>{
                          "GameObject reference with id 'nope' not found!",
                          "Tutorial step 'gone' skipped: its target 'nope' is missing",
                          "Tutorial step 'hidden' skipped: its target 'hidden' is missing",
                      }));
    Seconds(0.1f);
    Touch({1, 1});
    EXPECT_EQ(Running(), "");
    EXPECT_FALSE(Manager->IsBlockerShown());
}

} // namespace
