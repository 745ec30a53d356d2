#pragma once
// `crownline save dump|import|new`: the save file seen as its JSON form (the form of the version
// backups), a save file written from that form, and a fresh state. Bad input gives one error line
// naming the file (and the field) and exit code 2, and so does a state the game would refuse to
// load (beyond the saved state's size bounds); an existing output file is only replaced whole.
#include "game/meta/DateTime.h"
#include "game/meta/SaveData.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace Tools {

// The platform's per-user application folder: $XDG_DATA_HOME/crownline, else ~/.local/share/crownline.
std::filesystem::path DefaultDataDirectory();
// The local clock now.
Game::DateTime LocalNow();

// A save file read as the game reads it; null after one error line on `err` naming the file.
std::shared_ptr<Game::SaveData> ReadSaveFile(const std::filesystem::path& file, std::FILE* err);
// Writes atomically with the game's library name; 0, or 1 after an error line.
int WriteSaveFile(const Game::SaveData& data, const std::filesystem::path& output, std::FILE* err);

int RunSaveDump(const std::filesystem::path& file, std::FILE* out, std::FILE* err);
int RunSaveImport(const std::filesystem::path& json, const std::filesystem::path& output,
                  const std::string& libraryName, std::FILE* err);
int RunSaveNew(const std::filesystem::path& output, const std::string& libraryName, Game::DateTime now,
               std::FILE* err);

} // namespace Tools
