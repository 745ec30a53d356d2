/*
 * Checks UI layout arithmetic against numbers worked out by hand. Elements are placed on a root
 * whose layout is 1080 wide and 1920 high with y up, and their rectangles, fill cuts, draw order
 * and alpha are read back with no update call in between. Further tests cover splitting rich text
 * into runs, projecting world points through a camera, and converting between window pixels and
 * the layout.
 */
#include "engine/camera/Camera.h"
#include "engine/ui/LayoutMapping.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;

void ExpectRect(const Rect& r, Rect expected, const std::string& what) {
    EXPECT_NEAR(r.Min.X, expected.Min.X, 1e-3f) << what;
    EXPECT_NEAR(r.Min.Y, expected.Min.Y, 1e-3f) << what;
    EXPECT_NEAR(r.Max.X, expected.Max.X, 1e-3f) << what;
    EXPECT_NEAR(r.Max.Y, expected.Max.Y, 1e-3f) << what;
}

// The size is the span between the anchors plus SizeDelta, and the pivot lands on the anchor point
// plus the position. For the stretched case the span is 1080 x 1920, less 20 and 40 gives 1060 x
// 1880, and centred on (540, 960) that runs from (10, 20) to (1070, 1900).
TEST(UILayoutTest, AnchorsPivotsAndSizesPlaceRectanglesOnTheLayout) {
    struct Case {
        const char* Name;
        Vec2 AnchorMin, AnchorMax, Pivot, Position, Size;
        Rect Expected;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {{490, 910}, {590, 1010}}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {{10, 20}, {1070, 1900}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {{870, 1810}, {1070, 1910}}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 300}, {{0, 30}, {1080, 330}}},
        {"pivot bottom-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {50, 60},
         {{550, 980}, {600, 1040}}},
    };
    for (const auto& c : cases) {
        UIRoot root;
        auto& e = root.Add<UIElement>(c.Name);
        e.SetAnchors(c.AnchorMin, c.AnchorMax);
        e.Pivot = c.Pivot;
        e.AnchoredPosition = c.Position;
        e.SizeDelta = c.Size;
        ExpectRect(e.WorldRect(), c.Expected, c.Name);
    }
}

TEST(UILayoutTest, ScaleAppliesAroundThePivotAndToChildren) {
    UIRoot root;
    auto& panel = root.Add<UIElement>("panel");
    panel.SizeDelta = {400, 200};
    panel.Pivot = {0, 0}; // bottom-left corner at the centre of the screen
    panel.LocalScale = {2, 2};
    auto& child = panel.Add<UIElement>("child");
    // The child's top-right corner is pinned to the panel's; its 50 units are doubled by the
    // panel's scale, hence 100 on the layout.
    child.SetAnchors({1, 1}, {1, 1});
    child.Pivot = {1, 1};
    child.SizeDelta = {50, 50};
    ExpectRect(panel.WorldRect(), {{540, 960}, {1340, 1360}}, "panel");
    ExpectRect(child.WorldRect(), {{1240, 1260}, {1340, 1360}}, "child");

    child.SetWorldPosition({600, 1000});
    EXPECT_NEAR(child.WorldPosition().X, 600.0f, 1e-3f);
    EXPECT_NEAR(child.WorldPosition().Y, 1000.0f, 1e-3f);
    // AnchoredPosition is in the parent's own units, so the move of -740 on the layout from the
    // anchor at x 1340 is halved to -370.
    EXPECT_NEAR(child.AnchoredPosition.X, (600.0f - 1340.0f) / 2.0f, 1e-3f);
}

TEST(UILayoutTest, SafeAreaContainerKeepsItsContentInsideTheInsets) {
    UIRoot root;
    int changes = 0;
    auto sub = root.OnSafeAreaChanged.Subscribe([&] { ++changes; });
    auto& safe = root.Add<UIElement>("safe");
    safe.Stretch();
    safe.SafeArea = SafeAreaFit{true, true};
    auto& topBar = safe.Add<UIElement>("top bar");
    topBar.SetAnchors({0, 1}, {1, 1});
    topBar.Pivot = {0.5f, 1};
    topBar.SizeDelta = {0, 100};
    ExpectRect(topBar.WorldRect(), {{0, 1820}, {1080, 1920}}, "no insets");

    root.SetSafeAreaInsets({10, 20, 80, 40});
    root.SetSafeAreaInsets({10, 20, 80, 40});
    EXPECT_EQ(changes, 1);
    // The insets are given as left, right, top, bottom: the right edge is 1080 - 20 = 1060 and the
    // top edge 1920 - 80 = 1840.
    ExpectRect(safe.WorldRect(), {{10, 40}, {1060, 1840}}, "safe");
    ExpectRect(topBar.WorldRect(), {{10, 1740}, {1060, 1840}}, "top bar under the notch");

    safe.SafeArea = SafeAreaFit{false, true}; // a full-width band that avoids only the notch
    ExpectRect(safe.WorldRect(), {{0, 40}, {1080, 1840}}, "vertical only");
}

