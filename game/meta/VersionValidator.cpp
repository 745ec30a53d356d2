/*
 * Compares the state's stored version with the running one on construction, has a JSON copy of the
 * outgoing state written, then stamps the new version. The static helpers work on the folder of
 * such copies and take the version from the file name alone, without opening a file:
 * BackupFileName puts it in front and GetBackups cuts it out again. Ranking splits a version into
 * groups, parses each as a number and compares them pairwise from the left.
 */
#include "game/meta/VersionValidator.h"

#include "game/meta/SaveJSONSerializer.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Game {

namespace fs = std::filesystem;

namespace {

// "v1.10b" gives "1" and "10". An empty text gives one empty group and "1..2" an empty middle one,
// which ParseGroup then turns down.
std::vector<std::string> Groups(const std::string& version) {
    std::string digits;
    for (char c : version)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            digits += c;
    std::vector<std::string> groups;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = digits.find('.', start);
        groups.push_back(digits.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return groups;
}

// A decimal 32-bit integer with white space around it allowed.
std::optional<std::int32_t> ParseGroup(const std::string& g) {
    std::size_t b = 0, e = g.size();
    // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
    while (b < e && std::isspace(static_cast<unsigned char>(g[b])))
        ++b;
    // Versions listed by GetBackups end in the space BackupFileName puts in, so their last group
    // arrives as "3 " and must still parse.
    while (e > b && std::isspace(static_cast<unsigned char>(g[e - 1])))
        --e;
    // from_chars takes a minus sign but no plus.
    if (b < e && g[b] == '+')
        ++b;
    if (b == e)
        return std::nullopt;
    std::int32_t v = 0;
    auto r = std::from_chars(g.data() + b, g.data() + e, v);
    // The whole group must be used up: "3-1" stops at the minus and is refused, and "3000000000"
    // fails as out of range.
    if (r.ec != std::errc() || r.ptr != g.data() + e)
        return std::nullopt;
    return v;
}

// first has no more groups than second.
int Compare(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto a = ParseGroup(first[i]);
        const auto b = ParseGroup(second[i]);
        // One unreadable group ends the comparison as equal, whatever follows: "1.beta.5" against
        // "1.2.0" gives 0, as "beta" loses its letters and leaves nothing to parse.
        if (!a || !b)
            return 0;
        if (*a != *b)
            return *a > *b ? 1 : -1;
    }
    // With all shared groups equal the longer version is greater, so "1.2" ranks below "1.2.0".
    return second.size() > first.size() ? -1 : 0;
}

// A version text taken from the save file names a file: it must stay one plain name in the folder.
std::string SafeFileComponent(const std::string& version) {
    std::string out;
    for (char c : version)
        out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    if (out == "." || out == "..")
        out = "_";
    return out;
}

} // namespace

// Compare indexes the second list by the first one's length, so the shorter goes first and the
// sign is turned when they are swapped. "1.2.1" against "1.3" runs as Compare("1.3", "1.2.1") = 1
// and returns -1.
int VersionValidator::BackupSaveFile::CompareTo(const BackupSaveFile& other) const {
    const auto a = Groups(Version);
    const auto b = Groups(other.Version);
    return b.size() >= a.size() ? Compare(a, b) : -Compare(b, a);
}

fs::path VersionValidator::BackupFolder(const fs::path& pathToFiles) {
    return pathToFiles / SaveSystem::SaveDataBackupFolderName;
}

// GetBackups removes the save file's name to get the version back, so the two must change
// together.
std::string VersionValidator::BackupFileName(const std::string& version) {
    return SafeFileComponent(version) + " " + SaveSystem::FileName;
}

VersionValidator::VersionValidator(::Game::SaveData& currentSave, const std::string& runningVersion,
                                   const SaveSystem& saveSystem, const Engine::Logger& log)
    : _curSave(currentSave) {
    const std::string old = _curSave.GameVersion.value_or("");
    if (_curSave.GameVersion && old == runningVersion)
        return;
    _newVersion = true;
    // A brand-new or unreadable state has nothing worth keeping.
    if (!old.empty() && old != runningVersion) {
        // The copy is made before GameVersion is overwritten below, so it still carries the old
        // version. A failure is logged and the start goes on with the new version.
        try {
            const SaveJSONSerializer json(log);
            const fs::path file = fs::path(SaveSystem::SaveDataBackupFolderName) / BackupFileName(old);
            if (!saveSystem.SaveData<::Game::SaveData>(_curSave, file, &json))
                log.Error("Version backup of " + old + " was not written");
        } catch (const std::exception& e) {
            log.Error(std::string("Version backup failed: ") + e.what());
        }
    }
    _curSave.GameVersion = runningVersion;
}

std::vector<VersionValidator::BackupSaveFile> VersionValidator::GetBackups(const fs::path& pathToFiles) {
    std::vector<BackupSaveFile> out;
    std::error_code ec;
    const fs::path folder = BackupFolder(pathToFiles);
    if (!fs::is_directory(folder, ec))
        return out;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        std::string version = entry.path().filename().string();
        const std::string name = SaveSystem::FileName;
        // Leaves "1.2.3 " of a backup of 1.2.3; a file named otherwise is listed too, with
        // whatever remains as its version.
        for (std::size_t at; (at = version.find(name)) != std::string::npos;)
            version.erase(at, name.size());
        out.push_back({version, entry.path()});
    }
    // Directory order is not defined; list by file name.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.PathToFile < b.PathToFile; });
    return out;
}

std::optional<VersionValidator::BackupSaveFile> VersionValidator::GetTopVersion(const fs::path& pathToFiles) {
    auto backups = GetBackups(pathToFiles);
    if (backups.empty())
        return std::nullopt;
    // The order is not a strict weak order (an unparsable group compares equal), so take the
    // greatest by one pass instead of sorting.
    const BackupSaveFile* top = &backups.front();
    // Only a strictly greater version replaces the current pick, so among equals the first by path
    // stays.
    for (const auto& b : backups)
        if (b.CompareTo(*top) > 0)
            top = &b;
    return *top;
}

std::optional<VersionValidator::BackupSaveFile> VersionValidator::GetBackup(const fs::path& pathToFiles,
                                                                            const std::string& version) {
    // The result carries the version text as asked for, not the one cut from the file name.
    for (const auto& b : GetBackups(pathToFiles))
        if (b.PathToFile.string().find(version) != std::string::npos)
            return BackupSaveFile{version, b.PathToFile};
    return std::nullopt;
}

void VersionValidator::RemoveBackups(const fs::path& pathToFiles) {
    std::error_code ec;
    // The list is complete before the first removal, so the folder is not changed while it is
    // being walked. A file that cannot be removed is passed over.
    for (const auto& b : GetBackups(pathToFiles))
        fs::remove(b.PathToFile, ec);
}

} // namespace Game
