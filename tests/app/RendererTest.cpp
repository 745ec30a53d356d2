/*
 * Draws small scenes through the app's renderer into offscreen SDL outputs, then judges them by
 * the pixels read back or by the renderer's own counters of builds and rasterisations. Layout
 * points live in a 1080 x 1920 space whose Y runs upwards, while window pixels run downwards, so
 * the checks go through Mapping() or numbers worked out by hand. Comparisons come in two kinds:
 * against expected colours, and against a second picture of the same scene made another way. A
 * renderer is built on top of the SDL renderer it is given, so it has to be gone before that SDL
 * renderer is destroyed.
 */
#include "app/Renderer.h"

#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/Art.h"
#include "app/UIView.h"
#include "app/WorldView.h"
#include "engine/Log.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/match/Match.h"
#include "game/match/MatchContent.h"

#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using AppTests::Blue;
using AppTests::Green;
using AppTests::Red;

class RendererTest : public AppTests::OffscreenTest {};

// The scale is the smaller of width/1080 and height/1920, and what remains is split evenly on both
// sides. For 800 x 300 that is 300/1920 = 0.15625, so the layout is 168.75 px wide and leaves
// 631.25 px, half of it on the left.
TEST_F(RendererTest, LayoutSitsCentredInAnyOutputAndDrawingRunsToItsEdges) {
    struct Case {
        int Width, Height;
        // A point inside the layout and one beside it (or none when the layout fills the output).
        int InX, InY, SideX, SideY;
    };
    const Case cases[] = {
        {540, 960, 270, 480, -1, -1},
        {800, 300, 400, 150, 20, 150}, // wide: room left and right, layout 168.75 px wide from x 315.6
        {300, 900, 150, 450, 150, 20}, // tall: room above and below, layout 533 px high from y 183.3
    };
    for (const Case& c : cases) {
        SDL_Renderer* sdl = Open(c.Width, c.Height);
        ASSERT_TRUE(sdl);
        App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        ASSERT_TRUE(r.IsReady()) << r.Error();
        r.BeginFrame({200, 40, 30, 255});
        // A mark at the layout's top-left corner lands at the layout's corner in the output.
        r.FillRect({{0, 1900}, {20, 1920}}, {0, 0, 255, 255});
        r.EndFrame();
        // The corner can fall between pixels, so the pixel one further in on both axes is read. At
        // 800 x 300 the corner is x 315.6 and the mark 3.1 px wide, so pixel 316 lies inside it.
        const auto corner = r.Mapping().LayoutToWindow({0, 1920});
        EXPECT_EQ(Blue(Pixel(static_cast<int>(corner.X) + 1, static_cast<int>(corner.Y) + 1)), 255)
            << c.Width << "x" << c.Height;
        EXPECT_EQ(Red(Pixel(c.InX, c.InY)), 200) << c.Width << "x" << c.Height;
        // The output's bounds expressed in layout units. Y is flipped between the two spaces,
        // which is why Min maps to the window's bottom-left (0, height) and Max to its top-right
        // (width, 0).
        const Engine::Rect all = r.OutputInLayout();
        EXPECT_NEAR(r.Mapping().LayoutToWindow(all.Min).X, 0.0f, 0.01f);
        EXPECT_NEAR(r.Mapping().LayoutToWindow(all.Max).X, static_cast<float>(c.Width), 0.01f);
        EXPECT_NEAR(r.Mapping().LayoutToWindow(all.Min).Y, static_cast<float>(c.Height), 0.01f);
        EXPECT_NEAR(r.Mapping().LayoutToWindow(all.Max).Y, 0.0f, 0.01f);
        // A negative SideX marks the case whose layout fills the output, with no pixel beside it
        // to read.
        if (c.SideX >= 0) {
            EXPECT_EQ(Red(Pixel(c.SideX, c.SideY)), 200)
                << "background beside the layout of " << c.Width << "x" << c.Height;
            // A shape past the layout's edge paints the room beside it.
            r.BeginFrame({200, 40, 30, 255});
            // The rectangle must reach the sampled side pixel: at 800 x 300, pixel x 20 is layout
            // x (20 - 315.6) / 0.15625, about -1892, just inside the left edge at -2000.
            r.FillRect({{-2000, -2000}, {4000, 4000}}, {0, 255, 0, 255});
            r.EndFrame();
            EXPECT_EQ(Green(Pixel(c.SideX, c.SideY)), 255) << c.Width << "x" << c.Height;
            EXPECT_EQ(Green(Pixel(c.InX, c.InY)), 255);
            // Clipped to the layout, the shape stays inside it; the background still fills the rest.
            r.BeginFrame({200, 40, 30, 255});
            r.ClipToLayout(true);
            r.FillRect({{-2000, -2000}, {4000, 4000}}, {0, 255, 0, 255});
            r.EndFrame();
            EXPECT_EQ(Red(Pixel(c.SideX, c.SideY)), 200) << "clipped " << c.Width << "x" << c.Height;
            EXPECT_EQ(Green(Pixel(c.SideX, c.SideY)), 40) << "clipped " << c.Width << "x" << c.Height;
            EXPECT_EQ(Green(Pixel(c.InX, c.InY)), 255);
            r.BeginFrame({200, 40, 30, 255});
            // Switching the clip on and off again before drawing shows that false gives back the
            // whole output, not just the layout.
            r.ClipToLayout(true);
            r.ClipToLayout(false);
            r.FillRect({{-2000, -2000}, {4000, 4000}}, {0, 0, 255, 255});
            r.EndFrame();
            EXPECT_EQ(Blue(Pixel(c.SideX, c.SideY)), 255) << "unclipped " << c.Width << "x" << c.Height;
        }
    }
}

