// Frame benchmarks of the window's real path (the scene session): one logic step and one drawn frame
// of the battle scene at full rows (every slot of both rows holding a tower), drawn by the window's
// own SceneView (world, effects, shop, HUD, upgrade window, app canvas) with SDL's software renderer
// into a 1080 x 1920 surface: in the fight (10 enemies walking and fighting on each path), in the
// shop phase and with the hero upgrade window open, the game stepped between the frames (untimed);
// and the start from building the application context to the main menu shown. The drawn scene moves
// on from frame to frame, so compare runs of the same number of frames (CROWNLINE_BENCH_FRAMES).
#include "app/AppInfo.h"
#include "app/GameApp.h"
#include "app/Renderer.h"
#include "app/SceneSession.h"
#include "app/SceneView.h"
#include "app/ShopView.h"
#include "app/UIView.h"
#include "app/WorldView.h"
#include "engine/SystemClock.h"
#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/fight/FightSystem.h"
#include "game/config/GameConfig.h"
#include "game/core/UICanvasController.h"
#include "game/core/UIManager.h"
#include "game/match/MatchContent.h"
#include "game/meta/DateTime.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Under callgrind (--collect-atstart=no) only the measured frames are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CROWNLINE_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define CROWNLINE_TOGGLE_COLLECT() ((void)0)
#endif

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const Json& Content(const fs::path& file) {
    static std::map<fs::path, Json> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
        std::ifstream in(App::DefaultContentDirectory() / file);
        std::stringstream text;
        text << in.rdbuf();
        it = cache.emplace(file, Json::parse(text.str())).first;
    }
    return it->second;
}

