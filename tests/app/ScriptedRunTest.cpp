#include "ScriptRunFixture.h"
#include "app/BattleSession.h"
#include "app/GameApp.h"
#include "app/WorldView.h"
#include "engine/FrameDriver.h"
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

// Straight into one battle, as a script runs with --no-scenes.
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
    // the shop's fight button, then the middle card of the hero upgrade window.
    const int code = Run(R"({"steps": [
        {"wait": 0.5}, {"shot": "shop"}, {"dump": "shop"},
        {"drag": [[128, 330], [443, 1189]], "seconds": 0.6}, {"wait": 0.5},
        {"tap": [880, 95]},
        {"until": "canvas:HeroUpgradeCanvas", "timeout": 10}, {"wait": 1}, {"shot": "upgrades"},
        {"tap": [540, 1000]},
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
    EXPECT_EQ(before["board"]["player"].size(), layout.Layout->PlayerRow.Slots.size());
    EXPECT_TRUE(before["board"]["player"][0]["tower"].is_null());
    EXPECT_FALSE(before["board"]["player"][5]["open"].get<bool>());
    EXPECT_EQ(before["board"]["royal"]["type"], "RoyalTower");
    EXPECT_TRUE(before["enemies"]["player"].empty());
    EXPECT_FALSE(during["enemies"]["player"].empty());
    int standing = 0;
    for (const auto& slot : during["board"]["player"])
        standing += !slot["tower"].is_null();
    EXPECT_EQ(standing, 1) << "the dragged card stands on the board";
    // The dump tells where the slots lie on the layout (what a script drags to).
    EXPECT_NEAR(before["board"]["player"][2]["at"][1].get<double>(), 1189.0, 2.0);
    EXPECT_FALSE(during["heroUpgradesOpen"].get<bool>());
    EXPECT_GT(during["gameTime"].get<double>(), before["gameTime"].get<double>() + 2.9);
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

    // Escape pauses: game time stands while the script waits.
    EXPECT_EQ(Run(R"([{"key": "Escape"}, {"wait": 1}, {"dump": "paused"}])", errors), 0) << errors;
    nlohmann::json paused;
    std::ifstream(_dir / "shots" / "paused.json") >> paused;
    EXPECT_TRUE(paused["paused"].get<bool>());
    EXPECT_LT(paused["gameTime"].get<double>(), 0.01);
}

// The letterbox mapping as the input sees it: in a landscape window the layout sits between two bars;
// a finger on a card's window pixel, moved to a slot's, places the card; one in a bar reaches nothing.
TEST_F(ScriptedRunTest, WindowPixelsReachTheLayoutThroughTheLetterbox) {
    Engine::Logger log;
    App::BattleSession session(log, {CROWNLINE_SOURCE_DIR "/content", _dir / "data", 1, false});
    ASSERT_TRUE(session.IsReady());
    const Engine::LayoutMapping wide({1920, 1080});
    session.Touches().SetMapping(wide);
    // The shop fills shortly after the start.
    for (int i = 0; i < 120; ++i)
        session.StepFrame();
    const auto towers = [&] {
        int n = 0;
        for (const auto* slot : session.Battle().Board->GetActualTowers(false))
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
    const auto* card = session.Battle().Shop->CardAt(0);
    ASSERT_TRUE(card);
    const Engine::Vec2 cardPixel = wide.LayoutToWindow(card->Position());
    const auto slot =
        session.Interface().WorldToLayout(session.Battle().Board->GetActualTowers(false)[2]->Position());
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
