/*
 * Resolves a path to a directory descriptor and a final name for the *at calls. The last directory
 * stays open, so paths in one directory open it only once. A directory under a known root is
 * opened beneath that root's descriptor, and any other directory is opened by its path. Stat and
 * Open never follow a link at the final name.
 */
#include "platform/SourceLookup.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace kd {

std::optional<FileAt> SourceLookup::Locate(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view dir(path.data(), nameAt);
    // For example, "a/b/c" gives the directory "a/b/" (slash kept) and the name "c", while a path
    // ending in "/" names the directory itself as ".". The name points into path, so it is valid
    // only while path is alive and unchanged.
    const char* name = nameAt == path.size() ? "." : path.c_str() + nameAt;
    // A failed open leaves dirFd_ at -1, so the next call tries again even for the same directory.
    if (dirFd_ == -1 || dir != dir_) {
        dir_ = dir;
        owned_ = UniqueFd();
        dirFd_ = -1;
        if (const SourceRoot* root = roots_ ? roots_->Find(dir_) : nullptr) {
            if (root->Fd() < 0) {
                errno = root->Error();
                return std::nullopt;
            }
            const char* below = root->Below(dir_);
            if (*below)
                owned_ = OpenBeneath(root->Fd(), below, O_PATH | O_DIRECTORY);
            dirFd_ = *below ? owned_.get() : root->Fd();
        } else if (dir_.empty()) {
            dirFd_ = AT_FDCWD;
        } else {
            owned_ = UniqueFd(::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            dirFd_ = owned_.get();
        }
        if (dirFd_ == -1)
            return std::nullopt; // tried again next time: it may be there then
    }
    return FileAt{dirFd_, name};
}

std::optional<FileAt> SourceLookup::Stat(const std::string& path, struct stat& st) {
    const auto at = Locate(path);
    if (!at || ::fstatat(at->dirFd, at->name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return at;
}

UniqueFd SourceLookup::Open(const std::string& path, int flags) {
    const auto at = Locate(path);
    if (!at)
        return UniqueFd();
    return UniqueFd(::openat(at->dirFd, at->name, flags | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace kd
