// The window's frame drawer: its battle views are made when the battle is, so what the battle did
// before anything was drawn (a scripted run draws only at its shots) is in the first picture, and
// they go with the battle.
#include "app/SceneView.h"

#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/Renderer.h"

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

} // namespace
