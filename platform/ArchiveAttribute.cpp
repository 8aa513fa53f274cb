/*
 * Builds archive stamps from a path, an open descriptor, a stat result or a FileStamp. It tests
 * the attribute by comparing a stamp with what Recorded returns, and writes stamps as text and
 * reads them back.
 */
#include "platform/ArchiveAttribute.h"

#include "platform/FileStamp.h"

#include <sstream>
#include <sys/stat.h>

namespace kd {

namespace {

std::optional<ArchiveStamp> archiveStampOf(const std::optional<FileStamp>& file) {
    // A FileStamp that could not be taken gives no stamp.
    if (!file)
        return std::nullopt;
    return ArchiveAttribute::StampOf(*file);
}

} // namespace

std::optional<ArchiveStamp> ArchiveAttribute::StampOf(const std::string& path) {
    struct stat st {};
    // lstat, so a symbolic link gives its own stamp rather than its target's.
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

std::optional<ArchiveStamp> ArchiveAttribute::StampOf(int fd) {
    return archiveStampOf(FileStampOf(fd));
}

ArchiveStamp ArchiveAttribute::StampOf(const struct stat& st) {
    return StampOf(FileStampOf(st));
}

ArchiveStamp ArchiveAttribute::StampOf(const FileStamp& file) {
    return {file.modifiedNs, file.size, file.inode};
}

bool ArchiveAttribute::IsSet(const std::string& path) {
    const auto recorded = Recorded(path);
    // Set when nothing is recorded, or when the file's stamp now differs; a file gone since then
    // gives nullopt, which never equals a recorded stamp.
    return !recorded || recorded != StampOf(path);
}

bool ArchiveAttribute::IsSet(const std::string& path, int fd, const ArchiveStamp& now) {
    const auto recorded = Recorded(path, fd);
    return !recorded || *recorded != now;
}

bool ArchiveAttribute::IsSet(const std::string& path, FileAt at, const ArchiveStamp& now) {
    const auto recorded = Recorded(path, at);
    return !recorded || *recorded != now;
}

std::string FormatArchiveStamp(const ArchiveStamp& stamp) {
    return std::to_string(stamp.modifiedNs) + ' ' + std::to_string(stamp.size) + ' ' +
           std::to_string(stamp.inode);
}

std::optional<ArchiveStamp> ParseArchiveStamp(const std::string& text) {
    std::istringstream in(text);
    ArchiveStamp stamp;
    std::string rest;
    // Exactly three numbers are accepted: "5 10 7" parses, while "5 10" or "5 10 7 x" gives
    // nullopt.
    if (!(in >> stamp.modifiedNs >> stamp.size >> stamp.inode) || (in >> rest))
        return std::nullopt;
    return stamp;
}

} // namespace kd
