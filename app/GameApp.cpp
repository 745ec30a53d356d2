/*
 * Takes the command-line options to an exit code: RunGame checks them, starts SDL, chooses what to
 * draw on, builds the session and hands it the loop. Drawing goes through an SDL renderer on a
 * window or an off-screen surface, or, when the CPU draws, through the window's own surface. In
 * the loop WindowHost turns SDL events into touches, keys and focus for the session, then draws
 * and presents its frame. The long-lived objects sit in one heap-held RunObjects, whose member
 * order sets the teardown. A replay run off screen becomes a short script and is compared with its
 * recording at the end.
 */
#include "app/GameApp.h"

#include "app/AppInfo.h"
#include "app/Renderer.h"
#include "app/SceneSession.h"
#include "app/SceneView.h"
#include "app/Script.h"
#include "app/SessionHost.h"
#include "app/WindowSurface.h"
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
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace App {

namespace {

// SDL and its two libraries for the length of one run.
struct SdlSession {
    // RunGame raises each flag once it is past that library's start call, so a return halfway
    // through the start shuts down only what was reached.
    bool Video = false, Ttf = false, Image = false;
    ~SdlSession() {
        // SDL goes last because SDL_image and SDL_ttf are built on it.
        if (Image)
            IMG_Quit();
        if (Ttf)
            TTF_Quit();
        if (Video)
            SDL_Quit();
    }
};

// Owns the raw SDL handles. Off screen Surface and Renderer are set and Window stays null; in a
// window Surface is null, and Renderer is null too when the window's own surface is drawn on. The
// renderer is destroyed before the surface or window it draws to.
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
    // Gives the lowest free slot, so touch ids are reused: with slots 0 and 1 held and 0 freed,
    // the next finger gets 0. With all four held it returns -1 and the press is dropped; Find then
    // misses that finger too, so its motion and release are dropped with it.
    int Take(SDL_FingerID id) {
        for (int i = 0; i < 4; ++i)
            if (!_used[static_cast<std::size_t>(i)]) {
                _used[static_cast<std::size_t>(i)] = true;
                _ids[static_cast<std::size_t>(i)] = id;
                return i;
            }
        return -1;
    }
    // The used flag has to be tested along with the id, because Free and Clear leave the old id in
    // its place.
    int Find(SDL_FingerID id) const {
        for (int i = 0; i < 4; ++i)
            if (_used[static_cast<std::size_t>(i)] && _ids[static_cast<std::size_t>(i)] == id)
                return i;
        return -1;
    }
    // Takes a slot from 0 to 3 as Find returned it; there is no range check, so callers must rule
    // out -1 first.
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
    // The digit key codes follow each other, so the distance from SDLK_1 gives the character:
    // SDLK_3 is 2 past it and yields "3".
    if (key >= SDLK_1 && key <= SDLK_5)
        return std::string(1, static_cast<char>('1' + (key - SDLK_1)));
    // Keypad keys have a separate run of codes, so they need their own range, but they give the
    // same names as the top row.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_5)
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    return {};
}

// What the screen says: each text drawn with its box [x, y, width, height] in layout units.
nlohmann::json TextsJson(const std::vector<Renderer::DrawnText>& texts) {
    // Widened to double before rounding so the JSON stays short: 12.34 is written as 12.3, where a
    // rounded float would widen to a long tail of digits.
    const auto tenth = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : texts)
        list.push_back(
            {{"text", t.Text},
             {"rect",
              {tenth(t.Box.Min.X), tenth(t.Box.Min.Y), tenth(t.Box.Width()), tenth(t.Box.Height())}}});
    return list;
}

