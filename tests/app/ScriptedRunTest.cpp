#include "SceneSessionFixture.h"
#include "ScriptRunFixture.h"
#include "app/GameApp.h"
#include "app/SceneSession.h"
#include "app/WorldView.h"
#include "engine/FrameDriver.h"
#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/core/CameraSettingsLoader.h"
#include "game/ui/shop/ShopUI.h"

#include <SDL_image.h>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// From the loader straight into the battle scene, as a script runs with --no-scenes.
class ScriptedRunTest : public AppTests::ScriptRunFixture {
protected:
    int Run(const std::string& script, std::string& errors, const std::string& content = {}) {
        App::GameOptions o = Options();
        o.Scenes = false;
        o.Autoplay = -1;
        if (!content.empty())
            o.Content = content;
        return ScriptRunFixture::Run(script, errors, o);
    }
};

// A shot read back as ARGB8888.
struct Picture {
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            Surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (Surface)
            SDL_FreeSurface(Surface);
    }
    std::uint32_t At(Engine::Vec2 p) const {
        const int x = static_cast<int>(p.X), y = static_cast<int>(p.Y);
        return static_cast<const std::uint32_t*>(Surface->pixels)[y * (Surface->pitch / 4) + x];
    }
    double LuminanceDeviation() const {
        double sum = 0, sum2 = 0;
        const int n = Surface->w * Surface->h;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t p = static_cast<const std::uint32_t*>(Surface->pixels)[i];
            const double l = 0.3 * AppTests::Red(p) + 0.59 * AppTests::Green(p) + 0.11 * AppTests::Blue(p);
            sum += l;
            sum2 += l * l;
        }
        return std::sqrt(std::max(sum2 / n - (sum / n) * (sum / n), 0.0));
    }
    SDL_Surface* Surface = nullptr;
};

bool Near(std::uint32_t pixel, App::Rgba colour, int tolerance = 14) {
    return std::abs(AppTests::Red(pixel) - colour.R) <= tolerance &&
           std::abs(AppTests::Green(pixel) - colour.G) <= tolerance &&
           std::abs(AppTests::Blue(pixel) - colour.B) <= tolerance;
}

// Where a world point lands in a 540 x 960 shot, through the shipped camera rig.
class ShotProjection {
public:
    ShotProjection()
        : _settings(*Game::Core::LoadCameraSettings(CROWNLINE_SOURCE_DIR "/content").Settings),
          _rig(_frames, _tweens, _random, Engine::NullLogger(), _settings.Rig) {}
    Engine::Vec2 operator()(Engine::Vec3 world) const {
        const Engine::Vec3 s = _rig.CameraComponent().WorldToScreenPoint(world);
        return _mapping.LayoutToWindow({s.X, s.Y});
    }

private:
    Game::Core::CameraSettings _settings;
    Engine::Time _time;
    Engine::Scheduler _scheduler{_time};
    Engine::FrameDriver _frames{_time, _scheduler};
    Engine::TweenRunner _tweens{_scheduler};
    Engine::Random _random{1};
    Engine::CameraFollower _rig;
    Engine::LayoutMapping _mapping{{540, 960}};
};

