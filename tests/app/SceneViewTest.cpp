// The window's frame drawer: its battle views are made when the battle is, so what the battle did
// before anything was drawn (a scripted run draws only at its shots) is in the first picture, and
// they go with the battle.
#include "app/SceneView.h"

#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/BattleLogView.h"
#include "app/Renderer.h"
#include "game/ui/hud/BattleHud.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SceneViewTest : public AppTests::SceneSessionFixture<AppTests::OffscreenTest> {
protected:
    void SetUp() override {
        AppTests::OffscreenTest::SetUp();
        StartSession(3, true, 1767268800000000);
        View = std::make_unique<App::SceneView>(*Session);
    }
    void TearDown() override {
        View.reset();
        Painter.reset();
        SceneSessionFixture::TearDown();
    }
    // A frame drawn into an output of that size, recording its texts.
    App::Renderer& DrawAt(int width, int height) {
        Painter.reset();
        SDL_Renderer* sdl = Open(width, height);
        EXPECT_NE(sdl, nullptr);
        Painter = std::make_unique<App::Renderer>(sdl, App::DefaultAssetsDirectory(), Log);
        EXPECT_TRUE(Painter->IsReady()) << Painter->Error();
        Painter->DrawIntoSurface(Surface());
        Painter->RecordTexts(true);
        View->Draw(*Painter);
        return *Painter;
    }
    // R + G + B of the drawn pixel at a layout point (which may lie beside the layout).
    int Brightness(Engine::Vec2 at) const {
        const Engine::Vec2 p = Painter->Mapping().LayoutToWindow(at);
        const std::uint32_t c = Pixel(static_cast<int>(p.X), static_cast<int>(p.Y));
        return AppTests::Red(c) + AppTests::Green(c) + AppTests::Blue(c);
    }
    // Pixels of the panels' gold heading colour in a layout rectangle.
    int GoldPixels(const Engine::Rect& rect) const {
        const Engine::Vec2 a = Painter->Mapping().LayoutToWindow(rect.Min);
        const Engine::Vec2 b = Painter->Mapping().LayoutToWindow(rect.Max);
        int n = 0;
        for (int y = static_cast<int>(std::min(a.Y, b.Y)); y < static_cast<int>(std::max(a.Y, b.Y)); ++y)
            for (int x = static_cast<int>(std::min(a.X, b.X)); x < static_cast<int>(std::max(a.X, b.X));
                 ++x) {
                const std::uint32_t c = Pixel(x, y);
                if (AppTests::Red(c) > 200 && AppTests::Green(c) > 165 && AppTests::Blue(c) < 140)
                    ++n;
            }
        return n;
    }
    void IntoTheBattle() {
        ASSERT_TRUE(Session->IsReady());
        ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
        Steps(360);
        Tap({540, 320});
        ASSERT_TRUE(StepUntil("state:MainState", 20));
    }

    std::unique_ptr<App::SceneView> View;
    std::unique_ptr<App::Renderer> Painter;
};

TEST_F(SceneViewTest, ViewsFollowTheBattleFromItsCreationWithoutADrawAndGoWithIt) {
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    EXPECT_EQ(View->Shown(), nullptr);
    EXPECT_EQ(View->Effects(), nullptr);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("state:MainState", 20));
    ASSERT_NE(Session->CurrentBattle(), nullptr);
    EXPECT_EQ(View->Shown(), Session->CurrentBattle());
    ASSERT_NE(View->World(), nullptr);
    ASSERT_NE(View->Shop(), nullptr);
    ASSERT_NE(View->Effects(), nullptr);

    // Into the fight, still undrawn: the blows already started their effects.
    ASSERT_TRUE(StepUntil("phase:Fight", 120));
    bool hit = false;
    for (int i = 0; i < 120 * 20 && !hit && Session->Holds("phase:Fight"); ++i) {
        Session->StepFrame();
        hit = !View->Effects()->Effects().empty();
    }
    ASSERT_TRUE(hit) << "no effect was started before the first draw";

    // The first picture has them still playing.
    SDL_Renderer* sdl = Open(270, 480);
    ASSERT_NE(sdl, nullptr);
    App::Renderer renderer(sdl, App::DefaultAssetsDirectory(), Log);
    ASSERT_TRUE(renderer.IsReady()) << renderer.Error();
    renderer.DrawIntoSurface(Surface());
    View->Draw(renderer);
    EXPECT_FALSE(View->Effects()->Effects().empty());

    // Leaving the battle from the pause menu drops its views, drawn or not.
    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5));
    Steps(60);
    Tap({540, 710});
    ASSERT_TRUE(StepUntil("scene:MainMenu", 20));
    Steps(10);
    EXPECT_EQ(Session->CurrentBattle(), nullptr);
    EXPECT_EQ(View->Shown(), nullptr);
    EXPECT_EQ(View->World(), nullptr);
    EXPECT_EQ(View->Effects(), nullptr);
    EXPECT_EQ(View->Shop(), nullptr);
    View->Draw(renderer);
}

