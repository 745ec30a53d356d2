#pragma once
// `crownline play ARGS...`: starts the game window, the `crownline-game` executable that sits beside
// this program, with the arguments exactly as given (an argument vector, no shell in between).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace Tools {

// Where this program lies: the system's record of the running executable, else `argv0` (a path, or
// a name looked up on PATH); empty when neither tells.
std::filesystem::path ThisExecutable(const std::string& argv0);

// The game window's executable in the folder of `self`.
std::filesystem::path GameExecutableBeside(const std::filesystem::path& self);

// Replaces this process with the game window. Returns only when that fails: 1, with the reason.
int RunPlay(const std::filesystem::path& self, const std::vector<std::string>& args, std::ostream& errors);

} // namespace Tools
