/*
 * Reads whole files and replaces them so that a reader finds either the old bytes or the new ones.
 * A write goes to a new file beside the target, is flushed, and is then renamed over it; the
 * folder is flushed last. Reading and writing report failures in what they return, with the
 * system's reason in the text. Symbolic links are resolved first, so the file behind a link is
 * replaced and the link stays.
 */
#include "game/meta/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Game {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Part of the names WriteFileAtomically creates and IsTemporaryFor recognises, so both follow a
// change here.
const char* const TemporaryMark = ".tmp";

} // namespace

// Tells a missing file, which has no Error text, from one that cannot be read. An empty file
// counts as read, with empty Bytes. Calls interrupted by a signal are repeated.
FileReadResult ReadWholeFile(const fs::path& path) {
    FileReadResult r;
    int fd = -1;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        r.Errno = errno;
        if (r.Errno == ENOENT) {
            r.State = FileReadResult::Status::Missing;
            return r;
        }
        r.Error = "cannot open " + path.string() + ": " + Reason(r.Errno);
        return r;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.Errno = errno;
            r.Error = "cannot read " + path.string() + ": " + Reason(r.Errno);
            // Drops what was read so far, so a partial file is not taken for a whole one.
            r.Bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        r.Bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.State = FileReadResult::Status::Read;
    return r;
}

// Returns the path reached when something is not a link, does not exist or cannot be read.
fs::path ResolveLinks(const fs::path& target) {
    fs::path at = target;
    // As many hops as the system itself follows before it gives up on a loop.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return at;
        // A relative link counts from the folder that holds it: /a/b pointing to c leads to /a/c.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

bool IsTemporaryFor(const fs::path& target, const fs::path& candidate) {
    if (candidate.parent_path() != target.parent_path())
        return false;
    const std::string prefix = target.filename().string() + TemporaryMark;
    const std::string name = candidate.filename().string();
    // For save.json this accepts save.json.tmp and save.json.tmp-812-0 but not save.json.tmpx. The
    // size test comes first so that the character after the prefix exists.
    return name == prefix || (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                              name[prefix.size()] == '-');
}

// Follows links as the writer does, because temporaries lie beside the real file and not beside
// the link. A file that cannot be removed is left where it is.
void RemoveLeftoverTemporaries(const fs::path& target) {
    const fs::path file = ResolveLinks(target);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code removeError;
        if (IsTemporaryFor(file, dir / entry.path().filename()))
            fs::remove(entry.path(), removeError);
    }
}

// Returns an empty string on success. An error about flushing the folder comes after the rename,
// so the new bytes are then already in place.
std::string WriteFileAtomically(const fs::path& target, std::string_view bytes,
                                const AtomicWriteOptions& options) {
    const auto sync = options.Sync ? options.Sync : [](int fd) { return ::fsync(fd); };
    const fs::path file = ResolveLinks(target);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");

    // A name of this writer's own: two writers never share one temporary file.
    static std::atomic<unsigned long> counter{0};
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Kept in the target's own folder because rename does not work across file systems.
        tmp = file;
        tmp += std::string(TemporaryMark) + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter.fetch_add(1));
        // O_EXCL makes the call fail on an existing name instead of opening that file; the loop
        // then tries the next counter value.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (fd < 0)
        return "cannot create " + tmp.string() + ": " + Reason(errno);

    // Every failure below closes the descriptor and removes the temporary file.
    auto fail = [&](const std::string& what, int error) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        ::unlink(tmp.c_str());
        return what + " " + tmp.string() + ": " + Reason(error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail("cannot write", errno);
        // No progress and no error would repeat for ever, so it is reported as a full disk.
        if (n == 0)
            return fail("cannot write", ENOSPC);
        // A write may take only part: after 4096 of 10000 bytes the next one starts at 4096.
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename; otherwise a crash could leave the new name on a file whose bytes
    // never reached the disk.
    if (sync(fd) != 0)
        return fail("cannot flush", errno);
    const int closed = ::close(fd);
    // Cleared before the result is tested, so that fail does not close the same descriptor twice.
    fd = -1;
    if (closed != 0)
        return fail("cannot close", errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        // Saved first, because unlink may change errno.
        const int error = errno;
        ::unlink(tmp.c_str());
        return "cannot replace " + file.string() + ": " + Reason(error);
    }
    // The rename itself is durable only once the folder is flushed.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return "cannot flush the folder " + dir.string() + ": " + Reason(errno);
    if (sync(dfd) != 0) {
        const int error = errno;
        ::close(dfd);
        return "cannot flush the folder " + dir.string() + ": " + Reason(error);
    }
    ::close(dfd);
    return {};
}

} // namespace Game