// With CROWNLINE_FRAME_TIMES=N, every N frames drawn on one screen (the shop, the fight, the upgrade
// window...) their draw times and with the presenting, as median and 95th percentile.
class FrameTimes {
public:
    // Without the variable, or with text that is no number, _every stays 0 and measuring is off; a
    // negative count is raised to 0 as well.
    explicit FrameTimes(std::ostream& out) : _out(out) {
        if (const char* every = SDL_getenv("CROWNLINE_FRAME_TIMES"))
            _every = std::max(std::atoi(every), 0);
    }
    bool On() const { return _every > 0; }
    void Drawn(const std::string& screen, double drawSeconds) {
        // A new screen drops the samples collected so far, even an unfinished batch, so a report
        // never mixes two screens.
        if (screen != _screen) {
            _draw.clear();
            _frame.clear();
            _screen = screen;
        }
        _draw.push_back(drawSeconds);
    }
    void Presented(double frameSeconds, const std::string& size) {
        // A presented time counts only when exactly one drawn time is waiting for it. When Draw
        // returned early because the output was not ready, both lists have the same length and
        // this call is ignored, which keeps the pairs aligned.
        if (_draw.size() != _frame.size() + 1)
            return;
        _frame.push_back(frameSeconds);
        if (static_cast<int>(_frame.size()) < _every)
            return;
        _out << "frame times (" << _screen << ", " << _frame.size() << " frames at " << size
             << "): draw median " << Milliseconds(_draw, 0.5) << " ms, p95 " << Milliseconds(_draw, 0.95)
             << " ms; with presenting median " << Milliseconds(_frame, 0.5) << " ms, p95 "
             << Milliseconds(_frame, 0.95) << " ms" << std::endl;
        // Starting again from empty makes each report cover its own N frames instead of a growing
        // total.
        _draw.clear();
        _frame.clear();
    }

private:
    // Takes the list by value because nth_element reorders it. The list must not be empty, as
    // size() - 1 would wrap; Presented calls this only after adding at least one sample.
    static double Milliseconds(std::vector<double> seconds, double at) {
        // Nearest rank: for 100 samples the median is index 50 (49.5 + 0.5) and the 95th
        // percentile index 94 (94.05 + 0.5, cut down).
        const auto k = static_cast<std::size_t>(at * static_cast<double>(seconds.size() - 1) + 0.5);
        std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(k), seconds.end());
        // Seconds to milliseconds with two decimals: 0.01234567 becomes 1234.567, rounds to 1235
        // and returns 12.35.
        return std::round(seconds[k] * 1e5) / 100.0;
    }
    std::ostream& _out;
    int _every = 0;
    std::string _screen;
    std::vector<double> _draw, _frame;
};

// What a frame shows, for its times.
std::string ScreenName(const SceneSession& session) {
    // The order decides the name: a shown upgrade window wins over the phase of the battle, and a
    // battle phase wins over the scene. A battle in none of the listed phases falls through to the
    // scene names and then to "other".
    if (const auto* upgrades = session.UpgradeWindow(); upgrades && upgrades->IsShown())
        return "upgrade window";
    if (session.CurrentBattle()) {
        for (const char* phase : {"Shop", "StartWaveEffects", "Fight", "GameOver"})
            if (session.Holds(std::string("phase:") + phase))
                return phase;
    }
    for (const char* scene : {"menu", "loader"})
        if (session.Holds(std::string("scene:") + scene))
            return scene;
    return "other";
}

// The window (or the off-screen surface) around the session: SDL's events become the session's
// touches, keys, focus and quit; the session's frame is drawn through the scene view.
class WindowHost final : public SessionHost {
public:
    // `renderer` draws the output, or `surface` the window's own surface.
    WindowHost(Output& out, Renderer* renderer, WindowSurface* surface, SceneSession& session,
               SceneView& view, SdlHaptics* haptics, std::ostream& errors)
        : _out(out), _renderer(renderer), _surface(surface), _session(session), _view(view),
          _haptics(haptics), _errors(errors), _times(errors) {}

