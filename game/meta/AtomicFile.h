#pragma once
// Whole-file reads and writes. A read either has every byte of the file or says why not, so that a
// file that merely could not be opened is never taken for a damaged one. A write never leaves a
// half-written file: the bytes go to a temporary file of the writer's own in the target's folder,
// are flushed to the disk, and the temporary file is renamed over the target. A target that is a
// symbolic link is written through: its final target is replaced and the link stays.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Game {

struct FileReadResult {
    enum class Status { Read, Missing, Failed };
    Status State = Status::Failed;
    std::string Bytes; // the whole file when Read
    int Errno = 0;     // the system's error when Failed
    std::string Error; // "cannot open PATH: reason" when Failed
};

FileReadResult ReadWholeFile(const std::filesystem::path& path);

struct AtomicWriteOptions {
    // Flushes a descriptor (the temporary file's, then its folder's) to the disk.
    std::function<int(int fd)> Sync;
};

// Answers an empty text on success, else what went wrong. The target is untouched unless the rename
// happened; a failure to make the rename durable (the folder's flush) is still reported.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                const AtomicWriteOptions& options = {});

// The file a write to `target` replaces: the link chain followed to its end (a dangling link's
// target included), else `target` itself.
std::filesystem::path ResolveLinks(const std::filesystem::path& target);

// Whether `candidate` is a temporary file of a write to `target`.
bool IsTemporaryFor(const std::filesystem::path& target, const std::filesystem::path& candidate);
// Removes what interrupted writes to `target` left in its folder.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);

} // namespace Game
