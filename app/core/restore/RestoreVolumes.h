#pragma once
#include "platform/UiHost.h"
#include "zip/reader/TZipReader.h"

#include <string>

namespace kd {

// How a restore comes by the parts of a profile's archive split into numbered part
// files or spanned over disks, in the language "CZ", "EN" or "SK". A part that cannot
// be had ends the reading or the run with an error that names it.
namespace restore_volumes {

// For the reader's OnInCompleteZip when its archive is a part of a set without the
// end record: makes the set's last part the reader's archive, so that reading starts
// again from there. Part files: the highest-numbered part after it when one is there,
// else EMissingVolume naming the part after it. Spanned disks: the user is asked to
// insert the last disk; Cancel, or a disk without a later part, throws.
void findLastPart(TZipReader& reader, UiHost& ui, const std::string& languageCode, bool spanned);

// Binds the restore's answer to OnGetNextDisk for its lifetime, the one before after:
// a part file is named; a disk of a spanned set is asked for by its number, and
// Cancel ends the run with an error naming the disk.
class DiskRequests {
public:
    DiskRequests(TZipReader& reader, UiHost& ui, std::string languageCode);
    ~DiskRequests();
    DiskRequests(const DiskRequests&) = delete;
    DiskRequests& operator=(const DiskRequests&) = delete;

private:
    TZipReader& reader_;
    TZipReader::TGetNextDisk before_;
};

} // namespace restore_volumes
} // namespace kd
