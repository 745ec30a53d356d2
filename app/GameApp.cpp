#include "app/GameApp.h"

#include "app/AppInfo.h"
#include "app/Renderer.h"
#include "app/Replay.h"
#include "app/SceneSession.h"
#include "app/SceneView.h"
#include "app/Script.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

namespace App {

namespace {

constexpr float FrameSeconds = 1.0f / 120.0f;

// SDL and its two libraries for the length of one run.
struct SdlSession {
    bool Video = false, Ttf = false, Image = false;
    ~SdlSession() {
        if (Image)
            IMG_Quit();
        if (Ttf)
            TTF_Quit();
        if (Video)
            SDL_Quit();
    }
};

struct Output {
    SDL_Window* Window = nullptr;
    SDL_Surface* Surface = nullptr;
    SDL_Renderer* Renderer = nullptr;
    ~Output() {
        if (Renderer)
            SDL_DestroyRenderer(Renderer);
        if (Surface)
            SDL_FreeSurface(Surface);
        if (Window)
            SDL_DestroyWindow(Window);
    }
};

// Maps the host's fingers onto the four touch ids the game follows; further fingers are ignored.
class FingerSlots {
public:
    int Take(SDL_FingerID id) {
        for (int i = 0; i < 4; ++i)
            if (!_used[static_cast<std::size_t>(i)]) {
                _used[static_cast<std::size_t>(i)] = true;
                _ids[static_cast<std::size_t>(i)] = id;
                return i;
            }
        return -1;
    }
    int Find(SDL_FingerID id) const {
        for (int i = 0; i < 4; ++i)
            if (_used[static_cast<std::size_t>(i)] && _ids[static_cast<std::size_t>(i)] == id)
                return i;
        return -1;
    }
    void Free(int slot) { _used[static_cast<std::size_t>(slot)] = false; }
    void Clear() { _used = {}; }

private:
    std::array<bool, 4> _used{};
    std::array<SDL_FingerID, 4> _ids{};
};

// The game's name of a desktop key, or empty for a key the game does not use.
std::string KeyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_SPACE:
        return "Space";
    case SDLK_r:
        return "R";
    default:
        break;
    }
    if (key >= SDLK_1 && key <= SDLK_5)
        return std::string(1, static_cast<char>('1' + (key - SDLK_1)));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_5)
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    return {};
}

// What the screen says: each text drawn with its box [x, y, width, height] in layout units.
nlohmann::json TextsJson(const std::vector<Renderer::DrawnText>& texts) {
    const auto tenth = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : texts)
        list.push_back(
            {{"text", t.Text},
             {"rect",
              {tenth(t.Box.Min.X), tenth(t.Box.Min.Y), tenth(t.Box.Width()), tenth(t.Box.Height())}}});
    return list;
}

} // namespace

WindowSize ChooseWindowSize(int usableWidth, int usableHeight) {
    const float w = static_cast<float>(std::max(usableWidth, 1)) * 0.9f;
    float height = static_cast<float>(std::max(usableHeight, 1)) * 0.9f;
    float width = height * 9.0f / 16.0f;
    if (usableWidth > usableHeight) {
        // The portrait board in the middle, the battle log and the upgrades beside it.
        width = std::min(w, height * 16.0f / 9.0f);
    } else if (width > w) {
        width = w;
        height = width * 16.0f / 9.0f;
    }
    return {std::max(MinimumWindowSize.Width, static_cast<int>(std::lround(width))),
            std::max(MinimumWindowSize.Height, static_cast<int>(std::lround(height)))};
}

bool SaveRendererPng(void* sdlRenderer, const std::filesystem::path& file, std::string& error) {
    auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok)
        ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
    if (!ok)
        error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

// The loop over events, fixed frames, drawing and the script.
int Loop(const GameOptions& o, bool scripted, const std::vector<ScriptStep>& steps, Output& out,
         Renderer& renderer, SceneSession& session, SceneView& view, std::ostream& errors);

int RunGame(const GameOptions& o, std::ostream& errors) {
    return RunGame(o, std::cout, errors);
}

