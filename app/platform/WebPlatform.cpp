#ifdef __EMSCRIPTEN__
// The browser: the loop on the animation frame, paused while the tab is hidden; the data folder (an
// IndexedDB file system the page mounts and loads before the game starts) written back to IndexedDB
// after each change and on leaving the page; the page's calls into the session.
#include "app/Renderer.h"
#include "app/SceneSession.h"
#include "app/SessionHost.h"
#include "app/platform/Platform.h"
#include "engine/ui/LayoutMapping.h"

#include <chrono>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sstream>
#include <string>

namespace App {

namespace {

struct WebRun {
    std::function<bool()> Frame;
    std::function<int()> Code;
    bool Scripted = false;
    SceneSession* Session = nullptr;
    SessionHost* Host = nullptr;
    Renderer* Draw = nullptr;
    std::filesystem::path Data;
    std::string Stamp; // the data folder's files, sizes and times at the last sync
    long Ticks = 0;
    bool Ended = false;
    std::string Answer; // the last text handed to the page
    // The time the game spent in its last animation frames (logic and drawing), for the page.
    double TickSeconds = 0.0;
    long TimedTicks = 0;
};

WebRun& Run() {
    static WebRun run;
    return run;
}

// Names, sizes and change times of the data folder's files: a change means something was written.
std::string FolderStamp(const std::filesystem::path& folder) {
    std::ostringstream stamp;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e))
            continue;
        stamp << it->path().string() << ' ' << it->file_size(e) << ' '
              << static_cast<long long>(it->last_write_time(e).time_since_epoch().count()) << '\n';
    }
    return stamp.str();
}

// Writes the data folder back to IndexedDB when a file in it changed since the last time.
void SyncData() {
    WebRun& r = Run();
    if (r.Data.empty())
        return;
    std::string stamp = FolderStamp(r.Data);
    if (stamp == r.Stamp)
        return;
    r.Stamp = std::move(stamp);
    EM_ASM({
        if (Module.crownlineSync)
            Module.crownlineSync();
    });
}

void EndRun() {
    WebRun& r = Run();
    r.Ended = true;
    emscripten_cancel_main_loop();
    SyncData();
    EM_ASM(
        {
            if (Module.crownlineEnded)
                Module.crownlineEnded($0);
        },
        r.Code ? r.Code() : 0);
}

void Tick() {
    WebRun& r = Run();
    if (r.Ended)
        return;
    const auto begin = std::chrono::steady_clock::now();
    if (r.Scripted) {
        // A script runs as fast as the page allows, drawing now and then.
        const auto start = std::chrono::steady_clock::now();
        do {
            if (!r.Frame())
                return EndRun();
        } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(12));
    } else if (!r.Frame()) {
        return EndRun();
    }
    r.TickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++r.TimedTicks;
    // About twice a second.
    if (++r.Ticks % 30 == 0)
        SyncData();
}

// Leaving the tab is the focus loss: the save is written and synced at once, and the loop sleeps.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    WebRun& r = Run();
    if (!r.Session || r.Ended)
        return EM_FALSE;
    if (e->hidden) {
        r.Session->OnFocus(false);
        SyncData();
        emscripten_pause_main_loop();
    } else {
        r.Session->OnFocus(true);
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

} // namespace

Game::UI::SaveFileTransfer PlatformSaveTransfer() {
    Game::UI::SaveFileTransfer transfer;
    transfer.Export = [] {
        SyncData();
        EM_ASM({ window.crownline.exportSave(); });
    };
    transfer.Import = [] { EM_ASM({ window.crownline.importSave(); }); };
    return transfer;
}

void RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>& code, bool scripted) {
    WebRun& r = Run();
    r.Frame = frame;
    r.Code = code;
    r.Scripted = scripted;
    // The stack of the caller stays alive: the loop's state lives on it.
    emscripten_set_main_loop(Tick, 0, 1);
}

void AttachPlatform(SceneSession& session, SessionHost& host, Renderer& renderer,
                    const std::filesystem::path& dataFolder) {
    WebRun& r = Run();
    r.Session = &session;
    r.Host = &host;
    r.Draw = &renderer;
    r.Data = dataFolder;
    r.Stamp = FolderStamp(dataFolder);
    // The page asks what the screen shows.
    renderer.RecordTexts(true);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    EM_ASM({
        if (Module.crownlineStarted)
            Module.crownlineStarted();
    });
}

} // namespace App

// Calls from the page.
extern "C" {

// The page is being left (pagehide): the focus-loss save, synced.
EMSCRIPTEN_KEEPALIVE void crownline_page_hidden() {
    App::WebRun& r = App::Run();
    if (r.Session && !r.Ended)
        r.Session->OnFocus(false);
    App::SyncData();
}

// A save file is being taken in: the running game stops and writes nothing more over it.
EMSCRIPTEN_KEEPALIVE void crownline_halt() {
    App::WebRun& r = App::Run();
    r.Ended = true;
    emscripten_cancel_main_loop();
}

// The screen's safe-area insets in CSS pixels.
EMSCRIPTEN_KEEPALIVE void crownline_set_insets(float left, float right, float top, float bottom) {
    App::WebRun& r = App::Run();
    if (!r.Session || !r.Draw)
        return;
    const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
    const Engine::LayoutMapping mapping(r.Draw->OutputSize());
    r.Session->SetSafeAreaInsets(
        mapping.InsetsToLayout({left * ratio, right * ratio, top * ratio, bottom * ratio}));
}

// The session's state and the texts of the last frame with their boxes in layout units, as JSON; the
// output's size in pixels with it, so the page can find a text on its canvas.
EMSCRIPTEN_KEEPALIVE const char* crownline_screen() {
    App::WebRun& r = App::Run();
    if (!r.Session || !r.Host)
        return "{}";
    nlohmann::json screen;
    screen["state"] = r.Session->Dump();
    screen["texts"] = r.Host->DrawnTexts();
    screen["output"] = r.Host->OutputSizeText();
    // The mean time of the game's animation frames since the last question.
    screen["frameMs"] = r.TimedTicks ? r.TickSeconds * 1000.0 / static_cast<double>(r.TimedTicks) : 0.0;
    screen["frames"] = r.TimedTicks;
    r.TickSeconds = 0.0;
    r.TimedTicks = 0;
    r.Answer = screen.dump();
    return r.Answer.c_str();
}
}
#endif