    // Empties SDL's queue into the session. Returns false at a quit, leaving the later events
    // unread, or when the window's surface cannot be made ready.
    bool PumpEvents() override {
        if (_haptics)
            _haptics->Tick();
        // Has to come before any use of _renderer: on the window's surface the pointer starts out
        // null and Ready fills it in.
        if (!Ready())
            return false;
        auto& touches = _session.Touches();
        // Set again on each call, since the output's size can change between frames and the
        // touches below arrive in output pixels.
        touches.SetMapping(Engine::LayoutMapping(_renderer->OutputSize()));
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
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && _surface) {
                    _surface->SizeChanged();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && _surface) {
                    _surface->ShowAll();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The release of a finger may not reach a window without focus, which would
                    // leave its slot taken. After this a finger still held down is ignored until
                    // it is pressed again.
                    _fingers.Clear();
                    _session.OnFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    _session.OnFocus(true);
                }
                break;
            case SDL_KEYDOWN:
                // Holding a key down makes SDL repeat the event; only the first one counts as a
                // press.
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
                // Mouse events that SDL makes up from a finger carry SDL_TOUCH_MOUSEID. Letting
                // them in would count one finger as two touches.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    touches.PressWindow(
                        Engine::TouchScreen::MouseFingerId,
                        ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Motion matters only as a drag, with the left button held; hovering moves no
                // touch.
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
                // SDL gives finger positions as fractions of the window, so they are scaled by the
                // output size directly and skip ToPixels: x 0.5 on an output 1080 wide is pixel
                // 540.
                const int id = _fingers.Take(e.tfinger.fingerId);
                if (id >= 0)
                    touches.PressWindow(id, {e.tfinger.x * _renderer->OutputSize().X,
                                             e.tfinger.y * _renderer->OutputSize().Y});
                break;
            }
            case SDL_FINGERMOTION: {
                const int id = _fingers.Find(e.tfinger.fingerId);
                if (id >= 0)
                    touches.MoveWindow(id, {e.tfinger.x * _renderer->OutputSize().X,
                                            e.tfinger.y * _renderer->OutputSize().Y});
                break;
            }
            case SDL_FINGERUP: {
                const int id = _fingers.Find(e.tfinger.fingerId);
                if (id >= 0) {
                    // Released before the slot is freed, so the touch id has ended by the time
                    // another finger can take it.
                    touches.ReleaseWindow(id, {e.tfinger.x * _renderer->OutputSize().X,
                                               e.tfinger.y * _renderer->OutputSize().Y});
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
        if (!Ready())
            return;
        // Taken after Ready, so the time spent building a renderer again after a resize is not
        // counted as drawing.
        const auto start = std::chrono::steady_clock::now();
        _view.Draw(*_renderer);
        // The renderer queues its commands; a picture's timing counts them drawn.
        SDL_RenderFlush(Sdl());
        if (_times.On()) {
            // Kept for Present, which measures the whole frame from this same moment.
            _drawStart = start;
            _times.Drawn(ScreenName(_session), Seconds(start));
        }
    }
    // Finishes the frame that Draw made. On the window's surface only the changed rectangles are
    // sent to the screen, and a frame that changed nothing sends none.
    void Present() override {
        if (_surface) {
            const std::vector<SDL_Rect> changed = _surface->ChangedRects();
            if (!changed.empty())
                SDL_UpdateWindowSurfaceRects(_out.Window, changed.data(), static_cast<int>(changed.size()));
        } else
            SDL_RenderPresent(_out.Renderer);
        if (_times.On())
            _times.Presented(Seconds(_drawStart), OutputSizeText());
    }
    bool HasWindow() const override { return _out.Window != nullptr; }
    bool SavePicture(const std::filesystem::path& file, std::string& error) override {
        return SaveRendererPng(Sdl(), file, error);
    }
    nlohmann::json DrawnTexts() const override { return TextsJson(_renderer->DrawnTexts()); }
    std::string OutputSizeText() const override {
        std::ostringstream size;
        size << _renderer->OutputSize().X << "x" << _renderer->OutputSize().Y;
        return size.str();
    }

private:
    SDL_Renderer* Sdl() const { return _surface ? _surface->Sdl() : _out.Renderer; }
    // On the window's surface: on the current one (the last size change replaced it).
    bool Ready() {
        // An SDL renderer on the window or off screen stays the same for the whole run, so there
        // is nothing to renew.
        if (!_surface)
            return true;
        std::string error;
        if (!_surface->Refresh(error)) {
            // PumpEvents and Draw both come through here each frame, so the message is printed the
            // first time only.
            if (!_failed)
                _errors << error << "\n";
            _failed = true;
            return false;
        }
        // Fetched again after each Refresh, because a refresh may have built a new Renderer and
        // the old pointer would dangle.
        _renderer = &_surface->Get();
        return true;
    }
    static double Seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    // A window point in the output's pixels (a high-DPI window has more pixels than points).
    Engine::Vec2 ToPixels(float x, float y) const {
        // Off screen there is no window to scale from, so points and pixels are the same.
        if (!_out.Window)
            return Engine::Vec2{x, y};
        int ww = 1, wh = 1;
        SDL_GetWindowSize(_out.Window, &ww, &wh);
        const Engine::Vec2 px = _renderer->OutputSize();
        // In a window 540 points wide with an output of 1080 pixels, x 100 becomes 200. The lower
        // bound of 1 keeps a window reported as zero wide or high from dividing by zero.
        return Engine::Vec2{x * px.X / static_cast<float>(std::max(ww, 1)),
                            y * px.Y / static_cast<float>(std::max(wh, 1))};
    }

    Output& _out;
    // Not owned. Null at first when _surface is set, and pointed at the surface's current Renderer
    // by Ready.
    Renderer* _renderer;
    WindowSurface* _surface;
    SceneSession& _session;
    SceneView& _view;
    SdlHaptics* _haptics;
    std::ostream& _errors;
    bool _failed = false;
    FingerSlots _fingers;
    FrameTimes _times;
    std::chrono::steady_clock::time_point _drawStart;
};

