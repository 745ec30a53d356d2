#pragma once
// SaveSystem: owns the one saved game state of a run and its file. The state is loaded, or created
// and written at once, when the save system is built (the first thing the application does), kept
// in memory for the run, and written whole when the application loses focus. The application
// context owns the one instance; the state's class-level events live here with it.
//
// Writes are atomic (temporary file, flush, rename), so an interrupted save leaves the previous file
// intact. A save file that cannot be read is moved aside ("savedata.kvx.unreadable-" and a time
// stamp) before the fresh state is written, so the player's progress can still be recovered.
#include "engine/Event.h"
#include "engine/Log.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveData.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace Game {

struct SaveSystemSettings {
    // The persistent data folder; created when missing.
    std::filesystem::path PathToFiles;
    bool VerboseLogging = false;
    // The local time now; a new state takes it as LastOnlineTime, an unreadable file's new name too.
    std::function<DateTime()> Now;
    std::string LibraryName = DefaultSaveLibraryName;
};

class SaveSystem {
public:
    static constexpr const char* SaveDataBackupFolderName = "backup gdata ";
    static constexpr const char* FileName = "savedata.kvx";

    SaveSystem(const Engine::Logger& log, SaveSystemSettings settings);

    // Raised just before the state is written.
    Engine::Event<::Game::SaveData&> OnDataSave;
    // SaveData.UpgradeCard's event: tower name, new card level.
    UpgradeCardEvent OnUpgradeCard;

    ::Game::SaveData& Data() { return *_data; }
    const std::shared_ptr<::Game::SaveData>& DataPtr() const { return _data; }
    const std::filesystem::path& PathToFiles() const { return _settings.PathToFiles; }
    const std::filesystem::path& SavePath() const { return _savePath; }
    const ISaveSerializer<::Game::SaveData>& Serializer() const { return _saveSerializer; }

    // Load or create (done once on construction).
    void LoadData();
    // Writes the state; stops with "Missing current Save path!" when the save file is gone.
    void SaveData();
    // Losing focus saves; regaining it does nothing.
    void OnApplicationFocus(bool hasFocus);

    // Writes a record to filePath under the data folder, creating its folder; no serializer means the
    // save file's. Answers whether the file was written.
    template <class T>
    bool SaveData(const T& data, const std::filesystem::path& filePath,
                  const ISaveSerializer<T>* serializer = nullptr) const;
    // Reads a record from filePath under the data folder; nothing when the file does not exist.
    template <class T>
    std::shared_ptr<T> LoadData(const std::filesystem::path& filePath,
                                const ISaveSerializer<T>* serializer = nullptr) const;

    void ClearFileContent(const std::filesystem::path& pathToFile) const;
    void DeleteSaveFile() const { DeleteSaveFile(FileName); }
    void DeleteSaveFile(const std::filesystem::path& filePath) const;

private:
    bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) const;
    std::shared_ptr<::Game::SaveData> NewState() const;
    void MoveAside(const std::filesystem::path& path) const;
    const ISaveSerializer<::Game::SaveData>&
    DefaultSerializer(const ISaveSerializer<::Game::SaveData>*) const;

    const Engine::Logger& _log;
    SaveSystemSettings _settings;
    SaveBinarySerializer _saveSerializer;
    std::shared_ptr<::Game::SaveData> _data;
    std::filesystem::path _savePath;
};

template <class T>
bool SaveSystem::SaveData(const T& data, const std::filesystem::path& filePath,
                          const ISaveSerializer<T>* serializer) const {
    const ISaveSerializer<T>& s = serializer ? *serializer : _saveSerializer;
    const std::filesystem::path path = _settings.PathToFiles / filePath;
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ostringstream out;
    if (!s.Serialize(data, out))
        return false;
    return WriteBytes(path, out.str());
}

template <class T>
std::shared_ptr<T> SaveSystem::LoadData(const std::filesystem::path& filePath,
                                        const ISaveSerializer<T>* serializer) const {
    const ISaveSerializer<T>& s = serializer ? *serializer : _saveSerializer;
    const std::filesystem::path path = _settings.PathToFiles / filePath;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    return s.Deserialize(in);
}

} // namespace Game