TEST_F(RendererTest, TextsKeepTheirLayoutSizeAtEveryOutputSize) {
    // A text is rendered at the output's pixel size (sharp on a high-DPI screen), so in layout units
    // it measures the same whatever the window.
    std::vector<Engine::Vec2> sizes;
    // The scales are 0.25 and 1, so a size of 60 is rendered at 15 px in the small output and at
    // 60 px in the large one.
    for (const int width : {270, 1080}) {
        SDL_Renderer* sdl = Open(width, width * 16 / 9);
        ASSERT_TRUE(sdl);
        App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        r.BeginFrame({0, 0, 0, 255});
        sizes.push_back(r.MeasureText("Wave 1/5", 60));
        r.Text("Wave 1/5", {540, 960}, 60, {255, 255, 255, 255});
        r.EndFrame();
        int lit = 0;
        // The text is centred on its point by default. Its top-left corner is therefore half a
        // width to the left and half a height up, which is plus in layout Y, and becomes the start
        // of the pixel scan.
        const auto box = r.Mapping().LayoutToWindow({540 - sizes.back().X / 2, 960 + sizes.back().Y / 2});
        for (int y = static_cast<int>(box.Y);
             y < static_cast<int>(box.Y + sizes.back().Y * r.Mapping().Scale()); ++y)
            for (int x = static_cast<int>(box.X);
                 x < static_cast<int>(box.X + sizes.back().X * r.Mapping().Scale()); ++x)
                lit += Red(Pixel(x, y)) > 128;
        EXPECT_GT(lit, 20) << width;
    }
    // Glyph sizes are fitted to pixels, and one pixel of the small output is 4 layout units, so
    // the two measures agree only within a tolerance, here 8 percent.
    EXPECT_NEAR(sizes[0].X, sizes[1].X, sizes[1].X * 0.08f);
    EXPECT_NEAR(sizes[0].Y, sizes[1].Y, sizes[1].Y * 0.08f);
    // Two measures of zero would pass the relative comparisons above, so a minimum width is asked
    // for as well.
    EXPECT_GT(sizes[1].X, 150.0f);
}