int RunGame(const GameOptions& o, std::ostream& result, std::ostream& errors) {
    std::shared_ptr<const Replay> replay;
    if (!o.Replay.empty()) {
        if (!o.Script.empty()) {
            errors << "--replay: plays a recorded match by itself; it takes no --script\n";
            return 2;
        }
        auto loaded = LoadReplay(o.Replay);
        if (!loaded.Value) {
            errors << loaded.Error << "\n";
            return 2;
        }
        replay = std::move(loaded.Value);
    }
    // Off screen a replay runs as fast as it can, as a script does; in a window at the real pace.
    const bool scripted = !o.Script.empty() || (replay && o.Video == "dummy");
    std::vector<ScriptStep> steps;
    if (replay && scripted) {
        ScriptStep until;
        until.Kind = StepKind::Until;
        until.Text = "replay:done";
        // The recorded frames, and time for the loader and the load screens before them.
        until.Seconds = static_cast<float>(replay->Frames) / 120.0f + 120.0f;
        until.Where = o.Replay.string();
        steps.push_back(until);
        if (!o.Shots.empty()) {
            ScriptStep dump;
            dump.Kind = StepKind::Dump;
            dump.Text = "replay";
            dump.Where = o.Replay.string();
            steps.push_back(dump);
        }
    } else if (scripted) {
        auto loaded = LoadScript(o.Script);
        if (!loaded.Error.empty()) {
            errors << loaded.Error << "\n";
            return 2;
        }
        steps = std::move(loaded.Steps);
    }
    if (!o.Video.empty() && o.Video != "dummy") {
        errors << "--video: expected \"dummy\", got \"" << o.Video << "\"\n";
        return 2;
    }
    const bool offscreen = o.Video == "dummy";
    if (offscreen && !scripted) {
        errors << "--video dummy draws off screen: it needs a --script or a --replay to drive the run\n";
        return 2;
    }
    if (o.Width < 0 || o.Height < 0 || o.Width > 8192 || o.Height > 8192) {
        errors << "--size: expected a width and height between 1 and 8192\n";
        return 2;
    }

    Engine::Logger log([&errors, verbose = o.Verbose](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Warning)
            errors << "warning: " << line << "\n";
        else if (level == Engine::LogLevel::Error)
            errors << "error: " << line << "\n";
        else if (verbose)
            errors << line << "\n";
    });
    log.SetDebugEnabled(o.Verbose);

    SdlSession sdl;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, offscreen ? "dummy" : "");
    // The mouse is one touch and a finger is a touch: no synthetic events across the two.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        errors << "cannot start SDL: " << SDL_GetError()
               << (offscreen ? "" : " (without a display: --video dummy)") << "\n";
        return 1;
    }
    sdl.Video = true;
    if (TTF_Init() != 0) {
        errors << "cannot start SDL_ttf: " << TTF_GetError() << "\n";
        return 1;
    }
    sdl.Ttf = true;
    IMG_Init(IMG_INIT_PNG);
    sdl.Image = true;

    Output out;
    int width = o.Width, height = o.Height;
    if (offscreen) {
        if (width == 0 && height == 0) {
            width = 540;
            height = 960;
        }
        width = width ? width : height * 9 / 16;
        height = height ? height : width * 16 / 9;
        out.Surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
        if (out.Surface)
            out.Renderer = SDL_CreateSoftwareRenderer(out.Surface);
    } else {
        if (width == 0 && height == 0) {
            SDL_Rect usable{0, 0, 1080, 1920};
            SDL_GetDisplayUsableBounds(0, &usable);
            const WindowSize chosen = ChooseWindowSize(usable.w, usable.h);
            width = chosen.Width;
            height = chosen.Height;
        }
        width = width ? width : height * 9 / 16;
        height = height ? height : width * 16 / 9;
        const std::string title = ProductLine();
        out.Window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (out.Window) {
            SDL_SetWindowMinimumSize(out.Window, MinimumWindowSize.Width, MinimumWindowSize.Height);
            out.Renderer =
                SDL_CreateRenderer(out.Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!out.Renderer)
                out.Renderer = SDL_CreateRenderer(out.Window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!out.Renderer) {
        errors << "cannot open a renderer: " << SDL_GetError() << "\n";
        return 1;
    }

    Renderer renderer(out.Renderer, o.Assets.empty() ? DefaultAssetsDirectory() : o.Assets, log);
    if (!renderer.IsReady()) {
        errors << renderer.Error() << "\n";
        return 1;
    }
    renderer.DrawIntoSurface(out.Surface);
    const auto content = o.Content.empty() ? DefaultContentDirectory() : o.Content;
    SceneSessionSetup setup;
    setup.Content = content;
    setup.DataFolder = o.Data;
    setup.Seed = o.Seed;
    // Straight into the battle the match plays itself unless a script drives the run.
    setup.Autoplay = o.Autoplay < 0 ? !o.Scenes && !scripted : o.Autoplay != 0;
    setup.Playback = replay;
    setup.StartInBattle = !o.Scenes;
    // A scripted run keeps its own clock, so the match the menu seeds from the time is the same on
    // every run: it starts --seed seconds after noon, 1 January 2026, and then follows the frames.
    if (scripted)
        setup.FixedClockStart = 1767268800000000 + static_cast<std::int64_t>(o.Seed % 100000000u) * 1000000;
    SceneSession session(log, setup);
    if (!session.IsReady()) {
        for (const auto& e : session.Errors())
            errors << e << "\n";
        return 2;
    }
    SceneView view(session);
    const int code = Loop(o, scripted, steps, out, renderer, session, view, errors);
    session.Finish();
    if (!replay || code != 0 || !scripted)
        return code;
    result << session.PlaybackResultLine() << "\n";
    std::string difference;
    if (!session.PlaybackMatches(difference)) {
        errors << o.Replay.string() << ": the playback ended differently from the recording (first at /end"
               << difference << ")\n";
        return PlaybackDiffersExitCode;
    }
    return 0;
}

int Loop(const GameOptions& o, bool scripted, const std::vector<ScriptStep>& steps, Output& out,
         Renderer& renderer, SceneSession& session, SceneView& view, std::ostream& errors) {
    const auto draw = [&] { view.Draw(renderer); };
    const std::filesystem::path shots = o.Shots.empty() ? std::filesystem::current_path() : o.Shots;
    if (scripted) {
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
    }

    FingerSlots fingers;
    const auto toPixels = [&](float x, float y) {
        if (!out.Window)
            return Engine::Vec2{x, y};
        int ww = 1, wh = 1;
        SDL_GetWindowSize(out.Window, &ww, &wh);
        const Engine::Vec2 px = renderer.OutputSize();
        return Engine::Vec2{x * px.X / static_cast<float>(std::max(ww, 1)),
                            y * px.Y / static_cast<float>(std::max(wh, 1))};
    };
    // Events of the host; false when the window was closed.
    const auto pumpEvents = [&]() {
        auto& touches = session.Touches();
        touches.SetMapping(Engine::LayoutMapping(renderer.OutputSize()));
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                session.OnQuit();
                return false;
            case SDL_APP_WILLENTERBACKGROUND:
                session.OnFocus(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    fingers.Clear();
                    session.OnFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    session.OnFocus(true);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0) {
                    const std::string key = KeyName(e.key.keysym.sym);
                    if (!key.empty())
                        session.PressKey(key);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    touches.PressWindow(
                        Engine::TouchScreen::MouseFingerId,
                        toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    touches.MoveWindow(
                        Engine::TouchScreen::MouseFingerId,
                        toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    touches.ReleaseWindow(
                        Engine::TouchScreen::MouseFingerId,
                        toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN: {
                const int id = fingers.Take(e.tfinger.fingerId);
                if (id >= 0)
                    touches.PressWindow(
                        id, {e.tfinger.x * renderer.OutputSize().X, e.tfinger.y * renderer.OutputSize().Y});
                break;
            }
            case SDL_FINGERMOTION: {
                const int id = fingers.Find(e.tfinger.fingerId);
                if (id >= 0)
                    touches.MoveWindow(
                        id, {e.tfinger.x * renderer.OutputSize().X, e.tfinger.y * renderer.OutputSize().Y});
                break;
            }
            case SDL_FINGERUP: {
                const int id = fingers.Find(e.tfinger.fingerId);
                if (id >= 0) {
                    touches.ReleaseWindow(
                        id, {e.tfinger.x * renderer.OutputSize().X, e.tfinger.y * renderer.OutputSize().Y});
                    fingers.Free(id);
                }
                break;
            }
            default:
                break;
            }
        }
        return true;
    };

    renderer.RecordTexts(scripted);
    // The first frame fixes the output size the input maps through.
    draw();

    if (!scripted) {
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        double accumulator = 0.0;
        for (;;) {
            if (!pumpEvents())
                return 0;
            const Uint64 now = SDL_GetPerformanceCounter();
            accumulator += std::min(static_cast<double>(now - last) / frequency, 0.25);
            last = now;
            for (int n = 0; accumulator >= FrameSeconds && n < 30; ++n) {
                session.StepFrame();
                accumulator -= FrameSeconds;
            }
            accumulator = std::min(accumulator, static_cast<double>(FrameSeconds));
            draw();
            SDL_RenderPresent(out.Renderer);
        }
    }

    // A scripted run: one fixed frame per loop, the script acting between frames.
    std::size_t index = 0;
    long frame = 0; // frames spent in the current step
    long total = 0;
    // Where the time of a run goes, told with --verbose.
    Uint64 logicTicks = 0, drawTicks = 0;
    long pictures = 0;
    const auto fps = [](float seconds) { return static_cast<long>(std::lround(seconds / FrameSeconds)); };
    auto& touches = session.Touches();
    // Where a pressed finger is, for the steps that move and lift it.
    Engine::Vec2 finger, moveFrom;
    for (;;) {
        bool frameDue = false;
        while (!frameDue && index < steps.size()) {
            const ScriptStep& s = steps[index];
            const auto next = [&] {
                ++index;
                frame = 0;
            };
            switch (s.Kind) {
            case StepKind::Wait:
                if (frame < fps(s.Seconds)) {
                    ++frame;
                    frameDue = true;
                } else {
                    next();
                }
                break;
            case StepKind::Tap:
                if (frame == 0)
                    touches.Press(0, s.From);
                else if (frame == 1)
                    touches.Release(0, s.From);
                if (frame < 2) {
                    ++frame;
                    frameDue = true;
                } else {
                    next();
                }
                break;
            case StepKind::Drag: {
                const long n = std::max(1L, fps(s.Seconds));
                if (frame == 0) {
                    touches.Press(0, s.From);
                } else if (frame <= n) {
                    const float t = static_cast<float>(frame) / static_cast<float>(n);
                    touches.Move(0, s.From + (s.To - s.From) * t);
                } else if (frame == n + 1) {
                    touches.Release(0, s.To);
                } else {
                    next();
                    break;
                }
                ++frame;
                frameDue = true;
                break;
            }
            case StepKind::Press:
                touches.Press(0, s.From);
                finger = s.From;
                frameDue = true;
                next();
                break;
            case StepKind::Move: {
                const long n = std::max(1L, fps(s.Seconds));
                if (frame == 0)
                    moveFrom = finger;
                if (frame < n) {
                    ++frame;
                    const float t = static_cast<float>(frame) / static_cast<float>(n);
                    finger = moveFrom + (s.To - moveFrom) * t;
                    touches.Move(0, finger);
                    frameDue = true;
                } else {
                    next();
                }
                break;
            }
            case StepKind::Release:
                touches.Release(0, finger);
                frameDue = true;
                next();
                break;
            case StepKind::Key:
                session.PressKey(s.Text);
                next();
                break;
            case StepKind::Until:
                if (session.Holds(s.Text)) {
                    next();
                } else if (frame >= fps(s.Seconds)) {
                    errors << s.Where << ": timed out after " << s.Seconds << " s waiting for " << s.Text
                           << "\n";
                    return 2;
                } else {
                    ++frame;
                    frameDue = true;
                }
                break;
            case StepKind::Shot: {
                const Uint64 t0 = SDL_GetPerformanceCounter();
                draw();
                // The renderer queues its commands; the timing counts them drawn.
                SDL_RenderFlush(out.Renderer);
                drawTicks += SDL_GetPerformanceCounter() - t0;
                ++pictures;
                std::string error;
                const auto file = shots / (s.Text + ".png");
                if (!SaveRendererPng(out.Renderer, file, error)) {
                    errors << s.Where << ": cannot write " << file.string() << ": " << error << "\n";
                    return 1;
                }
                next();
                break;
            }
            case StepKind::Dump: {
                // The frame as it stands, so the dump lists the texts the screen shows now.
                draw();
                nlohmann::json state = session.Dump();
                state["texts"] = TextsJson(renderer.DrawnTexts());
                const auto file = shots / (s.Text + ".json");
                std::ofstream dump(file);
                dump << state.dump(2) << "\n";
                if (!dump) {
                    errors << s.Where << ": cannot write " << file.string() << "\n";
                    return 1;
                }
                next();
                break;
            }
            }
        }
        if (!frameDue) {
            if (o.Verbose) {
                const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
                errors << "script done: " << total << " frames, logic "
                       << (total ? static_cast<double>(logicTicks) * ms / static_cast<double>(total) : 0.0)
                       << " ms a frame; " << pictures << " shots drawn, "
                       << (pictures ? static_cast<double>(drawTicks) * ms / static_cast<double>(pictures)
                                    : 0.0)
                       << " ms a picture at " << renderer.OutputSize().X << "x" << renderer.OutputSize().Y
                       << "\n";
            }
            return 0;
        }
        if (!pumpEvents()) {
            errors << o.Script.string() << ": the window was closed before the script ended\n";
            return 1;
        }
        const Uint64 t0 = SDL_GetPerformanceCounter();
        session.StepFrame();
        logicTicks += SDL_GetPerformanceCounter() - t0;
        ++total;
        // A visible window shows the run at about 60 pictures per second of game time.
        if (out.Window && total % 2 == 0) {
            draw();
            SDL_RenderPresent(out.Renderer);
        }
    }
}

} // namespace App
