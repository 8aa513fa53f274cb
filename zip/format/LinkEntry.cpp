/*
 * Tells a symbolic-link entry by the Unix file type in the high 16 bits of the external
 * attributes.
 */
#include "zip/format/LinkEntry.h"

#include <sys/stat.h>

#include "zip/format/ZipRecords.h"

namespace kd {

bool IsLinkEntry(const TZipHeaderInfo& entry) {
    const auto mode = static_cast<mode_t>(entry.ExternalAttributes >> 16);
    return HostOf(entry.VersionMadeBy) == kHostUnix && S_ISLNK(mode) && !entry.FileName().empty();
}

} // namespace kd
