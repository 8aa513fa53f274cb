/*
 * Stats a path through SourceLookup's reused directory descriptor with fstatat, following a final
 * link unless told not to.
 */
#include "platform/SiblingStat.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kd {

bool SiblingStat::Stat(const std::string& path, struct stat& st) {
    const auto at = lookup_.Locate(path);
    return at && ::fstatat(at->dirFd, at->name, &st, follow_ ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace kd
