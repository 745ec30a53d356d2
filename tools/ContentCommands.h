#pragma once
// The content command group, exposed for tests: check a folder and write the summary or the errors.
#include "game/config/GameConfig.h"
#include "game/match/MatchContent.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace Tools {

// One line: what a loaded config holds.
std::string ContentSummary(const Game::GameConfig& config);
// The same for the whole bundle a match reads (board, upgrades, bot, camera too).
std::string ContentSummary(const Game::MatchContent& content);
// The repository's content folder.
std::filesystem::path DefaultContentDirectory();
// 0 with the summary on `out`, or 2 with every error line on `err`.
int RunContentCheck(const std::filesystem::path& directory, std::FILE* out, std::FILE* err);

} // namespace Tools