// Recording is off until asked for, and the list belongs to one frame. Texts that leave nothing to
// see are left out: those with zero alpha, those wholly off the layout and empty ones.
TEST_F(RendererTest, RecordedTextsAreTheFramesVisibleTextsWithTheirBoxes) {
    SDL_Renderer* sdl = Open(540, 960);
    ASSERT_TRUE(sdl);
    App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    const App::Rgba white{255, 255, 255, 255};
    r.BeginFrame({0, 0, 0, 255});
    r.Text("unrecorded", {540, 960}, 60, white);
    EXPECT_TRUE(r.DrawnTexts().empty());

    r.RecordTexts(true);
    r.BeginFrame({0, 0, 0, 255});
    r.Text("Wave 1/5", {540, 960}, 60, white);
    // Outlined: drawn five times over, listed once; anchored at its box's bottom-left corner.
    r.OutlinedText("FIGHT", {100, 100}, 50, white, {0.0f, 0.0f});
    r.Text("faded out", {540, 500}, 60, white.WithAlpha(0.0f));
    r.Text("off the layout", {-600, 960}, 60, white, {0.0f, 0.5f});
    r.Text("", {540, 700}, 60, white);
    r.EndFrame();
    // Five calls were made since recording began, and two of them leave a visible text. They are
    // listed in drawing order, so the index tells which is which.
    ASSERT_EQ(r.DrawnTexts().size(), 2u);
    const Engine::Vec2 wave = r.MeasureText("Wave 1/5", 60);
    EXPECT_EQ(r.DrawnTexts()[0].Text, "Wave 1/5");
    EXPECT_EQ(r.DrawnTexts()[0].Box,
              (Engine::Rect{{540 - wave.X / 2, 960 - wave.Y / 2}, {540 + wave.X / 2, 960 + wave.Y / 2}}));
    // This refers into the renderer's list, which the next BeginFrame empties, so it must not be
    // used after the new frame below has begun.
    const App::Renderer::DrawnText& fight = r.DrawnTexts()[1];
    EXPECT_EQ(fight.Text, "FIGHT");
    EXPECT_EQ(fight.Box.Min, (Engine::Vec2{100, 100}));
    // Outlined texts are drawn in the bold face, so the box is compared with a bold measure; the
    // regular face could give another width.
    EXPECT_EQ(fight.Box.Size(), r.MeasureText("FIGHT", 50, App::FontWeight::Bold));
    // The box is where the glyphs landed: lit pixels inside it, none in the band just right of it.
    const auto top = r.Mapping().LayoutToWindow({fight.Box.Min.X, fight.Box.Max.Y});
    const auto bottom = r.Mapping().LayoutToWindow({fight.Box.Max.X, fight.Box.Min.Y});
    int inside = 0, beside = 0;
    for (int y = static_cast<int>(top.Y); y < static_cast<int>(bottom.Y); ++y) {
        for (int x = static_cast<int>(top.X); x < static_cast<int>(bottom.X); ++x)
            inside += Red(Pixel(x, y)) > 128;
        // The band starts 3 px past the edge, which leaves room for the truncated box position and
        // for soft glyph edges, and it is 27 px wide.
        for (int x = static_cast<int>(bottom.X) + 3; x < static_cast<int>(bottom.X) + 30; ++x)
            beside += Red(Pixel(x, y)) > 128;
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(beside, 0);

    // A new frame starts a new list.
    r.BeginFrame({0, 0, 0, 255});
    EXPECT_TRUE(r.DrawnTexts().empty());
}

// The text goes through the UI tree and DrawInterface, so wrapping and colour tags are tested
// together. Nothing but the text is lit on the black background, so scanning the whole output
// finds pixels that escape the rectangle.
TEST_F(RendererTest, LongTextsWrapInsideTheirRectangleWithTheirColours) {
    SDL_Renderer* sdl = Open(540, 960);
    ASSERT_TRUE(sdl);
    App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    Engine::UIRoot root;
    auto& text = root.Add<Engine::UIText>(
        "Description", "The Royal tower gains <color=#00FF00>+3</color> attack and health");
    text.SizeDelta = {300, 400};
    text.FontSize = 40;
    r.BeginFrame({0, 0, 0, 255});
    App::DrawInterface(r, root);
    r.EndFrame();
    // The rectangle is 150 x 200 output pixels around the centre (270, 480).
    int lines = 0, outside = 0, green = 0;
    bool previous = false;
    for (int y = 0; y < 960; ++y) {
        bool lit = false;
        for (int x = 0; x < 540; ++x) {
            const std::uint32_t p = Pixel(x, y);
            if ((p & 0xFFFFFF) == 0)
                continue;
            lit = true;
            outside += x < 195 || x > 345 || y < 380 || y > 580;
            // A white or grey glyph pixel has as much red as green, so asking for strong green
            // with little red picks out the tagged run alone.
            green += Green(p) > 150 && Red(p) < 80;
        }
        // A line is counted where a lit pixel row follows a dark one. Lines whose glyphs touch
        // vertically merge into one, so the count can fall short, and the check below asks for a
        // minimum instead of an exact number.
        lines += lit && !previous;
        previous = lit;
    }
    EXPECT_GE(lines, 3);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(green, 10) << "the coloured run keeps its colour";
}

TEST_F(RendererTest, ImagesComeFromPngAndSvgFilesByName) {
    namespace fs = std::filesystem;
    // The tick count in the name keeps a run from meeting the folder of an earlier one.
    const fs::path assets =
        fs::temp_directory_path() / ("crownline_app_images_" + std::to_string(SDL_GetTicks64()));
    fs::create_directories(assets / "images");
    // The renderer takes its fonts from the same assets folder as its images, so the temporary
    // folder links to the real fonts instead of copying them.
    fs::create_directory_symlink(App::DefaultAssetsDirectory() / "fonts", assets / "fonts");
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(red, (assets / "images" / "dot.png").string().c_str()), 0);
    SDL_FreeSurface(red);
    fs::copy_file(App::DefaultAssetsDirectory() / "images" / "life_on.svg", assets / "images" / "crown.svg");

    SDL_Renderer* sdl = Open(540, 960);
    ASSERT_TRUE(sdl);
    {
        App::Renderer r(sdl, assets, Engine::NullLogger());
        r.BeginFrame({0, 0, 0, 255});
        EXPECT_TRUE(r.Image("dot", {{0, 1720}, {200, 1920}}, {255, 255, 255, 255}));
        // At half scale this rectangle covers pixels 220 to 320 across and 430 to 530 down, the
        // square counted for gold below. Image finds the file by its bare name, be it a PNG or an
        // SVG.
        EXPECT_TRUE(r.Image("crown", {{440, 860}, {640, 1060}}, {255, 255, 255, 255}));
        EXPECT_FALSE(r.Image("nothing", {{800, 0}, {1080, 200}}, {255, 255, 255, 255}));
        // A name that steps out of the images folder is answered like an unknown one: false, with
        // nothing drawn.
        EXPECT_FALSE(r.Image("../fonts/LICENSE", {{800, 0}, {1080, 200}}, {255, 255, 255, 255}));
        r.EndFrame();
    }
    EXPECT_EQ(Pixel(50, 50) & 0xFFFFFF, 0xFF0000u);
    // The crown's gold, rasterised at the size it is drawn.
    int gold = 0;
    for (int y = 430; y < 530; ++y)
        for (int x = 220; x < 320; ++x)
            gold += Red(Pixel(x, y)) > 200 && Green(Pixel(x, y)) > 150 && Blue(Pixel(x, y)) < 100;
    EXPECT_GT(gold, 500);
    // This pixel lies within the rectangle given to the two failed images (400 to 540 across, 860
    // to 960 down), so the background there must be untouched.
    EXPECT_EQ(Pixel(470, 900) & 0xFFFFFF, 0u);
    // remove_all deletes the symbolic link itself and does not follow it, so the real fonts folder
    // stays as it was.
    fs::remove_all(assets);
}

