// The renderer's kept pixels never show a stale picture: a match played by the auto-player (cards
// bought and placed, towers levelled, the upgrade window opened and closed, waves fought) drawn frame
// after frame by a renderer that keeps pictures and by one that draws everything anew, to the same bits.
#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/Renderer.h"
#include "app/SceneView.h"
#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace {

// A software renderer of its own on a surface of its own.
struct Canvas {
    Canvas(int width, int height, const Engine::Logger& log, bool keep) {
        Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        Sdl = Surface ? SDL_CreateSoftwareRenderer(Surface) : nullptr;
        if (!Sdl)
            return;
        Painter = std::make_unique<App::Renderer>(Sdl, App::DefaultAssetsDirectory(), log);
        Painter->DrawIntoSurface(Surface);
        Painter->KeepPictures(keep);
    }
    ~Canvas() {
        Painter.reset();
        if (Sdl)
            SDL_DestroyRenderer(Sdl);
        if (Surface)
            SDL_FreeSurface(Surface);
    }
    SDL_Surface* Surface = nullptr;
    SDL_Renderer* Sdl = nullptr;
    std::unique_ptr<App::Renderer> Painter;
};

int DifferentPixels(const SDL_Surface* a, const SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a->pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * a->pitch);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b->pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * b->pitch);
        for (int x = 0; x < a->w; ++x)
            n += ra[x] != rb[x];
    }
    return n;
}

class PictureCacheTest : public AppTests::SceneSessionFixture<AppTests::OffscreenTest> {
protected:
    void SetUp() override {
        AppTests::OffscreenTest::SetUp();
        StartSession(3, true, 1767268800000000);
    }
    void TearDown() override {
        View.reset();
        SceneSessionFixture::TearDown();
    }
    int Towers() {
        const Game::Battle* b = Session->CurrentBattle();
        int n = 0;
        if (b && b->Board)
            for (const Game::LevelSlot* slot : b->Board->GetActualTowers(false))
                n += slot->GetTower() != nullptr;
        return n;
    }
    std::unique_ptr<App::SceneView> View;
};

TEST_F(PictureCacheTest, KeptPicturesMatchPicturesDrawnAnewThroughAMatch) {
    ASSERT_TRUE(Session->IsReady());
    View = std::make_unique<App::SceneView>(*Session);
    Canvas kept(270, 480, Log, true), fresh(270, 480, Log, false);
    ASSERT_TRUE(kept.Painter && fresh.Painter);
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("state:MainState", 20));
    int windowOpened = 0, windowClosed = 0, towersChanged = 0, fights = 0, frames = 0;
    bool window = false, fight = false;
    int towers = Towers();
    // Every other frame drawn, through the first waves.
    for (int i = 0; i < 120 * 75 && Session->CurrentBattle(); ++i) {
        Session->StepFrame();
        if (i % 2 != 0)
            continue;
        View->Draw(*kept.Painter);
        View->Draw(*fresh.Painter);
        ++frames;
        const int different = DifferentPixels(kept.Surface, fresh.Surface);
        ASSERT_EQ(different, 0) << "frame " << i << ": the kept picture is stale ("
                                << kept.Painter->PictureHits() << " frames from kept pixels so far)";
        const bool open = Session->Holds("canvas:HeroUpgradeCanvas");
        windowOpened += open && !window;
        windowClosed += !open && window;
        window = open;
        const bool fighting = Session->Holds("phase:Fight");
        fights += fighting && !fight;
        fight = fighting;
        towersChanged += Towers() != towers;
        towers = Towers();
    }
    // The match went through what can make a kept picture stale, and kept pixels were used.
    EXPECT_GT(windowOpened, 0);
    EXPECT_GT(windowClosed, 0);
    EXPECT_GT(towersChanged, 0);
    EXPECT_GT(fights, 0);
    EXPECT_GT(kept.Painter->PictureHits(), frames / 4);
    EXPECT_EQ(fresh.Painter->PictureHits(), 0);
}

// Opaque rectangles are filled straight as the pixels their quad's two triangles cover, and a frame
// filled over by its body is filled only around it: the same bits as their quads, in outputs of
// other scales and with the layout's clip, for rectangles reaching past the output's edges.
TEST(PictureCacheFills, OpaqueRectanglesAndFramesGiveTheirQuadsPixels) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    const Engine::Logger log{[](Engine::LogLevel, std::string_view) {}};
    std::uniform_real_distribution<float> at(-200.0f, 2100.0f), size(0.0f, 700.0f), inset(0.0f, 40.0f);
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1000, 700}, std::pair{333, 611}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Canvas filled(width, height, log, true), triangles(width, height, log, false);
        ASSERT_TRUE(filled.Painter && triangles.Painter);
        for (int frame = 0; frame < 8; ++frame) {
            // The same rectangles every frame: the later frames come from kept pixels.
            std::mt19937 shapes(static_cast<unsigned>(frame / 4));
            App::Renderer& f = *filled.Painter;
            App::Renderer& t = *triangles.Painter;
            f.BeginFrame({10, 20, 30, 255});
            t.BeginFrame({10, 20, 30, 255});
            f.BeginPicture();
            for (int i = 0; i < 60; ++i) {
                const bool clip = i % 3 == 0;
                f.ClipToLayout(clip);
                t.ClipToLayout(clip);
                const Engine::Vec2 min{at(shapes), at(shapes)};
                const Engine::Rect outer{min, {min.X + size(shapes), min.Y + size(shapes)}};
                const float dx = inset(shapes), dy = inset(shapes);
                const Engine::Rect inner{{outer.Min.X + dx, outer.Min.Y + dy},
                                         {outer.Max.X - dx, outer.Max.Y - dy}};
                const App::Rgba a{static_cast<std::uint8_t>(i * 40), 200, 90, 255},
                    b{30, static_cast<std::uint8_t>(i * 7), 220, 255};
                f.FillRect(outer, a);
                f.FillRect(inner, b);
                // An inset past the middle turns the inner one over: SDL fills that as a rectangle.
                for (const auto& [r, c] : {std::pair{outer, a}, std::pair{inner, b}})
                    t.Quad(r.Min, {r.Max.X, r.Min.Y}, r.Max, {r.Min.X, r.Max.Y}, c);
            }
            f.EndPicture();
            f.EndFrame();
            t.EndFrame();
            SDL_RenderFlush(filled.Sdl);
            SDL_RenderFlush(triangles.Sdl);
            ASSERT_EQ(DifferentPixels(filled.Surface, triangles.Surface), 0) << "frame " << frame;
        }
        EXPECT_GT(filled.Painter->PictureHits(), 0);
    }
    TTF_Quit();
    SDL_Quit();
}

