/*
 * Decides which files in a target directory are a profile's archives when other profiles, whose
 * names begin with this one's, share that directory. Names are matched by form: the profile name,
 * then an optional version number or run date, then an archive or part extension, or a hidden
 * set-aside copy of such a name. A longer profile name that also matches a file takes that file
 * away from this profile. present lists the matches, covers tests a path by name and directory or
 * by device and inode, and recoverSetAside restores or removes the hidden copies a killed run left
 * behind.
 */
#include "app/core/runs/ProfileArchives.h"

#include "app/core/profiles/TargetSharing.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/RenameNoReplace.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {
namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A version number as the rotation writes it: decimal, no leading zero.
bool isVersionNumber(std::string_view text) {
    // "12" passes; "012" and "0" fail.
    return allDigits(text) && text.front() != '0';
}

// "_2024_3_7_10_0_0": six numbers, each after a "_".
bool isDateSuffix(std::string_view text) {
    // Each of the six rounds needs a "_" followed by digits up to the next "_" or the end. An
    // empty field such as "__" fails, and so does anything left over after the sixth field.
    for (int field = 0; field < 6; ++field) {
        if (text.empty() || text.front() != '_')
            return false;
        text.remove_prefix(1);
        // find yields npos when no further "_" follows, and min turns that into the rest of the
        // text.
        const std::size_t end = std::min(text.find('_'), text.size());
        if (!allDigits(text.substr(0, end)))
            return false;
        text.remove_prefix(end);
    }
    return text.empty();
}

