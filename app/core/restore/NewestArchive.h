#pragma once
#include "app/core/profiles/ObjektZal.h"
#include "app/core/runs/ProfileArchives.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// The archive a profile's last backup run wrote into its target directory.
struct NewestArchive {
    std::string path; // the file to open: the archive, or the last part of a part set
    int version = 0;  // its number among the kept versions; 0 for an unnumbered one
    bool partSet = false;
};

// The archive of one base B (target directory + name, + version number or run date):
// B.zip, the self-extracting B.exe, or the last of the parts B.001, B.002, ...; the
// most recently written of them when several are there. version: its number among
// the kept versions, 0 for none.
std::optional<NewestArchive> archiveOfBase(const std::string& base, int version);

// The start of a run named by it, year, month, day, hour, minute and second, from
// the suffix "_y_m_d_h_m_s" of a dated archive's base name; nullopt for another text.
std::optional<std::array<int, 6>> runDateOfSuffix(std::string_view suffix);

// The profile's own numbered versions 1, 2, ... present without a gap, in order (a
// number another profile sharing the target owns is skipped); empty when there are none.
std::vector<NewestArchive> keptVersions(const TObjektZal& profile, const ProfileArchives& archives);

// Finds the profile's newest archive. An archive base B (target directory + name, +
// version number or run date) is present as B.zip, as the self-extracting program
// B.exe, or as the part files B.001, B.002, ... of a split archive (whose last part,
// holding the directory, is opened); when several are there the most recently
// written one counts.
//
// With numbered versions kept, a run writes the number after the last of the
// versions 1, 2, ... present without a gap (after deleting 1 and moving the others
// down when that passes the count), so that number is the newest; a higher number
// behind a gap is a stale left-over. When version 1 is missing, or no versions are
// kept, the most recently written of the profile's archives counts: the unnumbered
// one, those of runs named with their date and time, and with versions kept the
// numbered ones.
//
// Only the profile's own archives count (ProfileArchives::owns): a number whose name
// another profile sharing the target owns is skipped, as the rotation skips it.
// nullopt when the profile has no archive of its own.
std::optional<NewestArchive> findNewestArchive(const TObjektZal& profile,
                                               const ProfileArchives& archives);
// The same when no other profile shares the target.
std::optional<NewestArchive> findNewestArchive(const TObjektZal& profile);

} // namespace kd
