/*
 * Checks how a touch on a UIRoot finds its button and which pointer events follow. The fixture
 * puts two overlapping buttons on a root, and a handler on each of their events appends a line to
 * one shared log. Tests send taps or single pointer steps and then compare the log, either whole
 * or cut down to its click lines.
 */
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Engine;

// Two overlapping buttons: A at x 100..500, B (added later, drawn on top) at x 300..700, both
// y 900..1100. The overlap is x 300..500.
class UIHitTestTest : public ::testing::Test {
protected:
    UIHitTestTest() {
        a = &Button("A", 300);
        b = &Button("B", 500);
    }
    // With both anchors at the layout's (0, 0) corner, AnchoredPosition is the button's centre in
    // layout coordinates: centre 300 and width 400 give x 100..500. The handlers keep the name
    // pointer, not a copy, so pass a string literal.
    UIButton& Button(const char* name, float centreX) {
        auto& button = root.Add<UIButton>(name);
        button.SetAnchors({0, 0}, {0, 0});
        button.AnchoredPosition = {centreX, 1000};
        button.SizeDelta = {400, 200};
        subs.push_back(
            button.OnClick.Subscribe([this, name] { log.push_back(std::string("click ") + name); }));
        subs.push_back(button.OnPointerDown.Subscribe(
            [this, name](const PointerEventData&) { log.push_back(std::string("down ") + name); }));
        subs.push_back(button.OnPointerUp.Subscribe(
            [this, name](const PointerEventData&) { log.push_back(std::string("up ") + name); }));
        subs.push_back(button.OnPointerEnter.Subscribe(
            [this, name](const PointerEventData&) { log.push_back(std::string("enter ") + name); }));
        subs.push_back(button.OnPointerExit.Subscribe(
            [this, name](const PointerEventData&) { log.push_back(std::string("exit ") + name); }));
        return button;
    }
    // Clears the log first, so each call reports its own tap alone, and drops the enter, down, up
    // and exit lines that the tap also leaves.
    std::vector<std::string> Clicks(Vec2 p) {
        log.clear();
        root.Tap(p);
        std::vector<std::string> clicks;
        for (const auto& line : log)
            if (line.rfind("click", 0) == 0)
                clicks.push_back(line);
        return clicks;
    }

    UIRoot root;
    UIButton* a = nullptr;
    UIButton* b = nullptr;
    std::vector<std::string> log;
    // Declared last and so destroyed first, while the root and the log that the handlers use still
    // exist.
    std::vector<Subscription> subs;
};

using Clicked = std::vector<std::string>;

TEST_F(UIHitTestTest, LaterSiblingTakesTheOverlap) {
    EXPECT_EQ(Clicks({400, 1000}), Clicked{"click B"});
    EXPECT_EQ(Clicks({200, 1000}), Clicked{"click A"});
    EXPECT_EQ(Clicks({600, 1000}), Clicked{"click B"});
    EXPECT_EQ(Clicks({800, 1000}), Clicked{});
    EXPECT_EQ(root.RaycastAll({400, 1000}), (std::vector<UIElement*>{b, a}));

    a->SetAsLastSibling();
    EXPECT_EQ(Clicks({400, 1000}), Clicked{"click A"});
}

TEST_F(UIHitTestTest, InputBlockerCoversEverythingBelowIt) {
    auto& blocker = root.Add<UIImage>("blocker");
    blocker.Stretch();
    blocker.Tint = Color::Clear(); // invisible, yet it catches the touch
    EXPECT_EQ(Clicks({400, 1000}), Clicked{});
    EXPECT_EQ(Clicks({200, 1000}), Clicked{});
    EXPECT_TRUE(root.IsOverUI({10, 10}));

    blocker.Group = AlphaGroup{true, 1.0f, true, false}; // lets rays through
    EXPECT_EQ(Clicks({400, 1000}), Clicked{"click B"});
    // Each way of letting touches through is undone before the next, so every check depends on one
    // setting.
    blocker.Group.reset();
    blocker.SetActive(false);
    EXPECT_EQ(Clicks({400, 1000}), Clicked{"click B"});
    blocker.SetActive(true);
    blocker.RaycastTarget = false;
    EXPECT_EQ(Clicks({400, 1000}), Clicked{"click B"});
}

TEST_F(UIHitTestTest, DisabledButtonSwallowsTheTouchInsteadOfPassingItDown) {
    b->Interactable = false;
    EXPECT_EQ(Clicks({400, 1000}), Clicked{});
    EXPECT_EQ(Clicks({200, 1000}), Clicked{"click A"});
    b->Interactable = true;
    b->Group = AlphaGroup{true, 1.0f, false, true}; // a non-interactable group over it
    EXPECT_EQ(Clicks({400, 1000}), Clicked{});
}

TEST_F(UIHitTestTest, TouchOnAChildReachesItsButton) {
    auto& label = b->Add<UIText>("label", "Play");
    label.Stretch();
    label.RaycastTarget = true;
    // The hit is the topmost element, the label; HandlerOf then climbs from it to the button that
    // takes the events.
    EXPECT_EQ(root.HitTest({600, 1000}), &label);
    EXPECT_EQ(UIRoot::HandlerOf(&label), b);
    EXPECT_EQ(Clicks({600, 1000}), Clicked{"click B"});
}

TEST_F(UIHitTestTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    root.PointerDown(0, {200, 1000});
    root.PointerMove(0, {600, 1000});
    // Up goes to A, where the press began, although the pointer is now over B; no click follows,
    // and B gets only its exit.
    root.PointerUp(0, {600, 1000});
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "down A", "exit A", "enter B", "up A", "exit B"}));

    log.clear();
    root.PointerDown(1, {600, 1000});
    root.PointerDown(2, {200, 1000}); // a second finger on the other button
    root.PointerUp(2, {200, 1000});
    // Cancelling ends the press with up and exit but no click, although the pointer never left B.
    root.PointerCancel(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enter B", "down B", "enter A", "down A", "up A", "click A",
                                             "exit A", "up B", "exit B"}));
    EXPECT_EQ(root.PressedPointerCount(), 0u);
}

TEST_F(UIHitTestTest, ButtonMayDestroyItsOwnPanelFromItsClick) {
    auto& panel = root.Add<UIElement>("panel");
    panel.Stretch();
    auto& close = panel.Add<UIButton>("close");
    close.SizeDelta = {100, 100};
    close.AnchoredPosition = {0, 500}; // clear of A and B
    int clicks = 0;
    auto sub = close.OnClick.Subscribe([&] {
        ++clicks;
        // The click handler is still running when its button's parent goes, so the root must
        // finish the tap without relying on either element.
        panel.Destroy();
    });
    // The panel's centre is (540, 960) and the button sits 500 above it.
    root.Tap({540, 1460});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(root.Find("panel"), nullptr);
    EXPECT_EQ(root.Find("close"), nullptr);
    EXPECT_EQ(Clicks({540, 1460}), Clicked{});
}

} // namespace