TEST(UILayoutTest, ImageFillCutsItsRectangle) {
    UIRoot root;
    auto& bar = root.Add<UIImage>("bar");
    bar.SizeDelta = {200, 20};
    bar.Fill = FillMethod::Horizontal;
    bar.SetFillAmount(0.25f);
    // The bar spans x 440..640, so a quarter is 50 wide and is kept at the left end, or at the
    // right end once FillOrigin is 1.
    ExpectRect(bar.FilledRect(), {{440, 950}, {490, 970}}, "from the left");
    bar.FillOrigin = 1;
    ExpectRect(bar.FilledRect(), {{590, 950}, {640, 970}}, "from the right");
    bar.SetFillAmount(7.0f);
    EXPECT_EQ(bar.FillAmount(), 1.0f);
}

TEST(UILayoutTest, DrawListFollowsChildOrderAndGroupAlpha) {
    UIRoot root;
    auto& back = root.Add<UIImage>("back");
    auto& panel = root.Add<UIElement>("panel");
    panel.Group = AlphaGroup{true, 0.5f, true, true};
    auto& icon = panel.Add<UIImage>("icon");
    icon.Tint.A = 0.5f;
    auto& label = panel.Add<UIText>("label", "x");
    auto& hidden = root.Add<UIImage>("hidden");
    hidden.SetActive(false);
    auto& clear = root.Add<UIImage>("clear");
    clear.Tint.A = 0.0f;

    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& item : root.CollectDrawList())
            out.push_back(item.Element->Name);
        return out;
    };
    // The panel has no entry as it draws nothing itself; the inactive and the fully transparent
    // image are left out too.
    EXPECT_EQ(names(), (std::vector<std::string>{"back", "icon", "label"}));
    const auto items = root.CollectDrawList();
    // The group's alpha multiplies the element's own: 0.5 * 0.5 for the icon, 0.5 * 1 for the
    // label.
    EXPECT_FLOAT_EQ(items[1].Alpha, 0.25f);
    EXPECT_FLOAT_EQ(items[2].Alpha, 0.5f);

    back.SetAsLastSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"icon", "label", "back"}));
    panel.Group->Enabled = false; // a switched-off group has no effect
    // The icon is first now that back has moved to the end, and only its own tint counts.
    EXPECT_FLOAT_EQ(root.CollectDrawList()[0].Alpha, 0.5f);
    (void)label;
}

