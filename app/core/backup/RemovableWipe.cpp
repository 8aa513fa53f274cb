/*
 * Decides whether the removable medium under a backup target may be wiped, and wipes it.
 * CheckRemovableDisk asks the VolumeService for the target's volume, hands back its mount point,
 * and refuses the root and any medium holding a guarded directory. WipeMedium takes that mount
 * point afterwards and deletes files recursively, staying on the medium's own device.
 */
#include "app/core/backup/RemovableWipe.h"

#include "lang/Translations.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {
namespace {

namespace fs = std::filesystem;

std::string normalised(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the existing part of the path. On error, purely lexical
    // normalisation is used instead.
    fs::path p = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec)
        p = fs::absolute(path).lexically_normal();
    std::string text = p.string();
    // Trailing slashes go, but a lone "/" stays, so "/media/usb/" and "/media/usb" compare equal.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Deletes the files below dir (on device), depth first; errors are ignored.
void deleteFilesBelow(const std::string& dir, dev_t device) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        struct stat info {};
        // lstat does not follow links, so a link to a directory is unlinked as a file.
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // A directory on another device is a mount below the medium and is not entered.
            if (info.st_dev == device)
                deleteFilesBelow(path, device);
        } else {
            ::unlink(path.c_str());
        }
    }
}

} // namespace

std::string wipeRefusedText(std::string_view languageCode) {
    static constexpr Translations kText{
        "Disk nebude smazán: obsahuje systém, program nebo zdrojový adresář: ",
        "The disk will not be wiped: it holds the system, the program or the source "
        "directory: ",
        "Disk nebude zmazaný: obsahuje systém, program alebo zdrojový adresár: "};
    return kText.in(languageCode);
}

bool isInsideDirectory(const std::string& path, const std::string& dir) {
    const std::string p = normalised(path);
    const std::string d = normalised(dir);
    // Every path lies inside the root. The general test would miss this: with d "/" and p "/a",
    // p[1] is 'a', not '/'.
    if (d == "/")
        return true;
    // The slash check keeps "/media/usb2" from counting as inside "/media/usb".
    return p == d || (p.size() > d.size() && p.compare(0, d.size(), d) == 0 && p[d.size()] == '/');
}

WipeResult CheckRemovableDisk(const VolumeService& volumes, const std::string& targetDir,
                              const WipeGuards& guards, std::string& mediumRoot) {
    const auto volume = volumes.volumeOf(targetDir);
    mediumRoot = volume ? volume->mountPoint : std::string();
    if (!volume || !volume->removable)
        return WipeResult::NotRemovable;
    if (normalised(mediumRoot) == "/" ||
        (!guards.programDirectory.empty() &&
         isInsideDirectory(guards.programDirectory, mediumRoot)) ||
        (!guards.sourceDirectory.empty() && isInsideDirectory(guards.sourceDirectory, mediumRoot)))
        return WipeResult::Refused;
    // This only allows the wipe; nothing has been deleted yet.
    return WipeResult::Wiped;
}

void WipeMedium(const std::string& mediumRoot) {
    struct stat root {};
    if (::lstat(mediumRoot.c_str(), &root) != 0 || !S_ISDIR(root.st_mode))
        return; // not mounted: nothing to delete
    deleteFilesBelow(mediumRoot, root.st_dev);
}

} // namespace kd
