#pragma once
// `crownline replay FILE`: plays a recorded match headless and prints its result line; exits 2 for a
// file it cannot play (malformed, of another format, of other content) and ReplayDiffersExitCode when
// the playback ends otherwise than its recording, naming the first JSON path that differs.
#include <filesystem>
#include <ostream>

namespace Tools {

// As the game window's playback answers.
inline constexpr int ReplayDiffersExitCode = 3;

int RunReplayCommand(const std::filesystem::path& file, const std::filesystem::path& content,
                     std::ostream& out, std::ostream& errors);

} // namespace Tools