TEST_F(ScriptedRunTest, TapsThroughARoundAndShootsTheBoardBeforeAndDuringTheWave) {
    std::string errors;
    // The first shop card dragged onto the board (the fight button takes input once a tower stands),
    // the shop's fight button, then the left card of the hero upgrade window (this run's middle card
    // is Expansion, which would open the closed slot the fight shot looks at).
    const int code = Run(R"({"steps": [
        {"until": "scene:GameScene", "timeout": 10}, {"until": "state:MainState", "timeout": 10},
        {"wait": 2}, {"shot": "shop"}, {"dump": "shop"},
        {"drag": [[128, 330], [443, 1189]], "seconds": 0.6}, {"wait": 0.5},
        {"tap": [880, 95]},
        {"until": "canvas:HeroUpgradeCanvas", "timeout": 10}, {"wait": 1}, {"shot": "upgrades"},
        {"tap": [212, 1000]},
        {"until": "phase:Fight", "timeout": 10},
        {"wait": 3}, {"shot": "fight"}, {"dump": "fight"}]})",
                         errors);
    ASSERT_EQ(code, 0) << errors;

    const auto layout = Game::LoadBoardLayout(CROWNLINE_SOURCE_DIR "/content");
    ASSERT_TRUE(layout.Layout);
    const ShotProjection project;
    Picture shop(_dir / "shots" / "shop.png");
    ASSERT_TRUE(shop.Surface) << IMG_GetError();
    EXPECT_EQ(shop.Surface->w, 540);
    EXPECT_GT(shop.LuminanceDeviation(), 20.0) << "the shot is (nearly) blank";
    // Nobody plays the player's side: its open slots show their markers; the last one of each row is
    // the closed extra slot (looked at beside its cross).
    for (std::size_t i = 1; i < 5; ++i) {
        const auto at = project(layout.Layout->PlayerRow.Slots[i].Position);
        EXPECT_TRUE(Near(shop.At(at), App::SlotMarkerColour))
            << "slot " << i << " at " << at.X << ", " << at.Y;
    }
    for (const auto* row : {&layout.Layout->PlayerRow, &layout.Layout->BotRow}) {
        const auto closed = project(row->Slots[5].Position + Engine::Vec3{0.5f, 0, 0});
        EXPECT_TRUE(Near(shop.At(closed), App::ClosedSlotColour))
            << "closed slot at " << closed.X << ", " << closed.Y;
    }

    // During the fight the markers are hidden, the closed slot stays, and the dump says where the round is.
    Picture fight(_dir / "shots" / "fight.png");
    ASSERT_TRUE(fight.Surface);
    EXPECT_GT(fight.LuminanceDeviation(), 20.0);
    EXPECT_FALSE(Near(fight.At(project(layout.Layout->PlayerRow.Slots[4].Position)), App::SlotMarkerColour));
    EXPECT_TRUE(Near(fight.At(project(layout.Layout->PlayerRow.Slots[5].Position + Engine::Vec3{0.5f, 0, 0})),
                     App::ClosedSlotColour));

    nlohmann::json before, during;
    std::ifstream(_dir / "shots" / "shop.json") >> before;
    std::ifstream(_dir / "shots" / "fight.json") >> during;
    EXPECT_EQ(before["phase"], "Shop");
    EXPECT_EQ(during["phase"], "Fight");
    EXPECT_EQ(before["scene"], "GameScene");
    const auto& board = before["match"]["board"];
    EXPECT_EQ(board["player"].size(), layout.Layout->PlayerRow.Slots.size());
    EXPECT_TRUE(board["player"][0].is_null());
    EXPECT_EQ(board["royal"]["type"], "RoyalTower");
    int standing = 0;
    for (const auto& tower : during["match"]["board"]["player"])
        standing += !tower.is_null();
    EXPECT_EQ(standing, 1) << "the dragged card stands on the board";
    EXPECT_FALSE(during["heroUpgrades"]["open"].get<bool>());
    EXPECT_GT(during["battleFrame"].get<long>(), before["battleFrame"].get<long>() + 3 * 120);
}

