#pragma once
// GameApp: the front end's entry. It opens SDL (a resizable high-DPI window sized to the display, or
// with the dummy video driver a software renderer drawing into an off-screen surface) and builds the
// one session, which runs the loop in it: SDL events to touches, keys, focus and quit; logic in fixed
// frames of 1/120 s (from the wall clock, or exactly one per frame in a scripted run); drawing the
// portrait layout centred in the output with the world (and a wide window's side panels) out to its
// edges. A scripted run plays its steps, writes its shots (PNG) and dumps (JSON), exits 0 when done
// and 2 with a message on a timeout or a malformed script. A replay plays the recorded match again
// (off screen in fixed frames, printing its result line); one that ends otherwise than its recording
// exits with PlaybackDiffersExitCode.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace App {

struct GameOptions {
    std::filesystem::path Script;  // empty: play interactively
    std::filesystem::path Shots;   // where shots and dumps go (default: the current folder)
    std::filesystem::path Content; // default: the repository's content/
    std::filesystem::path Assets;  // default: the repository's assets/
    std::filesystem::path Data;    // default: the per-user data folder
    std::string Video;             // "dummy": off screen
    // "software": the window is drawn by the CPU into its own surface; empty or "auto": by the GPU
    // when there is one (the CPU as well without).
    std::string RendererKind;
    int Width = 0, Height = 0; // window or surface size; 0: chosen
    std::uint64_t Seed = 1;
    // The player's side plays itself (demonstration mode, `--demo`). Through the menu the default is
    // off (a person plays); straight into the battle it is on unless a script drives the run.
    int Autoplay = -1;
    // A replay to play back (through the scenes); empty: none.
    std::filesystem::path Replay;
    bool Verbose = false;
    // Through the loader, the menu and the battle scene; false: from the loader straight into the
    // battle scene.
    bool Scenes = true;
};

struct WindowSize {
    int Width = 0, Height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
// Smaller than this the cards' texts cannot be read.
inline constexpr WindowSize MinimumWindowSize{360, 640};
// The window's first size on a display whose usable area is usableWidth x usableHeight pixels: 90%
// of its height; on a landscape display wide enough for the side panels beside the portrait board
// (at most 90% of its width), on a portrait one the board's own proportion. Never below the minimum.
WindowSize ChooseWindowSize(int usableWidth, int usableHeight);

// The exit code of a playback that ran but ended otherwise than its recording (0 success, 1 an
// internal failure, 2 bad input).
inline constexpr int PlaybackDiffersExitCode = 3;

// Runs the game; messages go to `errors`, a replay's result line to `out`. Answers the process's
// exit code.
int RunGame(const GameOptions& options, std::ostream& out, std::ostream& errors);
int RunGame(const GameOptions& options, std::ostream& errors);

// One frame's pixels saved as a PNG; false with SDL's message on failure.
bool SaveRendererPng(void* sdlRenderer, const std::filesystem::path& file, std::string& error);

} // namespace App