// The pixels of a renderer's output, read back.
std::vector<std::uint32_t> ReadBack(SDL_Renderer* sdl) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    // Reading back also carries out drawing commands that SDL still holds in its queue. The pixels
    // arrive packed with a pitch of w * 4 bytes, so pixel (x, y) is element y * w + x.
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    return pixels;
}

// The same four corners are drawn once as a quad and once through FillRect, and the two frames
// must match exactly, so a quicker way of filling rectangles cannot shift an edge or a shade.
TEST_F(RendererTest, SeeThroughRectanglesBlendAsFilledShapesDo) {
    // Tall output: room above and below the layout, which a rectangle past the layout's edge reaches.
    SDL_Renderer* sdl = Open(300, 900);
    ASSERT_TRUE(sdl);
    App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    const Engine::Rect rects[] = {
        {{100.3f, 200.6f}, {241.7f, 236.2f}}, // fractional edges
        {{50, 100}, {1030, 1800}},            // many tiles wide and high
        {{-300, 1700}, {500, 2400}},          // past the layout's corner
        {{600, 600}, {500, 500}},             // corners given the other way round
    };
    for (const Engine::Rect& rect : rects) {
        // Alpha 140 makes overlaps visible: where two tiles of one rectangle covered the same
        // pixel, it would be blended twice and differ from the quad.
        const App::Rgba colour{230, 120, 40, 140};
        const auto frame = [&](bool asRect) {
            r.BeginFrame({20, 60, 200, 255});
            if (asRect)
                r.FillRect(rect, colour);
            else
                r.Quad(rect.Min, {rect.Max.X, rect.Min.Y}, rect.Max, {rect.Min.X, rect.Max.Y}, colour);
            r.EndFrame();
            return ReadBack(sdl);
        };
        const auto shape = frame(false);
        const auto filled = frame(true);
        int differing = 0;
        for (std::size_t i = 0; i < shape.size(); ++i)
            differing += shape[i] != filled[i];
        EXPECT_EQ(differing, 0) << rect.Min.X << "," << rect.Min.Y;
    }
}