// Everything of one run from SDL's start to the loop's end, torn down in the reverse order.
struct RunObjects {
    // The order of the members matters, as they are destroyed from the last to the first: the host
    // and view go before the session they refer to, the renderers before the SDL handles in Out,
    // those before SDL itself, and the log last because the others write to it.
    std::optional<Engine::Logger> Log;
    SdlSession Sdl;
    Output Out;
    // The game's drawing: on the output's renderer, or through the window's own surface.
    std::unique_ptr<Renderer> Draw;
    std::unique_ptr<WindowSurface> Surface;
    std::shared_ptr<SdlAudioDevice> Audio;
    std::shared_ptr<SdlHaptics> Haptics;
    std::optional<SceneSession> Session;
    std::optional<SceneView> View;
    std::optional<WindowHost> Host;
    SessionRun Run;
};

} // namespace

// Fits a window into 90% of the usable screen. A landscape screen gets up to 16:9: 1920x1080 gives
// 1728x972. Otherwise the window is 9:16 and shrinks to the width if needed: 800x1600 starts at
// 810x1440, wider than the 720 allowed, and becomes 720x1280.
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
    // The minimum is applied last and to each side alone, so on a very small screen the result can
    // exceed the usable area or leave the ratio.
    return {std::max(MinimumWindowSize.Width, static_cast<int>(std::lround(width))),
            std::max(MinimumWindowSize.Height, static_cast<int>(std::lround(height)))};
}

// Reads the renderer's pixels back into a temporary surface and writes that as a PNG. The surface
// has the same pixel format as the read, so rows are copied as they are. On failure error holds
// SDL's message; the surface is freed either way.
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

