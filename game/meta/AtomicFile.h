#pragma once
// Whole-file writes that never leave a half-written file: the bytes go to a temporary file in the
// same folder, are flushed to the disk, and the temporary file is renamed over the target.
#include <filesystem>
#include <string>
#include <string_view>

namespace Game {

// Answers an empty text on success, else what went wrong. The target is untouched on failure.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// The temporary name used for a target, so that a leftover one can be recognised.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

} // namespace Game