// A static layer is a part of the frame that is drawn once and reused while its key and the output
// size stay the same. The build counter tells whether it was redrawn, and the pixels tell whether
// the right picture was shown.
TEST_F(RendererTest, StaticLayerIsKeptUntilItsKeyOrTheOutputSizeChanges) {
    // A window on the dummy driver, so the output can change size under the same renderer.
    SDL_Window* window = SDL_CreateWindow("layer", 0, 0, 270, 480, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(sdl) << SDL_GetError();
    {
        App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        struct Step {
            float Key;
            int Width; // the window's width (height 16/9 of it)
            bool Rebuilt;
        };
        // The first step builds because nothing is kept yet, the third because the key goes from 1
        // to 2, and the fifth because the width goes from 270 to 360 under an unchanged key. The
        // step after each of these repeats it and must reuse the layer.
        const Step steps[] = {{1, 270, true},  {1, 270, false}, {2, 270, true},
                              {2, 270, false}, {2, 360, true},  {2, 360, false}};
        for (const Step& step : steps) {
            SDL_SetWindowSize(window, step.Width, step.Width * 16 / 9);
            // The size change is passed on before the frame begins, so that this frame is already
            // drawn for the new size.
            SDL_PumpEvents();
            const int before = r.StaticLayerBuilds();
            r.BeginFrame({0, 0, 0, 255});
            // The layer's colour follows its key; a stale layer would show the old one.
            const std::uint8_t red = step.Key == 1 ? 200 : 90;
            // True means the layer has to be drawn anew, false that the kept one serves.
            // EndStaticLayer is called in either case, and what follows it is drawn on top and is
            // not kept.
            if (r.BeginStaticLayer({step.Key}))
                r.FillRect({{0, 0}, {1080, 960}}, {red, 10, 10, 255});
            r.EndStaticLayer();
            // Drawn over the layer in this frame only: the next frame's layer covers it again.
            r.FillRect({{0, 0}, {200, 200}}, {0, 0, 255, 255});
            r.EndFrame();
            EXPECT_EQ(r.StaticLayerBuilds() - before, step.Rebuilt ? 1 : 0) << step.Key << " " << step.Width;
            const auto pixels = ReadBack(sdl);
            const auto at = [&](Engine::Vec2 layout) {
                const auto p = r.Mapping().LayoutToWindow(layout);
                return pixels[static_cast<std::size_t>(static_cast<int>(p.Y) * step.Width +
                                                       static_cast<int>(p.X))];
            };
            // Green and blue are both 10, hence 0x0A0A below the red byte: key 1 gives 0xC80A0A
            // and key 2 gives 0x5A0A0A.
            EXPECT_EQ(at({540, 480}) & 0xFFFFFF, (std::uint32_t{red} << 16) | 0x0A0A) << step.Key;
            EXPECT_EQ(at({100, 100}) & 0xFFFFFF, 0x0000FFu);
            // The layer's rectangle ends at layout Y 960, so a point at 1500 shows what lies
            // beneath. It must be this frame's black, since the layer does not cover what it did
            // not draw.
            EXPECT_EQ(at({540, 1500}) & 0xFFFFFF, 0u) << "the frame's background under the layer";
            EXPECT_EQ(at({1000, 100}) & 0xFFFFFF, (std::uint32_t{red} << 16) | 0x0A0A)
                << "last frame's square is gone at " << step.Key << " " << step.Width;
        }
    }
    // The app's renderer went out of scope above. The order matters because destroying an SDL
    // renderer also frees the textures made from it.
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
}

// The window's world view of a battle, with the camera its rig sees.
class WorldLayerTest : public AppTests::OffscreenTest {
protected:
    // A fatal failure here makes googletest skip the test body but still run TearDown, which then
    // resets an empty pointer without harm. The content is declared before the match and so
    // outlives it.
    void SetUp() override {
        OffscreenTest::SetUp();
        auto loaded = Game::LoadMatchContent(App::DefaultContentDirectory());
        ASSERT_TRUE(loaded.Content);
        _content = std::move(loaded.Content);
        _match = std::make_unique<Game::Match>(*_content, Game::MatchOptions{}, Engine::NullLogger());
        _match->Start();
    }
    void TearDown() override {
        _match.reset();
        OffscreenTest::TearDown();
    }
    Game::Battle& Battle() { return _match->GetBattle(); }

private:
    std::unique_ptr<const Game::MatchContent> _content;
    std::unique_ptr<Game::Match> _match;
};

// The world view keeps its ground in the static layer. Each change must cause exactly one rebuild,
// must be visible, and must give the same pixels as a renderer that has kept nothing.
TEST_F(WorldLayerTest, KeptGroundIsRedrawnWhenTheCameraMovesOrASlotChanges) {
    ASSERT_TRUE(Battle().Camera());
    // A copy, so the test moves its own camera and leaves the battle's as it was. The draw lambda
    // refers to it, so later changes reach the next frame.
    Engine::Camera camera = *Battle().Camera();
    App::WorldView world(Battle());
    SDL_Renderer* sdl = Open(270, 480);
    ASSERT_TRUE(sdl);
    auto renderer = std::make_unique<App::Renderer>(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    const auto draw = [&](App::Renderer& r) {
        r.BeginFrame({58, 84, 60, 255});
        world.Draw(r, camera);
        r.EndFrame();
    };
    // What a renderer that never drew before shows for the same state.
    const auto fresh = [&] {
        // The second renderer paints over the same surface, so the current picture is saved here
        // and written back at the end. The next change then starts from what the tested renderer
        // drew.
        const auto kept = ReadBack(sdl);
        App::Renderer other(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        draw(other);
        EXPECT_EQ(other.StaticLayerBuilds(), 1);
        const auto pixels = ReadBack(sdl);
        SDL_ConvertPixels(270, 480, SDL_PIXELFORMAT_ARGB8888, kept.data(), 270 * 4, SDL_PIXELFORMAT_ARGB8888,
                          Surface()->pixels, Surface()->pitch);
        return pixels;
    };

    draw(*renderer);
    draw(*renderer);
    EXPECT_EQ(renderer->StaticLayerBuilds(), 1) << "the camera stood still";

    const Game::LevelSlot* closed = nullptr;
    for (const Game::LevelSlot* slot : Battle().Board->GetActualTowers(false))
        if (!slot->IsOpen())
            closed = slot;
    const std::function<void()> changes[] = {
        [&] { camera.WorldPose.Position.X += 0.5f; },
        [&] { camera.FieldOfView += 4.0f; },
        [&] {
            // An ASSERT returns from the function it stands in, and that is allowed only where
            // nothing is returned. Here it leaves the lambda, and the loop below goes on.
            ASSERT_TRUE(closed) << "the extra slot starts closed";
            const_cast<Game::LevelSlot*>(closed)->Open();
        },
    };
    int builds = 1;
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const auto before = ReadBack(sdl);
        changes[i]();
        draw(*renderer);
        // The total must rise by exactly one per change, to 2, 3 and 4, so both a missed rebuild
        // and a needless second one are caught.
        EXPECT_EQ(renderer->StaticLayerBuilds(), ++builds) << "change " << i;
        const auto after = ReadBack(sdl);
        // If a change left no visible trace, a stale layer would match the fresh picture too and
        // the next check would prove nothing.
        EXPECT_NE(before, after) << "change " << i << " shows";
        EXPECT_EQ(after, fresh()) << "change " << i << " drawn as from scratch";
    }
}

// Which pixels a figure covers, drawn alone on a plain background.
std::vector<std::uint8_t> Silhouette(App::Renderer& r, SDL_Surface* surface,
                                     const std::function<void(App::ShapePen&)>& draw) {
    r.BeginFrame({0, 0, 0, 255});
    App::ShapePen pen(r, {540, 300}, 250);
    draw(pen);
    r.EndFrame();
    // One byte per pixel, 1 where the colour is not the black background. The index runs straight
    // through the surface, which relies on 32-bit pixels and rows without padding.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(surface->w * surface->h));
    for (int i = 0; i < surface->w * surface->h; ++i)
        mask[static_cast<std::size_t>(i)] =
            (static_cast<const std::uint32_t*>(surface->pixels)[i] & 0xFFFFFF) != 0;
    return mask;
}

// Share of the covered pixels that only one of the two figures covers.
double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Both masks must have the same size. If 300 pixels are covered by at least one figure and 45
    // of them by just one, the result is 45 / 300 = 0.15; equal figures give 0 and figures without
    // overlap give 1.
    int either = 0, one = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        either += a[i] || b[i];
        one += a[i] != b[i];
    }
    // Two empty masks give 0 instead of a division by zero, so two figures that draw nothing count
    // as alike and fail the check.
    return either ? static_cast<double>(one) / either : 0.0;
}

