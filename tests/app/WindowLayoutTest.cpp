// The desktop window's first size and the panels beside the board in a wide output.
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/GameApp.h"
#include "app/Renderer.h"
#include "app/SceneView.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, FitsTheDisplayAndKeepsTheBoardsProportionOrRoomBesideIt) {
    struct Case {
        int UsableWidth, UsableHeight;
        App::WindowSize Expected;
    };
    const Case cases[] = {
        // A desktop: 90% of the height, as wide as 16:9 of it for the side panels.
        {1920, 1040, {1664, 936}},
        // A narrower landscape display: the width is the limit.
        {1280, 1000, {1152, 900}},
        // A portrait display: the board's own proportion.
        {1080, 1860, {942, 1674}},
        // A portrait display too narrow for 90% of its height: the width sets the size.
        {600, 1900, {540, 960}},
        // Tiny displays still get a window whose texts can be read.
        {320, 240, App::MinimumWindowSize},
        {0, 0, App::MinimumWindowSize},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::ChooseWindowSize(c.UsableWidth, c.UsableHeight), c.Expected)
            << c.UsableWidth << "x" << c.UsableHeight << " gave "
            << App::ChooseWindowSize(c.UsableWidth, c.UsableHeight).Width << "x"
            << App::ChooseWindowSize(c.UsableWidth, c.UsableHeight).Height;
}

class SidePanelsTest : public AppTests::OffscreenTest {};

TEST_F(SidePanelsTest, AWideOutputHasReadablePanelsBesideTheBoardAndANarrowOneNone) {
    struct Case {
        int Width, Height;
        bool Shown;
    };
    const Case cases[] = {{1920, 1080, true},  {2560, 1440, true},  {1366, 768, true},
                          {1080, 1920, false}, {1200, 1080, false}, {540, 960, false}};
    for (const Case& c : cases) {
        SDL_Renderer* sdl = Open(c.Width, c.Height);
        ASSERT_NE(sdl, nullptr);
        App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        ASSERT_TRUE(r.IsReady()) << r.Error();
        r.BeginFrame({0, 0, 0, 255});
        r.EndFrame();
        const App::SidePanels panels = App::SidePanelsFor(r);
        const std::string what = std::to_string(c.Width) + "x" + std::to_string(c.Height);
        ASSERT_EQ(panels.Shown, c.Shown) << what;
        if (!c.Shown)
            continue;
        const Engine::Rect all = r.OutputInLayout();
        // Beside the board, never over it, and inside the output.
        EXPECT_LE(panels.Left.Max.X, 0.0f) << what;
        EXPECT_GE(panels.Right.Min.X, Engine::LogicalLayoutSize.X) << what;
        EXPECT_GE(panels.Left.Min.X, all.Min.X) << what;
        EXPECT_LE(panels.Right.Max.X, all.Max.X) << what;
        EXPECT_GT(panels.Left.Width() * r.Mapping().Scale(), 200.0f) << what;
        EXPECT_GT(panels.Left.Height(), Engine::LogicalLayoutSize.Y * 0.8f) << what;
        // Texts at least 18 window pixels high.
        EXPECT_GE(panels.TextSize * r.Mapping().Scale(), 17.99f) << what;
    }
}

} // namespace
