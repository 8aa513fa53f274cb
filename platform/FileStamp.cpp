#include "platform/FileStamp.h"

#include <sys/stat.h>

#include <limits>

namespace kd {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Nanoseconds since 1970 of a time stat gives; times past 2262 (or before 1677), which
// the count cannot hold, stay at its ends.
std::int64_t nanosecondsOf(const timespec& moment) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / kNsPerSecond;
    const auto seconds = static_cast<std::int64_t>(moment.tv_sec);
    if (seconds >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (seconds <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return seconds * kNsPerSecond + moment.tv_nsec;
}

} // namespace

FileStamp FileStampOf(const struct stat& st) {
    return {nanosecondsOf(st.st_mtim), static_cast<std::int64_t>(st.st_size),
            static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

timespec ModificationTime(const FileStamp& stamp) {
    timespec moment{};
    moment.tv_sec = static_cast<time_t>(stamp.modifiedNs / kNsPerSecond);
    moment.tv_nsec = static_cast<long>(stamp.modifiedNs % kNsPerSecond);
    if (moment.tv_nsec < 0) { // before 1970: the remainder is taken from the second below
        moment.tv_nsec += kNsPerSecond;
        --moment.tv_sec;
    }
    return moment;
}

std::optional<FileStamp> FileStampOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileStampOf(st);
}

std::optional<FileStamp> FileStampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStampOf(st);
}

} // namespace kd