TEST_F(RendererTest, EveryTowerAndEnemyHasItsOwnShapeAndLabel) {
    SDL_Renderer* sdl = Open(270, 480);
    ASSERT_TRUE(sdl);
    App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    // Shapes without their labels, in one colour for both sides: the outline alone tells them apart.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> towers;
    std::set<std::string> labels;
    // The loop needs the enum's values to run from 0 without gaps and RoyalTower to be the last
    // one; a type placed after it would not be tried.
    for (int t = 0; t <= static_cast<int>(Game::TowerTypes::RoyalTower); ++t) {
        const auto type = static_cast<Game::TowerTypes>(t);
        towers.emplace_back(std::string(Game::TowerTypesTable.Name(type)),
                            Silhouette(r, Surface(), [&](App::ShapePen& p) {
                                App::DrawTower(p, type, App::PlayerSide, false, false);
                            }));
        // insert reports false in second when the label is already in the set, so a repeated label
        // fails at the tower that repeats it.
        EXPECT_TRUE(labels.insert(std::string(App::TowerLabel(type))).second)
            << "label of " << towers.back().first;
    }
    for (std::size_t a = 0; a < towers.size(); ++a)
        for (std::size_t b = a + 1; b < towers.size(); ++b)
            EXPECT_GT(Difference(towers[a].second, towers[b].second), 0.1)
                << towers[a].first << " and " << towers[b].first << " look alike";

    const std::pair<const char*, bool> enemies[] = {
        {"goblin", false}, {"wolf", false},        {"bandit", false},     {"skeleton", false}, {"orc", false},
        {"troll", false},  {"ogre_warlord", true}, {"blood_witch", true}, {"lich_king", true}};
    std::vector<std::vector<std::uint8_t>> shapes;
    // Labels have to differ among towers and among enemies, but a tower and an enemy may share
    // one.
    labels.clear();
    for (const auto& [key, boss] : enemies) {
        // Names from a structured binding cannot be captured directly before C++20, so they are
        // passed in under new names.
        shapes.push_back(Silhouette(r, Surface(), [&, k = key, b = boss](App::ShapePen& p) {
            App::DrawEnemy(p, k, b, App::PlayerSide, false, false);
        }));
        EXPECT_TRUE(labels.insert(App::EnemyLabel(key, boss)).second) << key;
    }
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b)
            EXPECT_GT(Difference(shapes[a], shapes[b]), 0.1)
                << enemies[a].first << " and " << enemies[b].first;
    // A kind the art does not know still gets a figure and its initial.
    EXPECT_EQ(App::EnemyLabel("gnoll", false), "G");
    EXPECT_EQ(App::EnemyLabel("gnoll", true), "G!");
}

} // namespace

// Drawn straight into the surface, shapes come out as the software renderer itself draws them, to
// the bit: see-through rectangles, triangles of every winding and size (partly outside the layout
// too), fans, upright quads of either diagonal and lines.
class DirectDrawingTest : public AppTests::OffscreenTest {};