// A temporary folder removed with its owner; its name holds the process, so benchmarks run side by
// side keep to their own.
struct TempDir {
    explicit TempDir(const std::string& name)
        : Path(fs::temp_directory_path() /
               (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(SDL_GetTicks64()))) {
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

// The shipped content with the first level's only wave made of 10 enemies of every kind in turn, too
// sturdy to fall, so the fight runs on for as long as the benchmark does.
void WriteBenchContent(const fs::path& to) {
    fs::copy(App::DefaultContentDirectory(), to, fs::copy_options::recursive);
    Json levels = Content("levels.json");
    const char* const kinds[] = {"goblin", "wolf", "bandit", "skeleton", "orc", "troll"};
    Json list = Json::array();
    for (int i = 0; i < 10; ++i)
        list.push_back({{"Config", kinds[i % 6]}, {"Health", 1'000'000}, {"Attack", 1}});
    levels["Levels"][0]["Waves"] = Json::array({Json{{"Enemies", list}}});
    std::ofstream(to / "levels.json") << levels.dump(2);
}

// SDL on the dummy video driver with a software renderer drawing into a surface.
struct Offscreen {
    Offscreen(int width, int height) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0)
            throw std::runtime_error(SDL_GetError());
        IMG_Init(IMG_INIT_PNG);
        Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        Sdl = Surface ? SDL_CreateSoftwareRenderer(Surface) : nullptr;
        if (!Sdl)
            throw std::runtime_error(SDL_GetError());
    }
    ~Offscreen() {
        SDL_DestroyRenderer(Sdl);
        SDL_FreeSurface(Surface);
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
    SDL_Surface* Surface = nullptr;
    SDL_Renderer* Sdl = nullptr;
};

void StepUntil(App::SceneSession& session, const std::string& condition, int maxFrames) {
    for (int i = 0; i < maxFrames && !session.Holds(condition); ++i)
        session.StepFrame();
    if (!session.Holds(condition))
        throw std::runtime_error("not reached: " + condition);
}

enum class Stage { Shop, Upgrades, Fight };

// The battle scene reached through the main menu as a player would, both rows filled through the
// board's slots, the fight pressed and a hero upgrade taken, then a few seconds into the wave. The
// window's view is made with the session, so it follows the battle from its creation.
class FullBattle {
public:
    // Stage::Shop stays in the shop (the cards on offer, no enemies yet); Stage::Upgrades stops with
    // the hero upgrade window open and its cards shown.
    explicit FullBattle(Stage stage = Stage::Fight)
        : _content("crownline_bench_content"), _data("crownline_bench_data") {
        WriteBenchContent(_content.Path);
        App::SceneSessionSetup setup;
        setup.Content = _content.Path;
        setup.DataFolder = _data.Path;
        setup.Autoplay = false;
        // The clock of a scripted run: the same match, names and pictures on every run.
        setup.FixedClockStart = 1767268800000000;
        Session = std::make_unique<App::SceneSession>(_log, setup);
        if (!Session->IsReady())
            throw std::runtime_error(Session->Errors().front());
        View = std::make_unique<App::SceneView>(*Session);
        StepUntil(*Session, "canvas:MainMenuCanvas", 120 * 20);
        for (int i = 0; i < 120 * 3; ++i)
            Session->StepFrame();
        Tap({540, 320});
        StepUntil(*Session, "state:MainState", 120 * 20);
        Game::Battle& b = Battle();
        FillRows(b);
        if (stage == Stage::Shop) {
            for (int i = 0; i < 120; ++i)
                Session->StepFrame();
            return;
        }
        // The player presses Fight once the shop lets them.
        const auto targets = Game::PlayerActionTargets::Of(b);
        for (int i = 0; i < 120 * 20 &&
                        Game::CheckAction(Game::PlayerAction::Fight(), targets) != Game::ActionRefusal::None;
             ++i)
            Session->StepFrame();
        Game::ExecuteAction(Game::PlayerAction::Fight(), targets);
        if (stage == Stage::Upgrades) {
            const auto open = [&] {
                const auto* w = Session->UpgradeWindow();
                return w && w->IsShown() && b.HeroUpgrades && b.HeroUpgrades->IsOpened() &&
                       !b.HeroUpgrades->IsInputBlocked();
            };
            for (int i = 0; i < 120 * 60 && !open(); ++i)
                Session->StepFrame();
            if (!open())
                throw std::runtime_error("the upgrade window did not open");
            // The cards' entrance played out.
            for (int i = 0; i < 120 * 2; ++i)
                Session->StepFrame();
            return;
        }
        for (int i = 0; i < 120 * 60 && b.Phase() != Game::BattlePhase::Fight; ++i) {
            if (b.HeroUpgrades && b.HeroUpgrades->IsOpened() && !b.HeroUpgrades->IsInputBlocked() &&
                !b.HeroUpgrades->IsCardTaken())
                for (int c = 0; c < static_cast<int>(b.HeroUpgrades->Cards().size()); ++c)
                    if (b.HeroUpgrades->Cards()[static_cast<std::size_t>(c)]->IsShown &&
                        b.HeroUpgrades->ClickCard(c))
                        break;
            Session->StepFrame();
        }
        if (b.Phase() != Game::BattlePhase::Fight)
            throw std::runtime_error("the wave did not start");
        // Past the walk-in: the front enemies charge and exchange blows, the others queue.
        for (int i = 0; i < 120 * 8; ++i)
            Session->StepFrame();
    }

    Game::Battle& Battle() { return *Session->CurrentBattle(); }
    // Still on the screen the stage is about (the shop's and the upgrade window's timers run on).
    bool InStage(Stage stage) {
        Game::Battle& b = Battle();
        switch (stage) {
        case Stage::Shop:
            return b.Phase() == Game::BattlePhase::Shop;
        case Stage::Upgrades: {
            const auto* w = Session->UpgradeWindow();
            return w && w->IsShown() && b.HeroUpgrades && b.HeroUpgrades->IsOpened();
        }
        case Stage::Fight:
            return b.Phase() == Game::BattlePhase::Fight;
        }
        return false;
    }
    int Towers() {
        int n = 0;
        for (const bool bot : {false, true})
            for (const Game::LevelSlot* slot : Battle().Board->GetActualTowers(bot))
                n += slot->GetTower() != nullptr;
        return n;
    }
    int Slots() {
        return static_cast<int>(Battle().Board->GetActualTowers(false).size() +
                                Battle().Board->GetActualTowers(true).size());
    }
    int Enemies() {
        return static_cast<int>(Battle().Fight->PlayerEnemies().size() + Battle().Fight->BotEnemies().size());
    }

