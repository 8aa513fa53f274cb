/*
 * Lists the archives a restore must read for a profile, oldest first. restoreChain takes
 * keptVersions for a partial-tree profile that keeps versions and unnumberedInOrder for one that
 * does not. It falls back to findNewestArchive alone when either gives nothing or the profile
 * stores its whole tree. unnumberedInOrder scans the target directory for the profile's own
 * unnumbered and dated bases, resolves each with archiveOfBase, and orders them by writtenAt.
 */
#include "app/core/restore/ArchiveChain.h"

#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <sys/stat.h>

namespace kd {
namespace {

// When a dated archive's run started (local time), or when the archive was written.
std::time_t writtenAt(const std::string& suffix, const NewestArchive& archive) {
    // tm_year counts from 1900 and tm_mon from 0, hence the subtractions; tm_isdst -1 lets mktime
    // decide daylight saving for the local time.
    if (const auto date = runDateOfSuffix(suffix)) {
        std::tm local{};
        local.tm_year = (*date)[0] - 1900;
        local.tm_mon = (*date)[1] - 1;
        local.tm_mday = (*date)[2];
        local.tm_hour = (*date)[3];
        local.tm_min = (*date)[4];
        local.tm_sec = (*date)[5];
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
    struct stat st {};
    // An undated archive uses the file's modification time; 0 when stat fails, which sorts it
    // first.
    return ::stat(archive.path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// The unnumbered archive and the dated ones, in the order they were written.
std::vector<NewestArchive> unnumberedInOrder(const std::string& target, const std::string& name,
                                             const ProfileArchives& archives) {
    std::set<std::string> suffixes;
    // The set removes duplicate suffixes, so a base present as .zip, .exe and parts is resolved
    // once.
    for (const DirEntry& entry : listDirectory(target + "/").entries) {
        const std::size_t dot = entry.name.rfind('.');
        if (entry.isDirectory || dot == std::string::npos || !entry.name.starts_with(name) ||
            !archives.owns(entry.name))
            continue;
        const std::string suffix = entry.name.substr(name.size(), dot - name.size());
        // Only the empty suffix (the unnumbered archive) and date suffixes are kept; numbered
        // versions are left out.
        if (suffix.empty() || runDateOfSuffix(suffix))
            suffixes.insert(suffix);
    }
    std::vector<std::pair<std::time_t, NewestArchive>> dated;
    for (const std::string& suffix : suffixes)
        if (const auto found = archiveOfBase(target + "/" + name + suffix, 0))
            dated.emplace_back(writtenAt(suffix, *found), *found);
    // For equal times stable_sort keeps the set's lexicographic suffix order, so the empty suffix
    // comes first.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NewestArchive> chain;
    for (auto& [when, archive] : dated)
        chain.push_back(std::move(archive));
    return chain;
}

} // namespace

bool storesPartOfTheTree(const TObjektZal& profile) {
    return profile.BackupKind == 1 || profile.BackupKind == 2;
}

std::vector<NewestArchive> restoreChain(const TObjektZal& profile,
                                        const ProfileArchives& archives) {
    const std::string target = withoutTrailingSlash(profile.TargetDir);
    // An empty result from either source falls through to the newest archive on its own.
    if (storesPartOfTheTree(profile) && !target.empty()) {
        std::vector<NewestArchive> chain =
            profile.VersionsKept > 0 ? keptVersions(profile, archives)
                                     : unnumberedInOrder(target, profile.Name, archives);
        if (!chain.empty())
            return chain;
    }
    if (auto newest = findNewestArchive(profile, archives))
        return {*newest};
    return {};
}

} // namespace kd
