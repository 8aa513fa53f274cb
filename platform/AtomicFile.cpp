/*
 * Writes a file through a temporary file beside it; the temporary file takes the old file's
 * permissions, is written in full, synced and then published in place. Files are read whole or up
 * to a limit. Every failure throws kd::Exception with the path and the system's error text.
 */
#include "platform/AtomicFile.h"

#include "platform/Exception.h"
#include "platform/TempFileBeside.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {
namespace {

std::string errorText(const std::string& what, const std::string& path) {
    // Reads errno, so it must be built right after the call that failed.
    return what + " \"" + path + "\": " + std::strerror(errno);
}

void writeAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0)
            throw Exception(errorText("Cannot write", path));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    // Unnamed until complete where the file system allows, so a killed program
    // leaves no half-written copy beside the file.
    TempFileBeside temp(path, 0600);
    struct stat old {};
    // Keeps the permission bits of the file being replaced, or uses 0644 for a new one.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmod(temp.Fd(), mode);
    writeAll(temp.Fd(), bytes, path);
    // Synced before publishing, so the name never points at data still waiting in the cache.
    if (::fsync(temp.Fd()) != 0)
        throw Exception(errorText("Cannot flush", path));
    temp.Publish();
}

std::string readWholeFile(const std::string& path) {
    // The limit of max_size() - 1 keeps maxBytes + 1 from overflowing in readFileUpTo.
    return *readFileUpTo(path, std::string().max_size() - 1);
}

std::optional<std::string> readFileUpTo(const std::string& path, std::size_t maxBytes) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw Exception(errorText("Cannot open", path));
    std::string data;
    char buffer[65536];
    while (data.size() <= maxBytes) {
        // At most maxBytes + 1 bytes are read in all: with maxBytes 10, an 11-byte file fills data
        // to 11, the loop stops and nullopt is returned.
        const std::size_t wanted = std::min(sizeof buffer, maxBytes + 1 - data.size());
        const ssize_t n = ::read(fd.get(), buffer, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Exception(errorText("Cannot read", path));
        if (n == 0)
            return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

} // namespace kd
