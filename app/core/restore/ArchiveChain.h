#pragma once
#include "app/core/profiles/ObjektZal.h"
#include "app/core/restore/NewestArchive.h"
#include "app/core/runs/ProfileArchives.h"

#include <vector>

namespace kd {

// True for a profile whose runs store only part of its tree ("younger than N days",
// "changed since the last run"), so that the tree lies across all of its archives.
bool storesPartOfTheTree(const TObjektZal& profile);

// The archives a restore of the profile takes, oldest first; the last is the newest
// (findNewestArchive). A profile that stores part of its tree in each run gives every
// archive of its own: with versions kept, the versions 1, 2, ... present without a
// gap; without, the unnumbered archive and those named with their run's start, in the
// order they were written (a dated one at the moment its name gives). Any other
// profile, and one keeping versions whose first is missing, gives its newest archive
// alone. Empty when the profile has no archive of its own.
std::vector<NewestArchive> restoreChain(const TObjektZal& profile, const ProfileArchives& archives);

} // namespace kd
