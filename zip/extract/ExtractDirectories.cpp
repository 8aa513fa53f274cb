#include "zip/extract/ExtractDirectories.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "zip/extract/ExtractTarget.h"

namespace kd {

namespace {

constexpr mode_t kPermissionBits = 0777;

// The bits a directory gets for the stored ones: all of them when the run made it, for
// it held nothing before; one that was there is never made more open than it was, and
// keeps its other bits. nullopt when nothing changes.
std::optional<mode_t> modeToSet(const DirectoryChain& chain, int dirFd, mode_t stored) {
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return stored; // setting it tells what is wrong
    const mode_t mode =
        chain.Made(st.st_dev, st.st_ino)
            ? stored
            : (st.st_mode & ~kPermissionBits & 07777) | (st.st_mode & stored & kPermissionBits);
    return mode == (st.st_mode & 07777) ? std::nullopt : std::optional(mode);
}

} // namespace

void ExtractDirectories::Add(int index, std::string storedName, ExtractPath path,
                             std::optional<mode_t> mode, std::optional<std::time_t> modified) {
    if (mode || modified)
        pending_.push_back({index, std::move(storedName), std::move(path), mode, modified});
}

std::vector<TExtractFailure> ExtractDirectories::Finish(DirectoryChain& chain, int baseDir,
                                                        const std::string& baseName) {
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        return a.path.Dirs.size() > b.path.Dirs.size();
    });
    std::vector<TExtractFailure> failures;
    for (const Pending& dir : pending) {
        const std::string shown = dir.path.JoinedTo(baseName);
        const auto fail = [&](const std::string& what) {
            failures.push_back({dir.index, dir.storedName, what});
        };
        try {
            const ExtractTarget target = ExtractTarget::Below(chain, baseDir, baseName, dir.path);
            const auto mode = dir.mode ? modeToSet(chain, target.DirFd(), *dir.mode) : std::nullopt;
            if (mode && ::fchmod(target.DirFd(), *mode) != 0) {
                fail("Cannot set the permissions of directory " + shown + ": " +
                     std::strerror(errno));
                continue;
            }
            if (dir.modified) {
                const std::array<timespec, 2> times{timespec{*dir.modified, 0},
                                                    timespec{*dir.modified, 0}};
                if (::futimens(target.DirFd(), times.data()) != 0)
                    fail("Cannot set the time of directory " + shown + ": " + std::strerror(errno));
            }
        } catch (const Exception& e) {
            fail(e.what());
        }
    }
    return failures;
}

} // namespace kd