// Returns 2 for options, scripts, replays or content it refuses, 1 when SDL or the drawing cannot
// start, and otherwise the session's own code or PlaybackDiffersExitCode. The options are checked
// before SDL starts, so a refused run opens no window.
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
        // A replay plays its own input, so its script only waits for the end. A recording of 36000
        // frames at 120 a second is 300 seconds, and with the 120 added the wait is allowed 420.
        ScriptStep until;
        until.Kind = StepKind::Until;
        until.Text = "replay:done";
        // The recorded frames, and time for the loader and the load screens before them.
        until.Seconds = static_cast<float>(replay->Frames) / 120.0f + 120.0f;
        until.Where = o.Replay.string();
        steps.push_back(until);
        // The closing dump is added only when a folder for the pictures was named.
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
    if (!o.RendererKind.empty() && o.RendererKind != "auto" && o.RendererKind != "software") {
        errors << "--renderer: expected \"auto\" or \"software\", got \"" << o.RendererKind << "\"\n";
        return 2;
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
    // A side of 0 passes on purpose: it means not given, and is worked out further down.
    if (o.Width < 0 || o.Height < 0 || o.Width > 8192 || o.Height > 8192) {
        errors << "--size: expected a width and height between 1 and 8192\n";
        return 2;
    }

    // What the run keeps lives on the heap: in a browser the loop goes on after this call's frame is gone.
    auto kept = std::make_unique<RunObjects>();
    // The callback keeps a reference to errors, so that stream must outlive the run. Warnings and
    // errors are printed in any case, other lines only with Verbose.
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
    // Must be set before SDL_Init, which chooses the video driver.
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
    // Drawn by the CPU, the window is drawn into its own surface, where the Renderer draws straight
    // into the pixels.
    bool onWindowSurface = false;
    int width = o.Width, height = o.Height;
    if (offscreen) {
        if (width == 0 && height == 0) {
            width = 540;
            height = 960;
        }
        // A single given side gets the other at 9:16: height 1280 gives width 720, and width 720
        // gives height 1280. Whole-number division can reach 0, as a height of 1 does, which is
        // why the surface below is at least 1 by 1.
        width = width ? width : height * 9 / 16;
        height = height ? height : width * 16 / 9;
        out.Surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
        if (out.Surface)
            out.Renderer = SDL_CreateSoftwareRenderer(out.Surface);
    } else {
        if (width == 0 && height == 0) {
            // The values stand in if SDL cannot tell the usable bounds; they lead to a window of
            // 972x1728.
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
            if (o.RendererKind != "software")
                out.Renderer =
                    SDL_CreateRenderer(out.Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            SDL_RendererInfo info{};
            // SDL_RENDER_DRIVER may name the software one.
            if (out.Renderer && SDL_GetRendererInfo(out.Renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
                // The renderer has to go before the window's surface is used, since SDL does not
                // allow both on one window.
                SDL_DestroyRenderer(out.Renderer);
                out.Renderer = nullptr;
            }
            // True when software drawing was asked for, when no accelerated renderer could be
            // made, or when SDL gave a software one.
            onWindowSurface = !out.Renderer;
        }
    }
    const auto assets = o.Assets.empty() ? DefaultAssetsDirectory() : o.Assets;
    // Kept by the window surface, which builds again after a resize: nothing of this call's stack.
    const auto buildRenderer = [assets, &log, scripted](SDL_Renderer* sdlRenderer, std::string& error) {
        auto built = std::make_unique<Renderer>(sdlRenderer, assets, log);
        built->RecordTexts(scripted);
        if (!built->IsReady()) {
            // Copied out first, because the reset destroys the Renderer that holds the message.
            // The caller sees a null result as the failure.
            error = built->Error();
            built.reset();
        }
        return built;
    };
    std::unique_ptr<Renderer>& renderer = kept->Draw;
    std::unique_ptr<WindowSurface>& windowSurface = kept->Surface;
    std::string error;
    if (onWindowSurface) {
        // The surface is asked for through a call and not stored, because SDL replaces it when the
        // window changes size. The captured out is the one inside RunObjects, so it lasts as long
        // as the window surface does.
        windowSurface = std::make_unique<WindowSurface>([&out] { return SDL_GetWindowSurface(out.Window); },
                                                        buildRenderer);
        // The first refresh happens here so that a failure ends the run before the session is
        // built, and so that Get has a Renderer to give to AttachPlatform.
        if (!windowSurface->Refresh(error)) {
            errors << error << "\n";
            return 1;
        }
    } else {
        // A window or off-screen surface that could not be created ends up here as well, as no
        // renderer was made for it.
        if (!out.Renderer) {
            errors << "cannot open a renderer: " << SDL_GetError() << "\n";
            return 1;
        }
        renderer = buildRenderer(out.Renderer, error);
        if (!renderer) {
            errors << error << "\n";
            return 1;
        }
        renderer->DrawIntoSurface(out.Surface);
    }
    // Sound for a person at the window; a scripted or off-screen run stays quiet unless SDL's audio
    // driver is named (SDL_AUDIODRIVER=disk writes the mix to a file, "dummy" plays into nothing).
    std::shared_ptr<SdlAudioDevice>& audio = kept->Audio;
    std::shared_ptr<SdlHaptics>& haptics = kept->Haptics;
    // When this is skipped both pointers stay null; the host tests its haptics pointer before each
    // tick.
    if (!scripted || SDL_getenv("SDL_AUDIODRIVER")) {
        audio = std::make_shared<SdlAudioDevice>(assets / "sounds", log);
        haptics = std::make_shared<SdlHaptics>(log);
    }
    // The same choice as for the replay's fingerprint above, so the recording is checked against
    // the content the session loads. The two must change together.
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
    // Exactly one of the two drawing pointers is set here. The host owns none of what it is given;
    // it all stays in RunObjects, declared ahead of the host and so destroyed after it.
    WindowHost& host =
        kept->Host.emplace(out, renderer.get(), windowSurface.get(), session, view, haptics.get(), errors);
    AttachPlatform(session, host, renderer ? *renderer : windowSurface->Get(), o.Data);
    SessionRun& run = kept->Run;
    run.Scripted = scripted;
    // Empty for a person's game and for a replay in a window.
    run.Steps = std::move(steps);
    run.Shots = o.Shots.empty() ? std::filesystem::current_path() : o.Shots;
    run.ScriptFile = o.Script;
    run.Verbose = o.Verbose;
    const int code = session.Run(host, run, errors);
    // Called whatever code the loop ended with, and before the playback's result is read.
    session.Finish();
    // Only a scripted replay that ended normally is compared with its recording; a replay watched
    // in a window just returns the loop's code.
    if (!replay || code != 0 || !scripted)
        return code;
    // Written before the comparison, so the result line appears for a playback that differs too,
    // on its own stream apart from the errors.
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
