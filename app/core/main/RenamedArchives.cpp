/*
 * Plans the renames of a renamed profile's archives in its old target directory, without moving
 * anything. It lists the directory, picks the files that ProfileArchives says the old name owns,
 * and builds each new name by putting the new profile name in place of the old one, at the start
 * or after a leading dot. The moves are collected even when an obstacle is found; obstacle keeps
 * only the first reason found.
 */
#include "app/core/main/RenamedArchives.h"

#include "app/core/profiles/ProfileTexts.h"
#include "app/core/profiles/TargetSharing.h"
#include "app/core/runs/ProfileArchives.h"
#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <cstring>

namespace kd {

ArchiveMoves renamedArchives(const TObjektZal& before, const TObjektZal& after,
                             const ProfileList& list) {
    ArchiveMoves result;
    const std::string target = withoutTrailingSlash(before.TargetDir);
    if (target.empty())
        return result; // nowhere to have written an archive
    const DirListing listing = listDirectory(target + "/");
    // A listing failure is reported with the system's error text, and no moves are returned.
    if (listing.error != 0) {
        result.obstacle = localText(LanguageCode, ProfileText::TargetUnreachable) + target +
                          " (" + EngineMessageText(std::strerror(listing.error)) + ")";
        return result;
    }
    // The renamed profile leaves the list's names out of both: its own old name
    // claims nothing from the new one.
    const std::vector<std::string> sharing = namesSharingTarget(list, before);
    const ProfileArchives oldArchives(target, before.Name, sharing);
    const ProfileArchives newArchives(target, after.Name, sharing);
    for (const DirEntry& entry : listing.entries) {
        if (entry.isDirectory || !oldArchives.owns(entry.name))
            continue;
        // "Old3.zip" becomes "New3.zip", a copy kept aside ".Old3.zip.x1Y2z3" ".New3.zip.x1Y2z3".
        const std::size_t start = entry.name.front() == '.' ? 1 : 0;
        const std::string name = entry.name.substr(0, start) + after.Name +
                                 entry.name.substr(start + before.Name.size());
        result.moves.push_back({target + "/" + entry.name, target + "/" + name});
        // Only the first obstacle is kept. Each new name must belong to the new profile name among
        // the profiles sharing the target.
        if (result.obstacle.empty() && !newArchives.owns(name))
            result.obstacle = localText(LanguageCode, ProfileText::NameOfOther) + target + "/" + name;
    }
    // A changed target matters only when there are archives to move.
    if (result.obstacle.empty() && !result.moves.empty() &&
        !sameTargetDirectory(before.TargetDir, after.TargetDir))
        result.obstacle = localText(LanguageCode, ProfileText::TargetChanged);
    return result;
}

} // namespace kd
