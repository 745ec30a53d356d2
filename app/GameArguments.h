#pragma once
// GameArguments: crownline-game's command line read into GameOptions. Kept apart from main so the
// tests read the same options the window gets.
#include "app/GameApp.h"

#include <optional>
#include <ostream>

namespace App {

// Fills `options` from the arguments. Answers an exit code when the run ends here: 0 after --help or
// --version (their text on `out`), 2 with the message on `errors` for arguments it cannot take.
std::optional<int> ParseGameArguments(int argc, const char* const* argv, GameOptions& options,
                                      std::ostream& out, std::ostream& errors);

} // namespace App
