#pragma once
// VersionValidator: the start-up check of the saved state's version. When the state was last run
// by another version of the application, a JSON copy of it is kept in the backup folder (one file
// per replaced version) and the state takes the running version, which reaches the file at the
// next save. Built once per start by the application with the current state; the backup store
// operations are maintenance helpers that no game flow calls.
#include "engine/Log.h"
#include "game/meta/SaveData.h"
#include "game/meta/SaveSystem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Game {

class VersionValidator {
public:
    struct BackupSaveFile {
        std::string Version;
        std::filesystem::path PathToFile;

        // Letters are ignored, groups split at "." compare as numbers; see the tests for examples.
        int CompareTo(const BackupSaveFile& other) const;
        std::string ToString() const { return "Version: " + Version + "\nFile: " + PathToFile.string(); }
    };

    // Runs the check at once.
    VersionValidator(::Game::SaveData& currentSave, const std::string& runningVersion,
                     const SaveSystem& saveSystem, const Engine::Logger& log);

    // True once a version change was seen in this run.
    bool NewVersion() const { return _newVersion; }

    // The backup folder under a data folder, and the file name of one version's backup in it.
    static std::filesystem::path BackupFolder(const std::filesystem::path& pathToFiles);
    static std::string BackupFileName(const std::string& version);

    static std::vector<BackupSaveFile> GetBackups(const std::filesystem::path& pathToFiles);
    static std::optional<BackupSaveFile> GetTopVersion(const std::filesystem::path& pathToFiles);
    static std::optional<BackupSaveFile> GetBackup(const std::filesystem::path& pathToFiles,
                                                   const std::string& version);
    static void RemoveBackups(const std::filesystem::path& pathToFiles);

private:
    ::Game::SaveData& _curSave;
    bool _newVersion = false;
};

} // namespace Game
