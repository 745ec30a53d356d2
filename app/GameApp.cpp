#include "app/GameApp.h"

#include "app/AppInfo.h"
#include "app/Renderer.h"
#include "app/SceneSession.h"
#include "app/SceneView.h"
#include "app/Script.h"
#include "app/SessionHost.h"
#include "app/audio/SdlAudioDevice.h"
#include "app/audio/SdlHaptics.h"
#include "app/platform/Platform.h"
#include "app/platform/SdlUrl.h"
#include "game/match/Replay.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace App {

namespace {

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
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Return";
    case SDLK_BACKSPACE:
        return "Backspace";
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

// The window (or the off-screen surface) around the session: SDL's events become the session's
// touches, keys, focus and quit; the session's frame is drawn through the scene view.
class WindowHost final : public SessionHost {
public:
    WindowHost(Output& out, Renderer& renderer, SceneSession& session, SceneView& view, SdlHaptics* haptics)
        : _out(out), _renderer(renderer), _session(session), _view(view), _haptics(haptics) {}

    bool PumpEvents() override {
        if (_haptics)
            _haptics->Tick();
        auto& touches = _session.Touches();
        touches.SetMapping(Engine::LayoutMapping(_renderer.OutputSize()));
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                _session.OnQuit();
                return false;
            case SDL_APP_WILLENTERBACKGROUND:
                _session.OnFocus(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    _fingers.Clear();
                    _session.OnFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    _session.OnFocus(true);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0) {
                    const std::string key = KeyName(e.key.keysym.sym);
                    if (!key.empty())
                        _session.PressKey(key);
                }
                break;
            case SDL_TEXTINPUT:
                _session.TextInput(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    touches.PressWindow(
                        Engine::TouchScreen::MouseFingerId,
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    touches.MoveWindow(
                        Engine::TouchScreen::MouseFingerId,
                        ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    touches.ReleaseWindow(
                        Engine::TouchScreen::MouseFingerId,
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN: {
                const int id = _fingers.Take(e.tfinger.fingerId);
                if (id >= 0)
                    touches.PressWindow(
                        id, {e.tfinger.x * _renderer.OutputSize().X, e.tfinger.y * _renderer.OutputSize().Y});
                break;
            }
            case SDL_FINGERMOTION: {
                const int id = _fingers.Find(e.tfinger.fingerId);
                if (id >= 0)
                    touches.MoveWindow(
                        id, {e.tfinger.x * _renderer.OutputSize().X, e.tfinger.y * _renderer.OutputSize().Y});
                break;
            }
            case SDL_FINGERUP: {
                const int id = _fingers.Find(e.tfinger.fingerId);
                if (id >= 0) {
                    touches.ReleaseWindow(
                        id, {e.tfinger.x * _renderer.OutputSize().X, e.tfinger.y * _renderer.OutputSize().Y});
                    _fingers.Free(id);
                }
                break;
            }
            default:
                break;
            }
        }
        return true;
    }
    void Draw() override {
        _view.Draw(_renderer);
        // The renderer queues its commands; a picture's timing counts them drawn.
        SDL_RenderFlush(_out.Renderer);
    }
    void Present() override { SDL_RenderPresent(_out.Renderer); }
    bool HasWindow() const override { return _out.Window != nullptr; }
    bool SavePicture(const std::filesystem::path& file, std::string& error) override {
        return SaveRendererPng(_out.Renderer, file, error);
    }
    nlohmann::json DrawnTexts() const override { return TextsJson(_renderer.DrawnTexts()); }
    std::string OutputSizeText() const override {
        std::ostringstream size;
        size << _renderer.OutputSize().X << "x" << _renderer.OutputSize().Y;
        return size.str();
    }

private:
    // A window point in the output's pixels (a high-DPI window has more pixels than points).
    Engine::Vec2 ToPixels(float x, float y) const {
        if (!_out.Window)
            return Engine::Vec2{x, y};
        int ww = 1, wh = 1;
        SDL_GetWindowSize(_out.Window, &ww, &wh);
        const Engine::Vec2 px = _renderer.OutputSize();
        return Engine::Vec2{x * px.X / static_cast<float>(std::max(ww, 1)),
                            y * px.Y / static_cast<float>(std::max(wh, 1))};
    }

    Output& _out;
    Renderer& _renderer;
    SceneSession& _session;
    SceneView& _view;
    SdlHaptics* _haptics;
    FingerSlots _fingers;
};

// Everything of one run from SDL's start to the loop's end, torn down in the reverse order.
struct RunObjects {
    std::optional<Engine::Logger> Log;
    SdlSession Sdl;
    Output Out;
    std::optional<Renderer> Draw;
    std::shared_ptr<SdlAudioDevice> Audio;
    std::shared_ptr<SdlHaptics> Haptics;
    std::optional<SceneSession> Session;
    std::optional<SceneView> View;
    std::optional<WindowHost> Host;
    SessionRun Run;
};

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

int RunGame(const GameOptions& o, std::ostream& errors) {
    return RunGame(o, std::cout, errors);
}

int RunGame(const GameOptions& o, std::ostream& result, std::ostream& errors) {
    std::shared_ptr<const Game::Replay> replay;
    if (!o.Replay.empty()) {
        if (!o.Script.empty()) {
            errors << "--replay: plays a recorded match by itself; it takes no --script\n";
            return 2;
        }
        // A replay of other content would play another match: refused before anything starts.
        auto loaded = Game::LoadReplay(
            o.Replay, Game::ContentFingerprint(o.Content.empty() ? DefaultContentDirectory() : o.Content));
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

    // What the run keeps lives on the heap: in a browser the loop goes on after this call's frame is gone.
    auto kept = std::make_unique<RunObjects>();
    Engine::Logger& log =
        kept->Log.emplace([&errors, verbose = o.Verbose](Engine::LogLevel level, std::string_view line) {
            if (level == Engine::LogLevel::Warning)
                errors << "warning: " << line << "\n";
            else if (level == Engine::LogLevel::Error)
                errors << "error: " << line << "\n";
            else if (verbose)
                errors << line << "\n";
        });
    log.SetDebugEnabled(o.Verbose);

    SdlSession& sdl = kept->Sdl;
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

    Output& out = kept->Out;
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

    Renderer& renderer =
        kept->Draw.emplace(out.Renderer, o.Assets.empty() ? DefaultAssetsDirectory() : o.Assets, log);
    if (!renderer.IsReady()) {
        errors << renderer.Error() << "\n";
        return 1;
    }
    renderer.DrawIntoSurface(out.Surface);
    // Sound for a person at the window; a scripted or off-screen run stays quiet unless SDL's audio
    // driver is named (SDL_AUDIODRIVER=disk writes the mix to a file, "dummy" plays into nothing).
    std::shared_ptr<SdlAudioDevice>& audio = kept->Audio;
    std::shared_ptr<SdlHaptics>& haptics = kept->Haptics;
    if (!scripted || SDL_getenv("SDL_AUDIODRIVER")) {
        audio = std::make_shared<SdlAudioDevice>(
            (o.Assets.empty() ? DefaultAssetsDirectory() : o.Assets) / "sounds", log);
        haptics = std::make_shared<SdlHaptics>(log);
    }
    const auto content = o.Content.empty() ? DefaultContentDirectory() : o.Content;
    SceneSessionSetup setup;
    setup.Content = content;
    setup.DataFolder = o.Data;
    setup.Seed = o.Seed;
    // Straight into the battle the match plays itself unless a script drives the run.
    setup.Autoplay = o.Autoplay < 0 ? !o.Scenes && !scripted : o.Autoplay != 0;
    setup.Playback = replay;
    setup.StartInBattle = !o.Scenes;
    setup.Audio = audio;
    setup.Haptics = haptics;
    // A scripted run opens no mail app on the desktop it runs on.
    if (!scripted)
        setup.OpenURL = [&log](const std::string& url) { return OpenUrlWithSdl(url, log); };
    setup.SaveTransfer = PlatformSaveTransfer();
    // A scripted run keeps its own clock, so the match the menu seeds from the time is the same on
    // every run: it starts --seed seconds after noon, 1 January 2026, and then follows the frames.
    if (scripted)
        setup.FixedClockStart = 1767268800000000 + static_cast<std::int64_t>(o.Seed % 100000000u) * 1000000;
    SceneSession& session = kept->Session.emplace(log, setup);
    if (!session.IsReady()) {
        for (const auto& e : session.Errors())
            errors << e << "\n";
        return 2;
    }
    SceneView& view = kept->View.emplace(session);
    WindowHost& host = kept->Host.emplace(out, renderer, session, view, haptics.get());
    renderer.RecordTexts(scripted);
    AttachPlatform(session, host, renderer, o.Data);
    SessionRun& run = kept->Run;
    run.Scripted = scripted;
    run.Steps = std::move(steps);
    run.Shots = o.Shots.empty() ? std::filesystem::current_path() : o.Shots;
    run.ScriptFile = o.Script;
    run.Verbose = o.Verbose;
    const int code = session.Run(host, run, errors);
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

} // namespace App
