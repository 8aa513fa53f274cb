#pragma once
#include "app/core/profiles/ProfileList.h"
#include "app/core/profiles/ProfileRename.h"

namespace kd {

// The moves that give the archives of a profile renamed from `before` to `after` the
// new name: every file in the target directory that is the profile's own archive
// (ProfileArchives::owns: versions, parts, self-extracting programs, ".zfc", dated
// archives, copies kept aside), named alike with the new name in place of the old.
// An obstacle instead when the target directory cannot be listed, when the edit moves
// the target elsewhere while archives are there, or when a new name is one that
// another profile sharing the target owns. list: the profiles, `before` among them.
ArchiveMoves renamedArchives(const TObjektZal& before, const TObjektZal& after,
                             const ProfileList& list);

} // namespace kd
