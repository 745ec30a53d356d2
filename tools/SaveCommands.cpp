/*
 * Turns save files into JSON and back, and writes the save of a new game. Reading goes from file
 * bytes through the binary serializer to SaveData; the writing paths all end in one helper that
 * serializes the data and replaces the output atomically. Functions print their own error line and
 * hand back a null pointer or an exit code: 2 for unusable input, 1 for a failed write. The
 * subcommands share one set of options, and the default save path is worked out only when an
 * action runs.
 */
#include "tools/SaveCommands.h"

#include "engine/SystemClock.h"
#include "game/meta/AtomicFile.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/meta/SaveLimits.h"
#include "game/meta/SaveSystem.h"
#include "tools/Cli.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace Tools {

namespace fs = std::filesystem;

fs::path DefaultDataDirectory() {
    // An empty variable counts as unset, otherwise the path would come out relative.
    // XDG_DATA_HOME=/x gives /x/crownline.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "crownline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "crownline";
    // The last resort when neither variable helps: a folder under the current one.
    return fs::current_path() / "crownline-data";
}

Game::DateTime LocalNow() {
    return Game::DateTime::FromUnixMicroseconds(Engine::LocalUnixMicroseconds(), Game::DateTimeKind::Local);
}

namespace {

// Leaves `bytes` untouched on failure and prints one line to `err` that tells the cases apart.
bool ReadFile(const fs::path& path, std::string& bytes, std::FILE* err) {
    std::error_code ec;
    // Tested first because a folder also fails the regular-file test and would be reported as
    // missing. With `ec` passed, a failed query counts as false and does not throw.
    if (fs::is_directory(path, ec)) {
        std::fprintf(err, "%s: is a folder, not a file\n", path.string().c_str());
        return false;
    }
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(err, "%s: no such file\n", path.string().c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(err, "%s: cannot be opened\n", path.string().c_str());
        return false;
    }
    // Replaces whatever the string held. Binary mode matters, as a save file is not text; an empty
    // file gives an empty string and still counts as read.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The common end of import, new and WriteSaveFile: 0 when written, 1 after an error line.
int Write(const Game::SaveData& data, const fs::path& output, const std::string& libraryName,
          std::FILE* err) {
    const Game::SaveBinarySerializer serializer(Engine::NullLogger(), libraryName);
    std::error_code ec;
    // A bare file name has no parent to create. The error code is not looked at here: if the
    // folder is still missing, the write below reports it.
    if (output.has_parent_path())
        fs::create_directories(output.parent_path(), ec);
    // The data is serialized in memory first, and an empty string in return means success.
    const std::string error = Game::WriteFileAtomically(output, serializer.Write(data));
    if (!error.empty()) {
        std::fprintf(err, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

std::shared_ptr<Game::SaveData> ReadSaveFile(const fs::path& file, std::FILE* err) {
    std::string bytes;
    if (!ReadFile(file, bytes, err))
        return nullptr;
    const Game::SaveBinarySerializer serializer;
    // The span only views `bytes`, without a copy, so the string must stay alive and unchanged
    // during the read.
    auto r = serializer.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (!r.Data)
        std::fprintf(err, "%s: not a readable save file: %s\n", file.string().c_str(), r.Error.c_str());
    // Null after a failed read, with the line already printed. The move is spelled out because a
    // member of a local is not moved by itself on return.
    return std::move(r.Data);
}

int WriteSaveFile(const Game::SaveData& data, const fs::path& output, std::FILE* err) {
    return Write(data, output, Game::DefaultSaveLibraryName, err);
}

// Prints nothing of its own on a bad file, since ReadSaveFile has already done so.
int RunSaveDump(const fs::path& file, std::FILE* out, std::FILE* err) {
    const auto data = ReadSaveFile(file, err);
    if (!data)
        return 2;
    const std::string text = Game::SaveJSONSerializer::ToText(*data);
    std::fwrite(text.data(), 1, text.size(), out);
    return 0;
}

// The order is read, parse, check limits, write. The output is touched only in the last step, so
// bad JSON never costs the user an existing save.
int RunSaveImport(const fs::path& json, const fs::path& output, const std::string& libraryName,
                  std::FILE* err) {
    std::string text;
    if (!ReadFile(json, text, err))
        return 2;
    std::shared_ptr<Game::SaveData> data;
    // FromText reports malformed input by throwing; the message is put behind the file's name and
    // the result is the usual 2.
    try {
        data = Game::SaveJSONSerializer::FromText(text);
    } catch (const std::exception& e) {
        std::fprintf(err, "%s: %s\n", json.string().c_str(), e.what());
        return 2;
    }
    // The game would refuse to load it: nothing is written.
    if (const auto problem = Game::CheckSaveLimits(*data)) {
        std::fprintf(err, "%s: %s: %s\n", json.string().c_str(), problem->Field.c_str(),
                     problem->Problem.c_str());
        return 2;
    }
    return Write(*data, output, libraryName, err);
}

// The time comes in as a parameter, so this function reads no clock itself.
int RunSaveNew(const fs::path& output, const std::string& libraryName, Game::DateTime now, std::FILE* err) {
    Game::SaveData data(now);
    data.GameVersion = "";
    return Write(data, output, libraryName, err);
}

void RegisterSaveCommands(CliContext& cli) {
    // One object serves all the subcommands, each binding just the fields it needs. The library
    // name starts at the game's own, so leaving the option out writes the usual name.
    struct Options {
        std::string DataDir;
        std::string LibraryName = Game::DefaultSaveLibraryName;
        std::string File, Json, Out;
    };
    auto o = std::make_shared<Options>();
    auto* save = cli.App.add_subcommand("save", "save file tools");
    save->require_subcommand(1);
    save->add_option("--data-dir", o->DataDir,
                     "persistent data folder (default: the per-user application folder)");
    // FILE and OUT default to the save file in the data folder.
    auto saveFile = [o] {
        // Evaluated when an action calls it, after parsing. At registration DataDir would still be
        // empty and --data-dir would have no effect.
        return (o->DataDir.empty() ? DefaultDataDirectory() : fs::path(o->DataDir)) /
               Game::SaveSystem::FileName;
    };

    auto* dump = save->add_subcommand("dump", "print a save file as JSON (the form of a version backup)");
    dump->add_option("FILE", o->File, "save file (default: the one in the data folder)");
    dump->callback([&cli, o, saveFile] {
        // A FILE that is given wins over --data-dir, which only shapes the default path.
        cli.Action = [o, saveFile] {
            return RunSaveDump(o->File.empty() ? saveFile() : fs::path(o->File), stdout, stderr);
        };
    });

    auto* import = save->add_subcommand("import", "write a save file from its JSON form");
    import->add_option("JSON", o->Json, "JSON form of a save")->required();
    import->add_option("OUT", o->Out, "save file to write (default: the one in the data folder)");
    import->add_option("--library-name", o->LibraryName, "library name written for the game's types");
    import->callback([&cli, o, saveFile] {
        cli.Action = [o, saveFile] {
            return RunSaveImport(o->Json, o->Out.empty() ? saveFile() : fs::path(o->Out), o->LibraryName,
                                 stderr);
};
} // namespace Tools
);

auto* fresh = save->add_subcommand("new", "write the save file of a new game");
fresh->add_option("OUT", o->Out, "save file to write (default: the one in the data folder)");
fresh->add_option("--library-name", o->LibraryName, "library name written for the game's types");
fresh->callback([&cli, o, saveFile] {
    // LocalNow() is called inside the action, so the new save carries the time of the run and not
    // that of registration.
    cli.Action = [o, saveFile] {
        return RunSaveNew(o->Out.empty() ? saveFile() : fs::path(o->Out), o->LibraryName, LocalNow(), stderr);
    };
});
}

} // namespace Tools
