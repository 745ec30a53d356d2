#pragma once
// SaveSystem: owns the one saved game state of a run and its file. The state is loaded, or created
// and written at once, when the save system is built (the first thing the application does), kept
// in memory for the run, and written whole when the application loses focus. The application
// context owns the one instance; the state's class-level events live here with it.
//
// Writes are atomic (temporary file, flush, rename), so an interrupted save leaves the previous file
// intact; a save file reached through a symbolic link is written where the link points. A failed
// write is reported and tried again at the next save. Only a file that was read whole and found
// malformed is moved aside ("savedata.kvx.unreadable-" and a time stamp) before a fresh state is
// written in its place. A file that cannot be opened or read (after a few tries) is left exactly as
// it is: the run plays on with a fresh state in memory and writes nothing over that file.
// What the player should know about such problems is kept as a notice for the screen.
#include "engine/Event.h"
#include "engine/Log.h"
#include "game/meta/AtomicFile.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveData.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace Game {

// The files the save system reads and writes, whole; a test replaces it to make the disk fail.
class SaveStorage {
public:
    virtual ~SaveStorage() = default;
    virtual FileReadResult Read(const std::filesystem::path& path) const { return ReadWholeFile(path); }
    // An empty text on success, else what went wrong.
    virtual std::string Write(const std::filesystem::path& path, std::string_view bytes) const {
        return WriteFileAtomically(path, bytes);
    }
};

struct SaveSystemSettings {
    // The persistent data folder; created when missing.
    std::filesystem::path PathToFiles;
    bool VerboseLogging = false;
    // The local time now; a new state takes it as LastOnlineTime, an unreadable file's new name too.
    std::function<DateTime()> Now;
    std::string LibraryName = DefaultSaveLibraryName;
    // Null: the files themselves.
    std::shared_ptr<const SaveStorage> Storage;
    // A save file that cannot be opened or read is tried this often, with the pause in between.
    int ReadAttempts = 3;
    std::chrono::milliseconds RetryDelay{50};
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
    // Writes the state. Stops with "Missing current Save path!" when a save file this run had read or
    // written is gone, and writes nothing while an unreadable file is being kept. Answers whether the
    // file was written.
    bool SaveData();
    // The save file could not be read at start: it is kept as it was and this run never writes it.
    bool KeepsUnreadableFile() const { return _file == FileState::Kept; }
    // What the player should be told about the save, empty when all is well; and its changes.
    const std::string& Notice() const { return _notice; }
    Engine::Event<const std::string&> OnNoticeChanged;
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

    // The player's notices.
    static constexpr const char* UnreadableNotice =
        "Your saved progress could not be read. It is kept safe, but this game will not be saved. "
        "Restart the game to try again.";
    static constexpr const char* WriteFailedNotice =
        "Your progress could not be saved. The game will try again at the next save.";

private:
    // Whether this run may write the save file, and what its absence means.
    enum class FileState {
        Ours,      // read or written by this run: gone means deleted, and stays so
        Unwritten, // creating it failed: every save tries again
        Kept,      // it could not be read: left as it is, never written in this run
    };

    bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) const;
    bool WriteSaveFile();
    FileReadResult ReadSaveFile() const;
    std::shared_ptr<::Game::SaveData> NewState() const;
    // An empty text once the file is aside, else why it is not.
    std::string MoveAside(const std::filesystem::path& path) const;
    void KeepFile(const std::string& why);
    void SetNotice(std::string notice);
    const ISaveSerializer<::Game::SaveData>&
    DefaultSerializer(const ISaveSerializer<::Game::SaveData>*) const;

    const Engine::Logger& _log;
    SaveSystemSettings _settings;
    SaveBinarySerializer _saveSerializer;
    std::shared_ptr<const SaveStorage> _storage;
    std::shared_ptr<::Game::SaveData> _data;
    std::filesystem::path _savePath;
    FileState _file = FileState::Unwritten;
    std::string _notice;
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
    FileReadResult file = _storage->Read(_settings.PathToFiles / filePath);
    if (file.State != FileReadResult::Status::Read)
        return nullptr;
    std::istringstream in(std::move(file.Bytes));
    return s.Deserialize(in);
}

} // namespace Game
