#include "app/WindowSurface.h"

#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "engine/Log.h"

#include <memory>
#include <string>

namespace {

// Stands in for a window: its surface is replaced when its size changes, the old one still in memory.
class WindowSurfaceTest : public AppTests::OffscreenTest {
protected:
    void TearDown() override {
        surface.reset();
        for (SDL_Surface* s : sizes)
            if (s)
                SDL_FreeSurface(s);
        AppTests::OffscreenTest::TearDown();
    }
    void MakeSurface(int width, int height) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(s, nullptr);
        sizes.push_back(s);
        current = s;
    }
    static App::Renderer& Fill(App::Renderer& r, App::Rgba colour) {
        r.BeginFrame(colour);
        r.FillRect({{0, 0}, {1080, 1920}}, colour);
        r.EndFrame();
        SDL_RenderFlush(r.Sdl());
        return r;
    }
    static std::uint32_t At(const SDL_Surface* s, int x, int y) {
        return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xffffffu;
    }

    std::vector<SDL_Surface*> sizes;
    SDL_Surface* current = nullptr;
    int builds = 0;
    std::unique_ptr<App::WindowSurface> surface = std::make_unique<App::WindowSurface>(
        [this] {
            if (!current)
                SDL_SetError("no surface");
            return current;
        },
        [this](SDL_Renderer* sdl, std::string&) {
            ++builds;
            return std::make_unique<App::Renderer>(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        });
};

TEST_F(WindowSurfaceTest, AfterASizeChangeItDrawsIntoTheNewSurfaceAtItsSize) {
    MakeSurface(270, 480);
    std::string error;
    ASSERT_TRUE(surface->Refresh(error)) << error;
    SDL_Surface* first = current;
    Fill(surface->Get(), {200, 0, 0, 255});
    EXPECT_EQ(At(first, 135, 240), 0xc80000u);
    // Drawn straight into the pixels: SDL was left no shapes to draw.
    EXPECT_EQ(surface->Get().GeometryCalls(), 0);

    // Without a change the same renderers stay.
    ASSERT_TRUE(surface->Refresh(error));
    EXPECT_EQ(builds, 1);

    MakeSurface(540, 960);
    surface->SizeChanged();
    ASSERT_TRUE(surface->Refresh(error)) << error;
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(surface->Surface(), current);
    App::Renderer& r = Fill(surface->Get(), {0, 0, 200, 255});
    EXPECT_EQ(r.OutputSize().X, 540.0f);
    EXPECT_EQ(r.OutputSize().Y, 960.0f);
    EXPECT_EQ(r.GeometryCalls(), 0);
    for (const auto& [x, y] : {std::pair{0, 0}, {539, 959}, {270, 480}})
        EXPECT_EQ(At(current, x, y), 0x0000c8u) << x << ", " << y;
    // The old surface is not drawn into again.
    EXPECT_EQ(At(first, 135, 240), 0xc80000u);
}

TEST_F(WindowSurfaceTest, NoSurfaceAfterAChangeIsAnErrorAndTheNextOneIsTaken) {
    MakeSurface(270, 480);
    std::string error;
    ASSERT_TRUE(surface->Refresh(error));
    current = nullptr;
    surface->SizeChanged();
    EXPECT_FALSE(surface->Refresh(error));
    EXPECT_NE(error.find("no surface"), std::string::npos) << error;
    // Asked again, it tries again.
    MakeSurface(360, 640);
    ASSERT_TRUE(surface->Refresh(error)) << error;
    EXPECT_EQ(Fill(surface->Get(), {0, 200, 0, 255}).OutputSize().X, 360.0f);
    EXPECT_EQ(At(current, 359, 639), 0x00c800u);
}

TEST_F(WindowSurfaceTest, OnlyTheChangedPartsAreShownAgain) {
    MakeSurface(300, 200);
    std::string error;
    ASSERT_TRUE(surface->Refresh(error)) << error;
    const auto set = [this](int x, int y, std::uint32_t colour) {
        static_cast<std::uint32_t*>(current->pixels)[y * (current->pitch / 4) + x] = colour;
    };
    const auto rects = [this] { return surface->ChangedRects(); };
    // The first frame is shown whole; one the same again needs nothing.
    auto shown = rects();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].w * shown[0].h, 300 * 200);
    EXPECT_TRUE(rects().empty());

    // Two pixels far apart: each in its own band, which holds it, and nothing more in between.
    set(5, 3, 0x123456u);
    set(290, 150, 0x654321u);
    shown = rects();
    ASSERT_EQ(shown.size(), 2u);
    const auto holds = [](const SDL_Rect& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    EXPECT_TRUE(holds(shown[0], 5, 3));
    EXPECT_FALSE(holds(shown[0], 290, 3));
    EXPECT_TRUE(holds(shown[1], 290, 150));
    EXPECT_FALSE(holds(shown[1], 5, 150));
    EXPECT_TRUE(rects().empty());

    // A column changed from top to bottom: bands one under the other make one rectangle.
    for (int y = 0; y < 200; ++y)
        set(100, y, 0xffffffu);
    shown = rects();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(holds(shown[0], 100, 0));
    EXPECT_TRUE(holds(shown[0], 100, 199));

    // Covered and uncovered, or on a new surface, the window is shown whole again.
    surface->ShowAll();
    EXPECT_EQ(rects().size(), 1u);
    MakeSurface(320, 240);
    surface->SizeChanged();
    ASSERT_TRUE(surface->Refresh(error)) << error;
    shown = rects();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].w, 320);
    EXPECT_EQ(shown[0].h, 240);
}

} // namespace
