// crownline-game: the game's window, for a person to play. `--demo` lets the smart auto-player play
// the player's side. `--script FILE.json` plays a scripted run (with `--video dummy` off screen),
// writing its shots and dumps to `--shots DIR`; `--replay FILE` plays a recorded match again.
#include "app/GameApp.h"
#include "app/GameArguments.h"

#include <iostream>

int main(int argc, char** argv) {
    App::GameOptions options;
    if (const auto exit = App::ParseGameArguments(argc, argv, options, std::cout, std::cerr))
        return *exit;
    return App::RunGame(options, std::cout, std::cerr);
}
