// The window's frame drawer: its battle views are made when the battle is, so what the battle did
// before anything was drawn (a scripted run draws only at its shots) is in the first picture, and
// they go with the battle.
#include "app/SceneView.h"

#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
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
        SceneSessionFixture::TearDown();
    }

    std::unique_ptr<App::SceneView> View;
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

} // namespace
