#include "platform/OpenBeneath.h"

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace kd {

namespace {

std::atomic<bool> walkOnly{false}; // set once openat2 turned out missing (or by a test)
std::atomic<void (*)(std::string_view)> beforeOpen{nullptr};

// A failure to open name in dirFd because it is not a directory: ELOOP when it is a
// symbolic link, so that a link on the way reads the same as with openat2.
int notDirectoryReason(int dirFd, const std::string& name) {
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)
               ? ELOOP
               : ENOTDIR;
}

UniqueFd failed(int error) {
    errno = error;
    return UniqueFd();
}

// One part after another: every directory on the way opened without following a link
// in its place, the last part too.
UniqueFd walkBeneath(int dirFd, std::string_view path, int flags) {
    UniqueFd held; // the directory reached so far, when not dirFd itself
    int at = dirFd;
    std::string part;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        part.assign(path.substr(start, end - start));
        start = end + 1;
        while (start < path.size() && path[start] == '/')
            ++start;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return failed(EXDEV); // what openat2 says of a path leaving its directory
        const bool last = start >= path.size();
        const int partFlags =
            last ? flags | O_NOFOLLOW | O_CLOEXEC : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        UniqueFd next(::openat(at, part.c_str(), partFlags, 0));
        if (!next)
            return failed(errno == ENOTDIR ? notDirectoryReason(at, part) : errno);
        if (last)
            return next;
        held = std::move(next);
        at = held.get();
    }
    return UniqueFd(::openat(at, ".", flags | O_CLOEXEC, 0)); // the directory itself
}

} // namespace

UniqueFd OpenBeneath(int dirFd, const char* path, int flags) {
    if (const auto hook = beforeOpen.load(std::memory_order_relaxed))
        hook(path);
    if (!walkOnly.load(std::memory_order_relaxed)) {
        const char* name = *path ? path : ".";
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const long fd = ::syscall(SYS_openat2, dirFd, name, &how, sizeof how);
            if (fd >= 0)
                return UniqueFd(static_cast<int>(fd));
            // EAGAIN: the kernel saw the tree move meanwhile and could not be sure.
            if (errno != EAGAIN && errno != ENOSYS)
                return UniqueFd();
            if (errno == ENOSYS) {
                walkOnly = true;
                break;
            }
        }
        if (!walkOnly)
            return UniqueFd();
    }
    return walkBeneath(dirFd, path, flags);
}

void WalkBeneathForTests(bool walk) {
    walkOnly = walk;
}

void SetBeforeOpenBeneathForTests(void (*hook)(std::string_view path)) {
    beforeOpen = hook;
}

} // namespace kd