TEST(RichTextTest, ColourAndSpriteTagsBecomeRuns) {
    const Color base = Color::White();
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    struct Case {
        const char* Text;
        std::vector<TextRun> Expected;
    };
    const auto text = [](std::string s, Color c) {
        return TextRun{TextRunKind::Text, std::move(s), c, {}, {}, -1};
    };
    const auto sprite = [](std::string asset, std::string name, int index, Color c) {
        return TextRun{TextRunKind::Sprite, {}, c, std::move(asset), std::move(name), index};
    };
    // A closing tag brings back the colour that held before its opening tag. One with nothing to
    // close is dropped and the text around it joins into one run, while a malformed or unknown tag
    // stays as plain text; so in the #12 case the opening tag survives and its closing tag does
    // not.
    const Case cases[] = {
        {"plain", {text("plain", base)}},
        {"a <color=#FF0000>red</color> b", {text("a ", base), text("red", red), text(" b", base)}},
        {"<color=#ff0000>r<color=#00FF00>g</color>r</color>",
         {text("r", red), text("g", green), text("r", red)}},
        {"<color=#00FF0080>half</color>", {text("half", Color{0, 1, 0, 128.0f / 255.0f})}},
        {"x</color>y", {text("xy", base)}},
        {"<color=#12>bad</color>", {text("<color=#12>bad", base)}},
        {"1 < 2 <b>", {text("1 < 2 <b>", base)}},
        {"+3 <sprite=\"attack\" index=0> now",
         {text("+3 ", base), sprite("attack", "", 0, base), text(" now", base)}},
        {"<sprite=2><sprite name=\"coin\">", {sprite("", "", 2, base), sprite("", "coin", -1, base)}},
        {"<color=#FF0000><sprite=1></color>", {sprite("", "", 1, red)}},
        {"<sprite=\"open>", {text("<sprite=\"open>", base)}},
        {"<sprite index=x>", {text("<sprite index=x>", base)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRichText(c.Text, base), c.Expected) << c.Text;
    EXPECT_EQ(StripRichText("<color=#FFFFFF>5</color> <sprite=1>lvl"), "5 lvl");
}

TEST(RichTextTest, TextReparsesAfterAChange) {
    UIText label("label", "<color=#FF0000>a</color>");
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].Colour, (Color{1, 0, 0, 1}));
    label.SetText("b");
    // Colour is a plain field with no setter call to announce the change, so Runs has to notice it
    // by itself.
    label.Colour = Color::Black();
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].Text, "b");
    EXPECT_EQ(label.Runs()[0].Colour, Color::Black());
    label.RichText = false;
    label.SetText("<color=#FF0000>a</color>");
    EXPECT_EQ(label.Runs()[0].Text, "<color=#FF0000>a</color>");
}

TEST(UIProjectionTest, WorldPointsLandOnTheLayoutThroughTheCamera) {
    UIRoot root;
    EXPECT_FALSE(root.WorldToLayout({0, 0, 5}).has_value());
    Camera camera; // at the origin looking along +z, 60 degrees, portrait layout
    root.SetWorldCamera(&camera);
    const auto centre = root.WorldToLayout({0, 0, 5});
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->X, 540.0f, 1e-3f);
    EXPECT_NEAR(centre->Y, 960.0f, 1e-3f);
    // Z carries the depth in front of the camera; a point behind it has no place on the layout and
    // gives an empty result.
    EXPECT_NEAR(centre->Z, 5.0f, 1e-5f);
    EXPECT_FALSE(root.WorldToLayout({0, 0, -5}).has_value());
}

TEST(LayoutMappingTest, LetterboxedWindowMapsToTheLayoutWithYUp) {
    LayoutMapping wide({1920, 1080}); // a desktop window: bars left and right
    // The smaller ratio wins, 1080 / 1920 = 0.5625 against 1920 / 1080, so the layout is 607.5
    // pixels wide and the remaining 1312.5 are split into bars of 656.25.
    EXPECT_NEAR(wide.Scale(), 1080.0f / 1920.0f, 1e-6f);
    EXPECT_NEAR(wide.Offset().X, (1920.0f - 1080.0f * 1080.0f / 1920.0f) / 2.0f, 1e-3f);
    EXPECT_EQ(wide.Offset().Y, 0.0f);
    const Vec2 topLeft = wide.WindowToLayout(wide.Offset());
    EXPECT_NEAR(topLeft.X, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.Y, 1920.0f, 1e-3f);
    // This point lies in the left bar, so the round trip must also hold outside the layout,
    // without clamping.
    const Vec2 p{300, 700};
    const Vec2 back = wide.LayoutToWindow(wide.WindowToLayout(p));
    EXPECT_NEAR(back.X, p.X, 1e-3f);
    EXPECT_NEAR(back.Y, p.Y, 1e-3f);
    EXPECT_FALSE(wide.IsInsideLayout(wide.WindowToLayout({5, 500})));

    LayoutMapping phone({540, 960});
    // A 540 x 960 window shows the layout at half scale, so 44 pixels become 88 units and 17
    // become 34.
    const SafeAreaInsets insets = phone.InsetsToLayout({0, 0, 44, 17});
    EXPECT_NEAR(insets.Top, 88.0f, 1e-3f);
    EXPECT_NEAR(insets.Bottom, 34.0f, 1e-3f);

    // Before its first layout a page's canvas is 0x0: its tiny negative bars once turned no inset at
    // all into half the layout on every side.
    for (const Vec2 empty : {Vec2{0, 0}, Vec2{0, 960}, Vec2{540, 0}})
        EXPECT_TRUE(LayoutMapping(empty).InsetsToLayout({0, 0, 0, 0}).IsZero()) << empty.X << "x" << empty.Y;
}

} // namespace