// Texts that only the kept pixels show stay rendered: a frame drawn anew after a long still stretch
// renders none of them again.
TEST(PictureCacheFills, TextsUnderKeptPixelsStayRendered) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    const Engine::Logger log{[](Engine::LogLevel, std::string_view) {}};
    {
        Canvas canvas(270, 480, log, true);
        ASSERT_TRUE(canvas.Painter);
        App::Renderer& r = *canvas.Painter;
        const auto frame = [&](App::Rgba first, float bar) {
            r.BeginFrame({40, 90, 40, 255});
            r.BeginPicture();
            r.FillRect({{0, 0}, {1080, 1920}}, first);
            for (int i = 0; i < 20; ++i)
                r.OutlinedText("Line " + std::to_string(i), {540, 100.0f + 80.0f * static_cast<float>(i)}, 50,
                               {250, 220, 90, 255});
            // What changes every frame, after the still part.
            r.FillRect({{0, 1800}, {bar, 1850}}, {255, 255, 255, 255});
            r.EndPicture();
            r.EndFrame();
        };
        for (int i = 0; i < 200; ++i)
            frame({30, 40, 60, 255}, 100.0f + static_cast<float>(i));
        EXPECT_GT(r.PictureHits(), 150);
        const int builds = r.OutlineBuilds();
        frame({30, 40, 61, 255}, 50.0f);
        EXPECT_EQ(r.OutlineBuilds(), builds) << "texts under the kept pixels were freed";
    }
    TTF_Quit();
    SDL_Quit();
}

// A large outlined text cut by the clip is composited only where it shows, to the same bits as
// the whole text shows there: a wide output, one renderer clipped to the layout, one not.
TEST(PictureCacheFills, ALargeOutlinedTextCutByTheClipShowsAsTheWholeOne) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    const Engine::Logger log{[](Engine::LogLevel, std::string_view) {}};
    {
        Canvas cut(1000, 960, log, false), whole(1000, 960, log, false);
        ASSERT_TRUE(cut.Painter && whole.Painter);
        SDL_Rect layout{};
        for (const auto& [canvas, clip] : {std::pair{&cut, true}, std::pair{&whole, false}}) {
            App::Renderer& r = *canvas->Painter;
            r.BeginFrame({40, 90, 40, 255});
            r.FillRect({{-500, -500}, {1600, 2400}}, {90, 120, 200, 255});
            r.ClipToLayout(clip);
            // Past the layout's sides but inside the output, between pixels.
            r.OutlinedText("Wo", {30.3f, 1500.7f}, 420, {250, 220, 90, 255});
            r.OutlinedText("Ba", {1000.6f, 300.2f}, 400, {255, 255, 255, 200});
            r.EndFrame();
            SDL_RenderFlush(canvas->Sdl);
            const Engine::Vec2 a = r.Mapping().LayoutToWindow({0, Engine::LogicalLayoutSize.Y});
            const Engine::Vec2 b = r.Mapping().LayoutToWindow({Engine::LogicalLayoutSize.X, 0});
            layout = {static_cast<int>(std::ceil(a.X)), static_cast<int>(std::ceil(a.Y)),
                      static_cast<int>(b.X - std::ceil(a.X)), static_cast<int>(b.Y - std::ceil(a.Y))};
        }
        int different = 0, drawn = 0;
        for (int y = layout.y; y < layout.y + layout.h; ++y)
            for (int x = layout.x; x < layout.x + layout.w; ++x) {
                const std::uint32_t p =
                    static_cast<const std::uint32_t*>(cut.Surface->pixels)[y * cut.Surface->pitch / 4 + x];
                different += p != static_cast<const std::uint32_t*>(
                                      whole.Surface->pixels)[y * whole.Surface->pitch / 4 + x];
                drawn += p != 0xff5a78c8u;
            }
        EXPECT_EQ(different, 0);
        EXPECT_GT(drawn, 10000) << "the texts hardly show";
    }
    TTF_Quit();
    SDL_Quit();
}

} // namespace
