/*
 * Lists directories and wraps POSIX file operations. A listing opens the directory, either by path
 * or beneath a SourceRoot through OpenBeneath, then reads it with readdir. Each entry is examined
 * with fstatat without following links, and the entries are sorted by name. Failures are kept as
 * errno in the listing rather than thrown. The remaining helpers create temporary files and
 * directory paths, query existence, modification times and devices, rename, and copy a file into a
 * temporary one beside the target before publishing it.
 */
#include "platform/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>

#include "platform/Exception.h"
#include "platform/FileStream.h"
#include "platform/OpenBeneath.h"
#include "platform/TempFileBeside.h"
#include "platform/UniqueFd.h"

namespace kd {

namespace {

// Lets unique_ptr call closedir, which also closes the descriptor the DIR took over.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

std::string parentOf(const std::string& path) {
    // "a/b" gives "a", "/x" gives "/", and "x" gives ".".
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<dev_t> deviceOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return st.st_dev;
    // A path that does not exist yet, such as a rename target, is judged by its parent directory.
    if (::stat(parentOf(path).c_str(), &st) == 0)
        return st.st_dev;
    return std::nullopt;
}

// The entry as the listing gives it, examined without following a link.
DirEntry examineEntry(int dirFd, const dirent& e) {
    DirEntry entry;
    entry.name = e.d_name;
    // Set from d_type first, so that an entry fstatat cannot examine still reports a directory
    // when the listing says it is one.
    entry.isDirectory = e.d_type == DT_DIR;
    struct stat st {};
    if (::fstatat(dirFd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = DirEntryKind::Unreadable;
        entry.error = errno;
        return entry;
    }
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.kind = entry.isDirectory     ? DirEntryKind::Directory
                 : S_ISREG(st.st_mode) ? DirEntryKind::File
                 : S_ISLNK(st.st_mode) ? DirEntryKind::Link
                                       : DirEntryKind::Special;
    const bool hasData = entry.kind == DirEntryKind::File || entry.kind == DirEntryKind::Link;
    // Directories and special files report size 0.
    entry.size = hasData ? static_cast<std::uint64_t>(st.st_size) : 0;
    entry.modified = st.st_mtime;
    entry.stamp = FileStampOf(st);
    entry.mode = st.st_mode;
    return entry;
}

// The entries of the directory open as dirFd (none, with errno, when it is not open).
DirListing listOpened(UniqueFd dirFd) {
    DirListing listing;
    if (!dirFd) {
        // errno still holds the reason the open before this call failed.
        listing.error = errno;
        return listing;
    }
    // The number is kept because release hands ownership to the DIR while fstatat keeps using the
    // descriptor.
    const int fd = dirFd.get();
    std::unique_ptr<DIR, DirCloser> handle(::fdopendir(dirFd.release()));
    if (!handle) {
        listing.error = errno;
        ::close(fd);
        return listing;
    }
    for (;;) {
        // readdir returns null both at the end and on error; zeroing errno first tells the two
        // apart (0 means the end).
        errno = 0;
        const dirent* e = ::readdir(handle.get());
        if (!e) {
            listing.error = errno;
            break;
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        listing.entries.push_back(examineEntry(fd, *e));
    }
    // std::string comparison gives the byte order that the header promises.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return listing;
}

} // namespace

DirListing listDirectory(const std::string& dir) {
    // An empty dir lists the current directory.
    return listOpened(
        UniqueFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

DirListing listDirectory(const SourceRoot& root, const std::string& dir) {
    // A root that could not be opened reports its own errno and no entries.
    if (root.Fd() < 0) {
        DirListing listing;
        listing.error = root.Error();
        return listing;
    }
    // A failed OpenBeneath yields an empty descriptor, which listOpened reports with errno.
    return listOpened(OpenBeneath(root.Fd(), root.Below(dir), O_RDONLY | O_DIRECTORY));
}

std::string createTemporaryFile(const std::string& dir, const std::string& prefix) {
    // For example, dir "tmp" and prefix "x" give the template "tmp/xXXXXXX".
    std::string templ = (dir.empty() ? std::string(".") : dir);
    if (templ.back() != '/')
        templ += '/';
    templ += prefix + "XXXXXX";
    // mkostemp rewrites the X's in templ itself. The descriptor closes when this function returns,
    // and the file stays.
    UniqueFd fd(::mkostemp(templ.data(), O_CLOEXEC));
    if (!fd)
        throw Exception("Cannot create a temporary file in \"" + dir +
                        "\": " + std::strerror(errno));
    return templ;
}

std::optional<std::time_t> fileModificationTime(const std::string& path, bool followLinks) {
    struct stat st {};
    // Without following links, lstat reports the link's own time.
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return std::nullopt;
    return st.st_mtime;
}

void createDirectoryPath(const std::string& path) {
    // Level by level from the top, so that a failure names the level and its reason.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        // Levels ending in a slash, which come from a trailing or doubled slash, are skipped.
        // "a/b/" makes only "a" and "a/b".
        if (!level.empty() && level.back() != '/' && ::mkdir(level.c_str(), 0777) != 0) {
            const int error = errno;
            struct stat info {};
            // An existing directory, or a link to one since stat follows links, is accepted.
            // EEXIST on anything else is reported as ENOTDIR.
            const bool isDirectory = ::stat(level.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            if (!isDirectory)
                throw Exception("Cannot create directory " + level + ": " +
                                std::strerror(error == EEXIST ? ENOTDIR : error));
        }
        if (end == std::string::npos)
            return;
    }
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing when the check fails.
    return std::filesystem::exists(path, ec);
}

bool sameFileSystem(const std::string& a, const std::string& b) {
    const auto da = deviceOf(a);
    const auto db = deviceOf(b);
    // When either device cannot be found, the answer is false.
    return da && db && *da == *db;
}

bool renameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void copyFile(const std::string& from, const std::string& to) {
    try {
        FileStream source(from, FileOpenMode::Read);
        // The temporary file starts at 0600; the source's permission bits are applied after the
        // copy.
        TempFileBeside temp(to, 0600);
        FileStream target(temp.DupFd(), to);
        target.CopyFrom(source, static_cast<std::uint64_t>(source.Size()));
        struct stat st {};
        if (::fstat(source.Handle(), &st) == 0)
            ::fchmod(target.Handle(), st.st_mode & 07777);
        // Flushing and closing come before Publish, so write errors surface while to still holds
        // the old file.
        target.FlushToDevice();
        target.Close();
        temp.Publish();
    } catch (const std::exception& e) {
        // Any std::exception from the steps above is rethrown with both paths.
        throw Exception("Could not copy from " + from + " -> " + to + ": " + e.what());
    }
}

} // namespace kd
