#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class TZipReader;

// What reading an archive found amiss although it could read it, as a restore tells
// it in the profile's log and its closing box, in the language "CZ", "EN" or "SK".
struct ArchiveNotes {
    std::vector<std::string> lines;
    // Files of the archive may be lost beyond those named: the restore is never
    // complete.
    bool damaged = false;
};

// The notes on the archive the reader read last: a directory rebuilt from the local
// headers, an end record whose count of entries differs from the directory's.
ArchiveNotes archiveNotes(std::string_view languageCode, const TZipReader& reader);

// The line for entries of the archive that a restore neither restored nor named with
// a reason (there should be none).
std::string unaccountedEntriesLine(std::string_view languageCode, int entries);

} // namespace kd