TEST_F(SceneViewTest, ThePursesShowOverTheUpgradeWindowsDim) {
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("canvas:HeroUpgradeCanvas", 120));
    SDL_Renderer* sdl = Open(540, 960);
    ASSERT_NE(sdl, nullptr);
    App::Renderer renderer(sdl, App::DefaultAssetsDirectory(), Log);
    ASSERT_TRUE(renderer.IsReady()) << renderer.Error();
    renderer.DrawIntoSurface(Surface());
    // At half the layout's size: the ring of the purse's coin, and the first crown of the lives row
    // beside it; both pictures are the same gold. The window's dim fades in while it opens, and the
    // auto-player soon takes a card: every frame it is shown is looked at.
    const auto red = [&](float x, float y) {
        return static_cast<int>((Pixel(static_cast<int>(x / 2), static_cast<int>((1920.0f - y) / 2)) >> 16) &
                                0xFF);
    };
    const Engine::Rect coin = Session->Hud()->PlayerBalance().Coin().WorldRect();
    int purse = 255, crown = 255, frames = 0;
    for (; frames < 120 * 5 && Session->Holds("canvas:HeroUpgradeCanvas"); ++frames) {
        View->Draw(renderer);
        purse = std::min(purse, red(coin.Min.X + coin.Width() * 0.15f, coin.Center().Y));
        crown = std::min(crown, red(30.0f + 56.0f * 0.3f, 1896.0f - 56.0f * 0.62f));
        Session->StepFrame();
    }
    ASSERT_GT(frames, 10);
    EXPECT_GT(purse, 180) << "the purse is never dimmed";
    EXPECT_LT(crown, purse * 2 / 3) << "the lives row is under the dim";
}

// The log's button and a wave's summary on its own stand in the layout only while no panel beside it
// shows the log: a wide window carries the summary in its left panel instead.
TEST_F(SceneViewTest, TheLogShowsInTheLayoutOrBesideItByTheWindowsShape) {
    IntoTheBattle();
    ASSERT_TRUE(StepUntil("phase:Fight", 120));
    ASSERT_TRUE(StepUntil("phase:Shop", 120));
    App::BattleLogView& log = *Session->LogView();
    ASSERT_TRUE(log.IsSummaryShown());
    const std::string title = App::WaveSummaryTitle(Session->Log()->Summary());
    ASSERT_EQ(title.rfind("Wave 1 ", 0), 0u) << title;
    const Engine::UIElement* popup = Session->Context().Canvas.Find("LogSummary");
    ASSERT_NE(popup, nullptr);
    struct Case {
        int Width, Height;
        bool Beside;
    };
    // Back to a narrow window after the wide one: both come back.
    for (const Case c : {Case{540, 960, false}, Case{1920, 1080, true}, Case{1080, 1920, false}}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        App::Renderer& r = DrawAt(c.Width, c.Height);
        EXPECT_EQ(App::SidePanelsFor(r).Shown, c.Beside);
        EXPECT_EQ(log.IsShownBeside(), c.Beside);
        EXPECT_EQ(log.Button().IsActiveInHierarchy(), !c.Beside);
        EXPECT_EQ(popup->IsActiveInHierarchy(), !c.Beside);
        const auto& texts = r.DrawnTexts();
        const auto drawn = [&](const std::string& text) {
            return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.Text == text; });
        };
        // The interface draws a text word by word: the table's column heading tells the summary.
        EXPECT_EQ(drawn("Dealt"), !c.Beside) << "the summary in the layout";
        EXPECT_EQ(drawn("Log"), !c.Beside) << "the log's button";
        if (c.Beside) {
            // The summary's heading is the first line under the left panel's title.
            const App::SidePanels panels = App::SidePanelsFor(r);
            const float size = panels.TextSize;
            const float top = panels.Left.Max.Y - size * 2.0f;
            EXPECT_GT(GoldPixels({{panels.Left.Min.X, top - size * 1.2f}, {panels.Left.Max.X, top}}), 20)
                << "no summary heading in the left panel";
        }
    }

    // Beside the panels, a tap where the button stood opens nothing.
    DrawAt(1920, 1080);
    Tap({985.0f, 1290.0f});
    EXPECT_FALSE(log.IsOpen());
}

// A modal screen's dim reaches over the side panels too.
TEST_F(SceneViewTest, TheDimsOfThePauseAndTheUpgradeWindowCoverTheSidePanels) {
    IntoTheBattle();
    ASSERT_TRUE(StepUntil("phase:Shop", 20));
    Steps(60);
    App::Renderer& r = DrawAt(1920, 1080);
    const App::SidePanels panels = App::SidePanelsFor(r);
    ASSERT_TRUE(panels.Shown);
    // In the title strips of both panels, clear of their titles.
    const float strip = panels.Left.Max.Y - panels.TextSize * 0.5f;
    const Engine::Vec2 left{panels.Left.Max.X - 30.0f, strip}, right{panels.Right.Max.X - 30.0f, strip};
    const int leftOpen = Brightness(left), rightOpen = Brightness(right);
    ASSERT_GT(leftOpen, 120);
    ASSERT_GT(rightOpen, 120);

    Session->PressKey("Escape");
    ASSERT_TRUE(StepUntil("state:PauseState", 5));
    Steps(120);
    DrawAt(1920, 1080);
    EXPECT_LT(Brightness(left), leftOpen * 2 / 3) << "the pause's dim stops at the layout";
    EXPECT_LT(Brightness(right), rightOpen * 2 / 3);

    Tap({540.0f, 1110.0f});
    ASSERT_TRUE(StepUntil("state:MainState", 2));
    Steps(10);
    DrawAt(1920, 1080);
    EXPECT_GT(Brightness(left), leftOpen * 9 / 10) << "the dim stays after the pause";

    // The window's dim fades in while it opens and the auto-player soon takes a card: every frame
    // it is shown is looked at.
    ASSERT_TRUE(StepUntil("canvas:HeroUpgradeCanvas", 120));
    int darkest = 255 * 3, frames = 0;
    for (; frames < 120 * 5 && Session->Holds("canvas:HeroUpgradeCanvas"); ++frames) {
        View->Draw(*Painter);
        darkest = std::min(darkest, Brightness(left));
        Session->StepFrame();
    }
    ASSERT_GT(frames, 10);
    EXPECT_LT(darkest, leftOpen * 2 / 3) << "the upgrade window's dim stops at the layout";
}

} // namespace
