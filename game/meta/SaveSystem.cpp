#include "game/meta/SaveSystem.h"

#include "game/meta/AtomicFile.h"

#include <cstdio>

namespace Game {

namespace fs = std::filesystem;

SaveSystem::SaveSystem(const Engine::Logger& log, SaveSystemSettings settings)
    : _log(log), _settings(std::move(settings)), _saveSerializer(log, _settings.LibraryName) {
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
    const std::string error = WriteFileAtomically(path, bytes);
    if (!error.empty()) {
        _log.Error("Save failed: " + error);
        return false;
    }
    return true;
}

void SaveSystem::MoveAside(const fs::path& path) const {
    // A time stamp from the clock keeps older unreadable files; a counter separates two in one second.
    const DateTime now = _settings.Now();
    std::string stamp = now.ToIso8601().substr(0, 19);
    for (char& c : stamp)
        if (c == ':')
            c = '-';
    fs::path aside = path;
    aside += ".unreadable-" + stamp;
    std::error_code ec;
    for (int i = 1; fs::exists(aside, ec) && i < 1000; ++i) {
        aside = path;
        aside += ".unreadable-" + stamp + "-" + std::to_string(i);
    }
    fs::rename(path, aside, ec);
    if (ec)
        _log.Error("Unreadable save file " + path.string() + " could not be moved aside: " + ec.message());
    else
        _log.Warning("Unreadable save file was moved to " + aside.string());
}

void SaveSystem::LoadData() {
    _savePath = _settings.PathToFiles / FileName;
    if (_settings.VerboseLogging)
        _log.Info("save path: " + _savePath.string());
    std::error_code ec;
    fs::create_directories(_settings.PathToFiles, ec);
    // A temporary file left by an interrupted save is only a partial copy.
    fs::remove(TemporaryPathFor(_savePath), ec);

    _data.reset();
    if (fs::exists(_savePath, ec)) {
        if (_settings.VerboseLogging)
            _log.Info("Found save file -> read data.");
        std::ifstream in(_savePath, std::ios::binary);
        if (in)
            _data = _saveSerializer.Deserialize(in);
        else
            _log.Error("Cannot open " + _savePath.string());
        if (_data)
            return;
        // Keep the unreadable file for recovery, then start over with a fresh state on disk.
        in.close();
        MoveAside(_savePath);
    } else if (_settings.VerboseLogging) {
        _log.Info("New save was created! No save file was found.");
    }
    _data = NewState();
    WriteBytes(_savePath, _saveSerializer.Write(*_data));
}

void SaveSystem::SaveData() {
    std::error_code ec;
    if (_savePath.empty() || !fs::exists(_savePath, ec)) {
        _log.Error("Missing current Save path!");
        return;
    }
    OnDataSave.Raise(*_data);
    std::ostringstream out;
    if (!_saveSerializer.Serialize(*_data, out))
        return;
    WriteBytes(_savePath, out.str());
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