TEST_F(ScriptedRunTest, TimeoutsAndBrokenInputExitWithTwoAndSayWhy) {
    std::string errors;
    EXPECT_EQ(
        Run(R"([{"wait": 0.1}, {"until": "canvas:WinState", "timeout": 0.25}, {"shot": "never"}])", errors),
        2);
    EXPECT_NE(errors.find("script.json: /1: timed out after 0.25 s waiting for canvas:WinState"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(_dir / "shots" / "never.png"));

    EXPECT_EQ(Run(R"([{"tap": [540]}])", errors), 2);
    EXPECT_NE(errors.find("script.json: /0/tap: expected a position [x, y]"), std::string::npos) << errors;

    EXPECT_EQ(Run(R"([{"wait": 0}])", errors, (_dir / "no-content").string()), 2);
    EXPECT_NE(errors.find(".json"), std::string::npos) << errors;

    // Escape pauses: the shop's clock stands, so the shop outlasts its time; unpaused it runs out.
    for (const bool pause : {true, false}) {
        const std::string script =
            std::string(R"([{"until": "state:MainState", "timeout": 10}, {"wait": 2},)") +
            (pause ? R"({"key": "Escape"}, {"until": "state:PauseState", "timeout": 5},)" : "") +
            R"({"wait": 95}, {"dump": "later"}])";
        ASSERT_EQ(Run(script, errors), 0) << errors;
        const nlohmann::json later = Dump("later");
        EXPECT_EQ(later["state"] == "PauseState", pause);
        EXPECT_EQ(later["phase"] == "Shop", pause) << later["phase"];
    }
}

// The letterbox mapping as the input sees it: in a landscape window the layout sits between two bars;
// a finger on a card's window pixel, moved to a slot's, places the card; one in a bar reaches nothing.
TEST_F(ScriptedRunTest, WindowPixelsReachTheLayoutThroughTheLetterbox) {
    Engine::Logger log;
    App::SceneSessionSetup setup;
    setup.Content = CROWNLINE_SOURCE_DIR "/content";
    setup.DataFolder = _dir / "data";
    setup.StartInBattle = true;
    // The same match every run: the clock follows the frames from a fixed start.
    setup.FixedClockStart = 1767268800000000;
    App::SceneSession session(log, setup);
    ASSERT_TRUE(session.IsReady());
    AppTests::PassTutorials(session.Context().Save().Data());
    const Engine::LayoutMapping wide({1920, 1080});
    session.Touches().SetMapping(wide);
    // The loader hands over to the battle scene, whose shop fills shortly after the start.
    for (int i = 0; i < 120 * 20 && !(session.CurrentBattle() && session.Holds("state:MainState")); ++i)
        session.StepFrame();
    ASSERT_TRUE(session.CurrentBattle());
    for (int i = 0; i < 300; ++i)
        session.StepFrame();
    Game::Battle& battle = *session.CurrentBattle();
    const auto towers = [&] {
        int n = 0;
        for (const auto* slot : battle.Board->GetActualTowers(false))
            n += slot->GetTower() != nullptr;
        return n;
    };
    const auto drag = [&](Engine::Vec2 from, Engine::Vec2 to) {
        const int id = Engine::TouchScreen::MouseFingerId;
        session.Touches().PressWindow(id, from);
        for (int i = 0; i <= 60; ++i) {
            session.Touches().MoveWindow(id, from + (to - from) * (static_cast<float>(i) / 60.0f));
            session.StepFrame();
        }
        session.Touches().ReleaseWindow(id, to);
        for (int i = 0; i < 30; ++i)
            session.StepFrame();
    };
    const auto* card = battle.Shop->CardAt(0);
    ASSERT_TRUE(card);
    const Engine::Vec2 cardPixel = wide.LayoutToWindow(card->Position());
    const auto slot = battle.ShopCanvas.WorldToLayout(battle.Board->GetActualTowers(false)[2]->Position());
    ASSERT_TRUE(slot);
    const Engine::Vec2 slotPixel = wide.LayoutToWindow({slot->X, slot->Y});
    ASSERT_GT(cardPixel.X, wide.Offset().X);
    ASSERT_LT(cardPixel.X, 1920.0f - wide.Offset().X);

    // From the left bar, level with the card.
    drag({wide.Offset().X * 0.5f, cardPixel.Y}, slotPixel);
    EXPECT_EQ(towers(), 0);
    drag(cardPixel, slotPixel);
    EXPECT_EQ(towers(), 1);
}

} // namespace