    std::unique_ptr<App::SceneSession> Session;
    std::unique_ptr<App::SceneView> View;

private:
    void Tap(Engine::Vec2 at) {
        Session->Touches().Press(0, at);
        Session->StepFrame();
        Session->Touches().Release(0, at);
        Session->StepFrame();
    }
    // Opens every slot and puts a sturdy tower on each empty one (the bot may have placed some).
    static void FillRows(Game::Battle& b) {
        const Game::TowerTypes types[] = {Game::TowerTypes::Paladin, Game::TowerTypes::Guardian,
                                          Game::TowerTypes::Chest,   Game::TowerTypes::Glass,
                                          Game::TowerTypes::Ladder,  Game::TowerTypes::Squire};
        for (const bool bot : {false, true}) {
            const auto& slots = b.Board->GetActualTowers(bot);
            for (std::size_t i = 0; i < slots.size(); ++i) {
                slots[i]->Open();
                if (slots[i]->GetTower())
                    continue;
                Game::Item item(b.Context, *b.Config.GetTowerOfType(types[i % std::size(types)]), bot);
                item.HealthOverride = 1'000'000;
                item.AttackOverride = 1;
                slots[i]->TryToSetupItem(item, bot);
            }
        }
    }

    Engine::Logger _log{[](Engine::LogLevel, std::string_view) {}};
    TempDir _content, _data;
};

const App::Rgba Sky{58, 84, 60, 255};

void BM_FrameLogic(benchmark::State& state) {
    FullBattle battle;
    for (auto _ : state)
        battle.Session->StepFrame();
    state.counters["towers"] = battle.Towers();
    state.counters["slots"] = battle.Slots();
    state.counters["enemies"] = battle.Enemies();
}
BENCHMARK(BM_FrameLogic)->Unit(benchmark::kMicrosecond);

// The window's whole frame drawn, and the software renderer's queued commands carried out
// (SDL_RenderFlush); the present is left out: on a surface there is nothing to show.
void DrawFrames(benchmark::State& state, Stage stage) {
    Offscreen out(1080, 1920);
    App::Renderer renderer(out.Sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    if (!renderer.IsReady()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    renderer.DrawIntoSurface(out.Surface);
    FullBattle battle(stage);
    // The texts' and images' first drawing is a start-up cost, not a frame's.
    battle.View->Draw(renderer);
    SDL_RenderFlush(out.Sdl);
    // To look at what is measured: CROWNLINE_BENCH_SHOT=file.png
    if (const char* shot = std::getenv("CROWNLINE_BENCH_SHOT")) {
        std::string error;
        if (!App::SaveRendererPng(out.Sdl, shot, error))
            state.SkipWithError(error.c_str());
    }
    const int builds = renderer.StaticLayerBuilds();
    const int hits = renderer.PictureHits(), keeps = renderer.PictureKeeps();
    // The game steps between the frames (untimed), as the window's loop does: what moves is drawn
    // anew, and only what stayed may come from the renderer's kept pixels.
    CROWNLINE_TOGGLE_COLLECT();
    for (auto _ : state) {
        state.PauseTiming();
        CROWNLINE_TOGGLE_COLLECT();
        battle.Session->StepFrame();
        CROWNLINE_TOGGLE_COLLECT();
        state.ResumeTiming();
        battle.View->Draw(renderer);
        SDL_RenderFlush(out.Sdl);
    }
    CROWNLINE_TOGGLE_COLLECT();
    if (!battle.InStage(stage)) {
        state.SkipWithError("the run left its screen: fewer frames, please");
        return;
    }
    const auto perFrame = [&](int n) {
        return static_cast<double>(n) / static_cast<double>(state.iterations());
    };
    state.counters["picture_hits"] = perFrame(renderer.PictureHits() - hits);
    state.counters["picture_keeps"] = perFrame(renderer.PictureKeeps() - keeps);
    state.counters["geometry_calls"] = renderer.GeometryCalls();
    state.counters["ground_redrawn"] =
        static_cast<double>(renderer.StaticLayerBuilds() - builds) / static_cast<double>(state.iterations());
    state.counters["towers"] = battle.Towers();
    state.counters["enemies"] = battle.Enemies();
}
// CROWNLINE_BENCH_FRAMES=N draws exactly N frames in one run: with callgrind's instruction count of
// the measured loop, the cost of a frame without the machine's noise.
void Frames(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    if (const char* n = std::getenv("CROWNLINE_BENCH_FRAMES"); n && std::atoi(n) > 0)
        b->Iterations(std::atoi(n));
}

// The fight: the HUD with its counters, enemy panels and skill column, and the effects of the blows.
void BM_FrameDraw(benchmark::State& state) {
    DrawFrames(state, Stage::Fight);
}
BENCHMARK(BM_FrameDraw)->Apply(Frames);

// The same board in the shop phase: the cards on offer with their prices, the towers' overlays, the
// user panels and the shop's buttons, no enemies.
void BM_FrameDrawShop(benchmark::State& state) {
    DrawFrames(state, Stage::Shop);
}
BENCHMARK(BM_FrameDrawShop)->Apply(Frames);

// The hero upgrade window open over the board: its backdrop, cards and new-offer button.
void BM_FrameDrawUpgrades(benchmark::State& state) {
    DrawFrames(state, Stage::Upgrades);
}
BENCHMARK(BM_FrameDrawUpgrades)->Apply(Frames);

// From building the application context (content read, renderer's fonts opened, App made and started)
// to the main menu canvas active and drawn once. The splash's wait is set to zero, so what remains is
// the start sequence's work and the fade's frames (stepped at 1/120 s each, undrawn, as CPU work).
void BM_StartToMainMenu(benchmark::State& state) {
    Offscreen out(1080, 1920);
    TempDir data("crownline_bench_start");
    Engine::Logger log{[](Engine::LogLevel, std::string_view) {}};
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data.Path);
        fs::create_directories(data.Path);
        state.ResumeTiming();
        auto renderer = std::make_unique<App::Renderer>(out.Sdl, App::DefaultAssetsDirectory(), log);
        renderer->DrawIntoSurface(out.Surface);
        auto loaded = Game::LoadMatchContent(App::DefaultContentDirectory());
        if (!loaded.Content) {
            state.SkipWithError("content");
            return;
        }
        Game::Core::AppSettings settings;
        settings.Save.PathToFiles = data.Path;
        settings.Save.Now = [] {
            return Game::DateTime::FromUnixMicroseconds(Engine::LocalUnixMicroseconds(),
                                                        Game::DateTimeKind::Local);
        };
        settings.Config = loaded.Content->Config.get();
        settings.SplashSeconds = 0.0f;
        auto app = std::make_unique<Game::Core::App>(std::move(settings), log);
        app->Start();
        const auto shown = [&] {
            auto* ui = app->World.CachedInstance<Game::Core::UIManager>();
            const auto* canvas = ui ? ui->ActiveCanvas() : nullptr;
            return canvas && canvas->Object().Name == "MainMenuCanvas";
        };
        long n = 0;
        while (!shown() && n < 120 * 20) {
            app->StepFrame(1.0f / 120.0f);
            ++n;
        }
        renderer->BeginFrame(Sky);
        App::DrawInterface(*renderer, app->Canvas);
        renderer->EndFrame();
        SDL_RenderFlush(out.Sdl);
        frames += n;
        // The teardown is not part of the start.
        state.PauseTiming();
        const bool reached = shown();
        app.reset();
        renderer.reset();
        loaded.Content.reset();
        state.ResumeTiming();
        if (!reached) {
            state.SkipWithError("the main menu was not reached");
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

} // namespace
