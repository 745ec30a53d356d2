/*
 * Declares the command line with CLI11, parses it and turns the result into GameOptions; an empty
 * return value means the run goes on. Video, RendererKind, Seed and Verbose are bound straight to
 * the caller's struct. The paths, the size and the other switches land in locals and are copied
 * only once parsing and the size check have passed, so an early return leaves those fields as the
 * caller set them.
 */
#include "app/GameArguments.h"

#include "app/AppInfo.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace App {

std::optional<int> ParseGameArguments(int argc, const char* const* argv, GameOptions& options,
                                      std::ostream& out, std::ostream& errors) {
    CLI::App cli{ProductLine() + " - the game window"};
    cli.set_version_flag("--version", ProductLine());
    std::string script, shots, content, assets, data, replay;
    std::vector<int> size;
    bool autoplay = false, noAutoplay = false, noScenes = false;
    cli.add_option("--script", script, "play a scripted run from this JSON file");
    cli.add_option("--shots", shots, "folder for the script's shots (PNG) and dumps (JSON)");
    cli.add_option("--video", options.Video, "\"dummy\": draw off screen (no display needed)")
        ->check(CLI::IsMember({"dummy"}));
    cli.add_option("--renderer", options.RendererKind,
                   "\"software\": draw the window with the CPU; \"auto\" (default): with the GPU when "
                   "there is one")
        ->check(CLI::IsMember({"auto", "software"}));
    cli.add_option("--size", size, "window or picture size in pixels: WIDTH HEIGHT")->expected(2);
    cli.add_option("--content", content, "content folder (default: the repository's content/)");
    cli.add_option("--assets", assets, "assets folder (default: the repository's assets/)");
    cli.add_option("--data-dir,--data", data,
                   "persistent data folder of the save (default: the per-user one)");
    cli.add_option("--seed", options.Seed, "random seed of the battle");
    cli.add_flag("--demo,--autoplay", autoplay,
                 "demonstration: the smart auto-player plays the player's side");
    cli.add_flag("--no-autoplay", noAutoplay, "wait for the fight button");
    cli.add_option("--replay", replay,
                   "play a recorded match again (the data folder keeps the last one as last_replay.json)");
    cli.add_flag("--no-scenes", noScenes,
                 "from the loader straight into the battle scene, past the main menu");
    cli.add_flag("--verbose", options.Verbose, "log everything, the debug channel included");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 raises --help and --version as exceptions too: exit prints their text to out and
        // gives 0. Its various nonzero codes for real errors are folded into 2.
        const int code = cli.exit(e, out, errors);
        return code == 0 ? 0 : 2;
    }
    // Empty without --size, so Width and Height keep the caller's values; "--size 720 0" ends the
    // run with 2.
    if (size.size() == 2) {
        if (size[0] <= 0 || size[1] <= 0) {
            errors << "--size: expected a width and height above 0\n";
            return 2;
        }
        options.Width = size[0];
        options.Height = size[1];
    }
    // Copied even when the option was absent: its empty string then replaces any path the caller
    // had set.
    options.Script = script;
    options.Shots = shots;
    options.Content = content;
    options.Assets = assets;
    options.Data = data;
    options.Replay = replay;
    // --demo wins when both flags are given; with neither, -1 leaves the choice open.
    options.Autoplay = autoplay ? 1 : noAutoplay ? 0 : -1;
    options.Scenes = !noScenes;
    return std::nullopt;
}

} // namespace App
