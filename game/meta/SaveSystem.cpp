#include "game/meta/SaveSystem.h"

#include "game/meta/SaveLimits.h"

#include <algorithm>
#include <span>
#include <thread>

namespace Game {

namespace fs = std::filesystem;

SaveSystem::SaveSystem(const Engine::Logger& log, SaveSystemSettings settings)
    : _log(log), _settings(std::move(settings)), _saveSerializer(log, _settings.LibraryName),
      _storage(_settings.Storage ? _settings.Storage : std::make_shared<const SaveStorage>()) {
    if (!_settings.Now)
        _settings.Now = [] { return DateTime{}; };
    LoadData();
}

std::shared_ptr<::Game::SaveData> SaveSystem::NewState() const {
    auto data = std::make_shared<::Game::SaveData>(_settings.Now());
    data->GameVersion = "";
    return data;
}

bool SaveSystem::WriteBytes(const fs::path& path, const std::string& bytes) const {
    const std::string error = _storage->Write(path, bytes);
    if (!error.empty()) {
        _log.Error("Save failed: " + error);
        return false;
    }
    return true;
}

void SaveSystem::SetNotice(std::string notice) {
    if (notice == _notice)
        return;
    _notice = std::move(notice);
    OnNoticeChanged.Raise(_notice);
}

bool SaveSystem::WriteSaveFile() {
    // A state the reader would refuse must not replace a file it can read.
    if (const auto problem = CheckSaveLimits(*_data)) {
        _log.Error("Save failed: SaveData." + problem->Field + ": " + problem->Problem);
        SetNotice(WriteFailedNotice);
        return false;
    }
    if (!WriteBytes(_savePath, _saveSerializer.Write(*_data))) {
        SetNotice(WriteFailedNotice);
        return false;
    }
    _file = FileState::Ours;
    if (_notice == WriteFailedNotice)
        SetNotice({});
    return true;
}

FileReadResult SaveSystem::ReadSaveFile() const {
    // Running out of descriptors or a busy disk passes; a few tries tell it from a lasting fault.
    FileReadResult r;
    for (int attempt = 1;; ++attempt) {
        r = _storage->Read(_savePath);
        if (r.State != FileReadResult::Status::Failed || attempt >= std::max(1, _settings.ReadAttempts))
            return r;
        _log.Warning("Save file read failed (attempt " + std::to_string(attempt) + "): " + r.Error);
        if (_settings.RetryDelay.count() > 0)
            std::this_thread::sleep_for(_settings.RetryDelay);
    }
}

std::string SaveSystem::MoveAside(const fs::path& path) const {
    // The bytes are the link's target's: that file goes aside, the link stays for the fresh state.
    const fs::path file = ResolveLinks(path);
    // A time stamp from the clock keeps older unreadable files; a counter separates two in one second.
    const DateTime now = _settings.Now();
    std::string stamp = now.ToIso8601().substr(0, 19);
    for (char& c : stamp)
        if (c == ':')
            c = '-';
    fs::path aside = file;
    aside += ".unreadable-" + stamp;
    std::error_code ec;
    for (int i = 1; fs::exists(fs::symlink_status(aside, ec)) && i < 1000; ++i) {
        aside = file;
        aside += ".unreadable-" + stamp + "-" + std::to_string(i);
    }
    fs::rename(file, aside, ec);
    if (ec)
        return "Unreadable save file " + file.string() + " could not be moved aside (" + ec.message() + ")";
    _log.Warning("Unreadable save file was moved to " + aside.string());
    return {};
}

void SaveSystem::KeepFile(const std::string& why) {
    _file = FileState::Kept;
    _log.Error(why + "; it is kept as it is, this run plays on a fresh state and saves nothing");
    SetNotice(UnreadableNotice);
}

void SaveSystem::LoadData() {
    _savePath = _settings.PathToFiles / FileName;
    if (_settings.VerboseLogging)
        _log.Info("save path: " + _savePath.string());
    std::error_code ec;
    fs::create_directories(_settings.PathToFiles, ec);
    // A temporary file left by an interrupted save is only a partial copy.
    RemoveLeftoverTemporaries(_savePath);

    _data.reset();
    _file = FileState::Unwritten;
    SetNotice({});
    const FileReadResult file = ReadSaveFile();
    if (file.State == FileReadResult::Status::Missing) {
        if (_settings.VerboseLogging)
            _log.Info("New save was created! No save file was found.");
        _data = NewState();
        WriteSaveFile();
        return;
    }
    if (_settings.VerboseLogging)
        _log.Info("Found save file -> read data.");
    if (file.State == FileReadResult::Status::Failed) {
        // Nothing says the file is damaged: it stays as it is, and so does the player's progress.
        _data = NewState();
        KeepFile("Save file could not be read after " + std::to_string(std::max(1, _settings.ReadAttempts)) +
                 " attempts (" + file.Error + ")");
        return;
    }
    SaveReadResult read =
        _saveSerializer.Read(std::as_bytes(std::span(file.Bytes.data(), file.Bytes.size())));
    if (read.Data) {
        _data = std::move(read.Data);
        _file = FileState::Ours;
        return;
    }
    _log.Error("SaveBinarySerializer: " + read.Error);
    _data = NewState();
    // Keep the malformed file for recovery, then start over with a fresh state on disk; a file that
    // cannot be moved is kept where it is instead of being written over.
    if (const std::string error = MoveAside(_savePath); !error.empty()) {
        KeepFile(error);
        return;
    }
    WriteSaveFile();
}

bool SaveSystem::SaveData() {
    if (_savePath.empty()) {
        _log.Error("Missing current Save path!");
        return false;
    }
    if (_file == FileState::Kept) {
        _log.Error("Save skipped: " + _savePath.string() +
                   " could not be read at start and is kept as it is");
        return false;
    }
    if (_file == FileState::Ours) {
        // Gone after this run had it: deleted, and it stays deleted until the next start.
        std::error_code ec;
        if (fs::symlink_status(_savePath, ec).type() == fs::file_type::not_found) {
            _log.Error("Missing current Save path!");
            return false;
        }
    }
    OnDataSave.Raise(*_data);
    return WriteSaveFile();
}

void SaveSystem::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        return;
    if (_settings.VerboseLogging)
        _log.Info("data was saved");
    SaveData();
}

void SaveSystem::ClearFileContent(const fs::path& pathToFile) const {
    std::error_code ec;
    if (fs::exists(pathToFile, ec))
        fs::resize_file(pathToFile, 0, ec);
}

void SaveSystem::DeleteSaveFile(const fs::path& filePath) const {
    const fs::path path = _settings.PathToFiles / filePath;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        _log.Error("There is no save file to delete");
        return;
    }
    fs::remove(path, ec);
    _log.Warning("Save file was successfuly deleted");
}

} // namespace Game