// Each scene is drawn twice: straight into the fixture's surface, and through SDL's software
// renderer into a second one. The two must agree to the bit, so a change to the direct drawing has
// to keep SDL's rounding, edge rules and blending.
TEST_F(DirectDrawingTest, ShapesMatchTheSoftwareRenderersOwnPixels) {
    using Engine::Vec2;
    struct Case {
        const char* Name;
        std::function<void(App::Renderer&)> Draw;
    };
    const Case cases[] = {
        {"texts and pictures copied",
         [](App::Renderer& r) {
             r.FillRect({{0, 0}, {1080, 1920}}, {90, 140, 200, 255});
             r.FillRect({{100, 100}, {900, 900}}, {250, 250, 240, 120});
             r.Text("Plain text over a see-through box", {500, 500}, 48, {255, 255, 255, 255});
             r.Text("Fading", {300.4f, 640.6f}, 60, {20, 30, 40, 140}, {0.0f, 0.5f}, App::FontWeight::Bold);
             r.OutlinedText("Outlined 123", {540.3f, 800.8f}, 70, {250, 220, 90, 255});
             r.OutlinedText("Half", {200, 1000}, 50, {250, 220, 90, 128});
             // Cut by the layout's edges and by the output's.
             r.Text("Over the edge", {-40, 1200}, 80, {255, 240, 200, 255}, {0.0f, 0.5f});
             r.Text("Off the top", {540, 1930}, 60, {255, 240, 200, 255});
             // At half size these pictures start at pixels 50, 166.65 and 520: on a whole pixel,
             // between two, and cut by the right edge, since the last would end at 565 of 540.
             for (const float x : {100.0f, 333.3f, 1040.0f})
                 r.Image("icon_health", {{x, 1300}, {x + 90, 1390}}, {255, 255, 255, 255});
             r.Image("icon_attack", {{400, 1450}, {520, 1570}}, {255, 255, 255, 150});
             r.Image("icon_attack", {{600, 1450}, {720, 1570}}, {200, 120, 120, 255});
         }},
        {"see-through rectangles",
         [](App::Renderer& r) {
             r.FillRect({{10.3f, 20.7f}, {500.2f, 700.9f}}, {200, 40, 60, 120});
             // Alpha 1 here and 254 below are the two ends of the see-through range, where a
             // blend's rounding shows most easily. The second rectangle is also just half a pixel
             // wide.
             r.FillRect({{-50, -50}, {2000, 300}}, {0, 0, 0, 1});
             r.FillRect({{300, 900}, {301, 1800}}, {255, 255, 255, 254});
         }},
        {"triangles",
         [](App::Renderer& r) {
             r.Triangle({100, 100}, {900, 300}, {400, 1700}, {30, 200, 90, 255});
             r.Triangle({100.5f, 1800}, {950.25f, 1200.75f}, {600, 1900}, {250, 250, 30, 140});
             r.Triangle({-300, -200}, {1500, 500}, {200, 2400}, {10, 20, 230, 77});
             // A sliver 0.2 px high: both ways of drawing must agree on which pixels it touches,
             // if it touches any.
             r.Triangle({500, 500}, {520, 500}, {510, 500.4f}, {255, 0, 0, 255});
         }},
        {"fans",
         [](App::Renderer& r) {
             r.Circle({540, 960}, 300.3f, {240, 196, 64, 255});
             r.Circle({200, 300}, 90, {18, 20, 30, 230}, 28);
             r.Polygon({{100, 1500}, {300, 1450}, {420, 1600}, {380, 1800}, {160, 1820}, {90, 1700}},
                       {90, 190, 110, 255});
         }},
        {"quads and lines",
         [](App::Renderer& r) {
             r.FillRect({{40.6f, 40.2f}, {1000.4f, 120.8f}}, {70, 72, 80, 255});
             // This quad and the next start at their bottom-left corner and go round in opposite
             // directions. The third starts at the top-left, so the line from its first to its
             // third corner is the other diagonal.
             r.Quad({100.3f, 400.6f}, {100.3f, 800.2f}, {700.7f, 800.2f}, {700.7f, 400.6f},
                    {200, 10, 10, 255});
             r.Quad({100.3f, 900.6f}, {700.7f, 900.6f}, {700.7f, 1300.2f}, {100.3f, 1300.2f},
                    {10, 200, 10, 180});
             r.Quad({150.3f, 1300.2f}, {750.7f, 1300.2f}, {750.7f, 1000.6f}, {150.3f, 1000.6f},
                    {10, 10, 200, 255});
             // About a third of a pixel high, so whether it paints a row depends entirely on how
             // edges are rounded.
             r.Quad({800.1f, 10.2f}, {800.1f, 10.9f}, {1000.4f, 10.9f}, {1000.4f, 10.2f}, {10, 10, 200, 255});
             r.Line({50, 1400}, {1000, 1400}, 3.3f, {255, 255, 255, 255});
             r.Line({60, 1450}, {900, 1800}, 9, {0, 0, 0, 200});
             r.Line({800, 200}, {800, 1000}, 0.6f, {255, 128, 0, 255});
         }},
    };
    // A window's surface is XRGB8888 (its top byte unused): there only the colours count.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + " into " + SDL_GetPixelFormatName(format));
            // At half size, so layout points fall between pixels.
            SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, format);
            ASSERT_NE(reference, nullptr);
            SDL_Renderer* sdlReference = SDL_CreateSoftwareRenderer(reference);
            SDL_Renderer* sdl = Open(540, 960, format);
            ASSERT_NE(sdl, nullptr);
            ASSERT_NE(sdlReference, nullptr);
            {
                App::Renderer direct(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
                App::Renderer plain(sdlReference, App::DefaultAssetsDirectory(), Engine::NullLogger());
                direct.DrawIntoSurface(Surface());
                for (App::Renderer* r : {&direct, &plain}) {
                    r->BeginFrame({58, 84, 60, 255});
                    c.Draw(*r);
                    r->EndFrame();
                    // SDL queues its commands, and the surfaces are read directly below without
                    // SDL_RenderReadPixels, so the queue has to be carried out first.
                    SDL_RenderFlush(r->Sdl());
                }
                // Without this the comparison could pass for the wrong reason: shapes handed on to
                // SDL would match simply because SDL drew them on both sides.
                EXPECT_EQ(direct.GeometryCalls(), 0) << "something was left to SDL";
            }
            const std::uint32_t compared = format == SDL_PIXELFORMAT_RGB888 ? 0x00ffffffu : 0xffffffffu;
            int differing = 0, first = -1;
            for (int i = 0; i < 540 * 960; ++i)
                if ((static_cast<const std::uint32_t*>(reference->pixels)[i] & compared) !=
                    (static_cast<const std::uint32_t*>(Surface()->pixels)[i] & compared)) {
                    ++differing;
                    if (first < 0)
                        first = i;
                }
            // The index is turned back into a position by the row width of 540: index 1000 is x
            // 460, y 1.
            EXPECT_EQ(differing, 0) << "first at x " << first % 540 << ", y " << first / 540;
            // A software renderer draws into the surface it was made for, so it goes first and the
            // surface after it.
            SDL_DestroyRenderer(sdlReference);
            SDL_FreeSurface(reference);
        }
}