// name + "", a version number or a run's date, + ".zip", ".exe", ".zfc" or a part's
// ".001" (the dated ones only as ".zip").
bool isPlainArchiveName(std::string_view profileName, std::string_view name) {
    if (profileName.empty() || !name.starts_with(profileName))
        return false;
    name.remove_prefix(profileName.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension = name.substr(dot + 1);
    // For profile "Doc", "Doc_2024_3_7_10_0_0.zip" passes here. A dated ".exe" falls through to
    // the next check and fails there, because its stem is not a version number.
    if (extension == "zip" && isDateSuffix(stem))
        return true;
    // An empty stem or a version number passes: "Doc.zip", "Doc3.exe", "Doc.001" and "Doc3.002"
    // match, while "Doc03.zip" and "Docs.zip" do not.
    if (!stem.empty() && !isVersionNumber(stem))
        return false;
    return extension == "zip" || extension == "exe" || extension == "zfc" ||
           (extension.size() == 3 && allDigits(extension));
}

// The plain archive name inside the hidden copy an earlier run kept aside ("." +
// archive + "." + six characters); the name itself otherwise.
std::string_view archiveNameWithin(std::string_view name) {
    constexpr std::size_t kSuffix = 7;
    // The six characters themselves are not checked, only the length, the leading dot and the dot
    // seven from the end: ".Doc.zip.abcdef" yields "Doc.zip".
    if (name.size() > kSuffix + 1 && name.front() == '.' && name[name.size() - kSuffix] == '.')
        return name.substr(1, name.size() - kSuffix - 1);
    return name;
}

bool isArchiveNameOf(std::string_view profileName, std::string_view name) {
    return isPlainArchiveName(profileName, name) ||
           (archiveNameWithin(name) != name &&
            isPlainArchiveName(profileName, archiveNameWithin(name)));
}

// mkstemp's six random characters after the archive's name and a ".".
constexpr std::size_t kSetAsideSuffix = 6;

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // stat follows symbolic links, so a link to the target directory counts as the same directory;
    // if either stat fails, the paths count as different.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

ProfileArchives::ProfileArchives(std::string targetDir, std::string profileName,
                                 std::vector<std::string> sharingTarget)
    : targetDir_(withoutTrailingSlash(targetDir)), profileName_(std::move(profileName)) {
    // Only a longer name can claim a name of this one's form: of two names that both
    // begin a file name, the shorter begins the longer.
    for (std::string& other : sharingTarget)
        if (other.size() > profileName_.size() && other.starts_with(profileName_))
            longerNames_.push_back(std::move(other));
}

ProfileArchives::ProfileArchives(const TObjektZal& profile, const ProfileList& list)
    : ProfileArchives(profile.TargetDir, profile.Name, namesSharingTarget(list, profile)) {}

bool ProfileArchives::isArchiveName(std::string_view name) const {
    return isArchiveNameOf(profileName_, name);
}

std::string ProfileArchives::otherOwner(std::string_view name) const {
    // The longest name that claims it owns it.
    const std::string* owner = nullptr;
    // For example, with profiles "Doc" and "Doc2" sharing the target, "Doc21.zip" is version 21 to
    // "Doc" and version 1 to "Doc2". "Doc2" is then its other owner, and owns() is false for
    // "Doc".
    for (const std::string& other : longerNames_)
        if (isArchiveNameOf(other, name) && (!owner || other.size() > owner->size()))
            owner = &other;
    // An other owner is reported only for names this profile would claim itself.
    return owner && isArchiveName(name) ? *owner : std::string();
}

bool ProfileArchives::owns(std::string_view name) const {
    return isArchiveName(name) && otherOwner(name).empty();
}

bool ProfileArchives::ownsVersion(int k) const {
    // So when "Doc2" shares the target, ownsVersion(2) of "Doc" is false.
    return owns(profileName_ + std::to_string(k) + ".zip");
}

std::vector<std::string> ProfileArchives::present() const {
    std::vector<std::string> paths;
    // Set-aside copies match as well, since isArchiveName accepts them.
    for (const DirEntry& entry : listDirectory(targetDir_ + "/").entries)
        if (!entry.isDirectory && isArchiveName(entry.name))
            paths.push_back(targetDir_ + "/" + entry.name);
    return paths;
}

bool ProfileArchives::covers(const std::string& path) const {
    return covers(path, FileStampOf(path));
}

bool ProfileArchives::covers(const std::string& path, const std::optional<FileStamp>& stamp) const {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path in the target directory with an archive name counts even when no such file exists.
    if (isArchiveName(name) && (directory == targetDir_ || sameFile(directory, targetDir_)))
        return true;
    if (!stamp)
        return false;
    // The identities of the present archives are gathered once, at the first check that needs
    // them, and kept for the life of this object.
    if (!presentIds_) {
        presentIds_.emplace();
        for (const std::string& archive : present())
            if (const auto id = FileStampOf(archive))
                presentIds_->push_back(*id);
    }
    return std::any_of(presentIds_->begin(), presentIds_->end(), [&](const FileStamp& id) {
        return id.device == stamp->device && id.inode == stamp->inode;
    });
}

void ProfileArchives::recoverSetAside() const {
    const std::string archive = profileName_ + ".zip";
    const std::string prefix = "." + archive + ".";
    std::vector<DirEntry> copies;
    struct stat info {};
    for (DirEntry& entry : listDirectory(targetDir_ + "/").entries)
        if (entry.name.size() == prefix.size() + kSetAsideSuffix &&
            entry.name.starts_with(prefix) &&
            ::lstat((targetDir_ + "/" + entry.name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            copies.push_back(std::move(entry));
    if (copies.empty())
        return;
    // The newest copy holds the last good backup; older ones are leftovers of runs
    // killed before it.
    std::sort(copies.begin(), copies.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.modified > b.modified; });
    const std::string path = targetDir_ + "/" + archive;
    std::size_t first = 0;
    // The newest copy is moved back only when no archive of that name exists and the rename
    // succeeds without replacing one; otherwise the newest copy is deleted along with the rest.
    if (::lstat(path.c_str(), &info) != 0 &&
        renameNoReplace(targetDir_ + "/" + copies.front().name, path))
        first = 1;
    // Every copy not moved back is unlinked, and unlink failures are ignored.
    for (std::size_t i = first; i < copies.size(); ++i)
        ::unlink((targetDir_ + "/" + copies[i].name).c_str());
}

} // namespace kd