namespace {

class TextureCacheTest : public AppTests::OffscreenTest {};

// The renderer keeps an outlined text as one finished picture. First that picture is compared with
// the five separate texts it stands for, then the build counter shows which changes make it anew.
TEST_F(TextureCacheTest, OutlinedTextLooksLikeItsFiveCopiesAndIsRebuiltWhenItChanges) {
    using Engine::Vec2;
    // Positions between pixels, so the shadows' rounding differs from one side to the other.
    const Vec2 at{300.3f, 900.7f};
    const float size = 60;
    SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(reference, nullptr);
    SDL_Renderer* sdlReference = SDL_CreateSoftwareRenderer(reference);
    SDL_Renderer* sdl = Open(540, 960);
    ASSERT_NE(sdl, nullptr);
    ASSERT_NE(sdlReference, nullptr);
    {
        App::Renderer cached(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        App::Renderer copies(sdlReference, App::DefaultAssetsDirectory(), Engine::NullLogger());
        const App::Rgba colour{250, 220, 90, 255};
        cached.BeginFrame({58, 84, 60, 255});
        cached.OutlinedText("Wave 3/5", at, size, colour);
        cached.EndFrame();
        // The same as four dark copies and the text drawn one by one.
        copies.BeginFrame({58, 84, 60, 255});
        // The shadows are offset by 6 percent of the text size: 60 * 0.06 = 3.6 layout units, or
        // 1.8 px at this output. The four dark copies come first so that the coloured text ends up
        // on top.
        const float d = size * 0.06f;
        for (const Vec2 off : {Vec2{d, -d}, Vec2{-d, d}, Vec2{d, d}, Vec2{-d, -d}})
            copies.Text("Wave 3/5", at + off, size, {0, 0, 0, 204}, {0.5f, 0.5f}, App::FontWeight::Bold);
        copies.Text("Wave 3/5", at, size, colour, {0.5f, 0.5f}, App::FontWeight::Bold);
        copies.EndFrame();
        SDL_RenderFlush(sdl);
        SDL_RenderFlush(sdlReference);
        int worst = 0, dark = 0;
        for (int i = 0; i < 540 * 960; ++i) {
            const std::uint32_t a = static_cast<const std::uint32_t*>(reference->pixels)[i];
            const std::uint32_t b = static_cast<const std::uint32_t*>(Surface()->pixels)[i];
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                 static_cast<int>((b >> shift) & 0xff)));
            // The background's green is 84 and one full shadow at alpha 204 leaves about 84 * 0.2
            // = 17, so a limit of 40 picks out the shadows in the reference picture.
            dark += (a & 0xff00) >> 8 < 40;
        }
        // Only the blends' rounding differs.
        EXPECT_LE(worst, 6);
        EXPECT_GT(dark, 200) << "no shadow drawn";
        EXPECT_EQ(cached.OutlineBuilds(), 1);

        struct Step {
            const char* Text;
            App::Rgba Colour;
            Vec2 At;
            int Builds;
        };
        // Builds is the running total, starting from the one build above. The move by {200, 100}
        // is 100 and 50 whole pixels at half scale, so the text keeps its place between pixels and
        // the picture still fits; colour and alpha are part of the picture and force a new one.
        const Step steps[] = {
            {"Wave 3/5", colour, at, 1},                  // kept
            {"Wave 3/5", colour, at + Vec2{200, 100}, 1}, // moved by whole pixels: kept
            {"Wave 4/5", colour, at, 2},                  // another text
            {"Wave 4/5", {255, 255, 255, 255}, at, 3},    // another colour
            {"Wave 4/5", {255, 255, 255, 128}, at, 4},    // fading
            {"Wave 4/5", {255, 255, 255, 128}, at, 4},
        };
        for (const Step& s : steps) {
            cached.BeginFrame({58, 84, 60, 255});
            cached.OutlinedText(s.Text, s.At, size, s.Colour);
            cached.EndFrame();
            EXPECT_EQ(cached.OutlineBuilds(), s.Builds) << s.Text << " alpha " << int(s.Colour.A);
        }
    }
    SDL_DestroyRenderer(sdlReference);
    SDL_FreeSurface(reference);
}

// The output is 1080 wide, so a layout unit is one pixel and the sizes are 200 and 205 px. If one
// size pushed out the other, 30 frames would cost 60 rasterisations instead of 2.
TEST_F(TextureCacheTest, VectorImageDrawnAtTwoSizesInTurnIsRasterisedOncePerSize) {
    SDL_Renderer* sdl = Open(1080, 1920);
    ASSERT_NE(sdl, nullptr);
    App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    r.DrawIntoSurface(Surface());
    // Both sizes fall in one step of the rasterised sizes.
    for (int frame = 0; frame < 30; ++frame) {
        r.BeginFrame({0, 0, 0, 255});
        EXPECT_TRUE(r.Image("life_on", {{100, 100}, {300, 300}}, {255, 255, 255, 255}));
        EXPECT_TRUE(r.Image("life_on", {{500, 500}, {705, 705}}, {255, 255, 255, 255}));
        r.EndFrame();
    }
    EXPECT_EQ(r.SvgRasterisations(), 2);
    // Each is still drawn at its own size.
    r.BeginFrame({0, 0, 0, 255});
    EXPECT_TRUE(r.Image("life_on", {{500, 500}, {705, 705}}, {255, 255, 255, 255}));
    r.EndFrame();
    // The larger size was drawn in the loop already, so asking for it alone must reuse that
    // picture and leave the count at 2.
    EXPECT_EQ(r.SvgRasterisations(), 2);
}

} // namespace
