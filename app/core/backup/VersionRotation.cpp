/*
 * Keeps the profile's numbered versions in order on disk using lstat, renameNoReplace and unlink
 * on base + number + extension names. presentVersions drives it: prepare closes gaps and picks the
 * number past the newest, and finish drops the oldest when over kept and closes gaps again.
 * oldestToDrop and expectedNumber predict those steps without touching files. Every failure is
 * kept in problems_ as a sentence.
 */
#include "app/core/backup/VersionRotation.h"

#include "app/core/backup/BackupTexts.h"
#include "lang/TResourceStrings.h"
#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {
namespace {

// The single-file forms of a version; its numbered parts come after them.
constexpr std::string_view kWholeFiles[] = {"zip", "exe", "zfc"};
// Parts are probed from ".001" upward until the first one missing, and never beyond 999.
constexpr int kMaxParts = 999;
// Beyond any count of versions kept: the search for a number of the profile's own
// ends here, whoever owns it.
constexpr int kLastNumber = 100000;

std::string partExtension(int part) {
    // The three-digit zero-padded form gives 7 as "007". The buffer fits any value up to
    // kMaxParts.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%03d", part);
    return buffer;
}

} // namespace

VersionRotation::VersionRotation(std::string base, int kept, std::function<bool(int)> ownsNumber)
    : base_(std::move(base)), kept_(kept < 1 ? 1 : kept), ownsNumber_(std::move(ownsNumber)) {}

int VersionRotation::ownAfter(int number) const {
    // The loop always advances at least once. Without ownsNumber_ this gives number + 1; with 3
    // owned by another profile, ownAfter(2) gives 4. The search ends at kLastNumber whoever owns
    // it.
    do
        ++number;
    while (ownsNumber_ && number < kLastNumber && !ownsNumber_(number));
    return number;
}

std::string VersionRotation::fileName(int number, std::string_view extension) const {
    return base_ + std::to_string(number) + std::string(extension);
}

bool VersionRotation::present(int number, std::string_view extension) const {
    struct stat info {};
    // Anything but a plain "no such file" counts as present, so that nothing is
    // written over a name that merely could not be checked.
    return ::lstat(fileName(number, std::string(".").append(extension)).c_str(), &info) == 0 ||
           errno != ENOENT;
}

std::vector<std::string> VersionRotation::filesOf(int number) const {
    std::vector<std::string> extensions;
    for (const std::string_view whole : kWholeFiles)
        if (present(number, whole))
            extensions.emplace_back(whole);
    // Parts are contiguous: the probe stops at the first missing number.
    for (int part = 1; part <= kMaxParts && present(number, partExtension(part)); ++part)
        extensions.push_back(partExtension(part));
    return extensions;
}

bool VersionRotation::exists(int number) const {
    for (const std::string_view whole : kWholeFiles)
        if (present(number, whole))
            return true;
    // A split version is recognised by its first part only.
    return present(number, partExtension(1));
}

std::vector<int> VersionRotation::presentVersions() const {
    std::vector<int> numbers;
    int k = ownAfter(0);
    // The first kept own numbers are all probed, so gaps inside them are allowed. After them, only
    // an unbroken run continues. With kept 3 and versions 1, 3, 4, 5, 7, this gives 1, 3, 4, 5;
    // number 7 is never seen.
    for (int slot = 1; slot <= kept_; ++slot, k = ownAfter(k))
        if (exists(k))
            numbers.push_back(k);
    for (; k < kLastNumber && exists(k); k = ownAfter(k))
        numbers.push_back(k);
    return numbers;
}

bool VersionRotation::move(int from, int to) {
    const std::vector<std::string> extensions = filesOf(from);
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        const std::string source = fileName(from, "." + extensions[i]);
        const std::string target = fileName(to, "." + extensions[i]);
        // A rename never overwrites, so an occupied target fails here instead.
        if (renameNoReplace(source, target))
            continue;
        problems_.push_back(
            backup_text::cannotRenameVersion(LanguageCode, source, target, std::strerror(errno)));
        // The files already moved go back, so that the version stays whole.
        while (i-- > 0)
            renameNoReplace(fileName(to, "." + extensions[i]), fileName(from, "." + extensions[i]));
        return false;
    }
    return true;
}

bool VersionRotation::remove(int number) {
    for (const std::string& extension : filesOf(number)) {
        const std::string path = fileName(number, "." + extension);
        // A file already gone is not a failure. The first real failure stops the loop, and files
        // deleted before it stay deleted.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            problems_.push_back(
                backup_text::cannotDeleteVersion(LanguageCode, path, std::strerror(errno)));
            return false;
        }
    }
    return true;
}

int VersionRotation::closeGaps(int number) {
    int next = ownAfter(0);
    // Each present version gets the next free own number in turn. With versions 1, 3, 4 and number
    // 4: 1 stays, 3 moves to 2, 4 moves to 3, and 3 is returned.
    for (const int present : presentVersions()) {
        if (present == next || move(present, next)) {
            if (present == number)
                number = next;
            next = ownAfter(next);
        } else {
            // If a move fails, numbering resumes above the version that stayed, so the order is
            // kept.
            next = ownAfter(present); // it stays; the later ones go above it
        }
    }
    return number;
}

int VersionRotation::prepare() {
    int last = 0;
    // With no versions present, newNumber_ becomes ownAfter(0), normally 1.
    closeGaps(0);
    for (const int present : presentVersions())
        last = present;
    newNumber_ = ownAfter(last);
    return newNumber_;
}

int VersionRotation::expectedNumber() const {
    const std::vector<int> present = presentVersions();
    // Traced before the new archive is written: with kept 2 and versions 1 and 2, the new number
    // is 3. Version 1 will go and the new one ends at 2, the newest's number.
    return oldestToDrop() != 0 && !present.empty() ? present.back() : newNumber_;
}

int VersionRotation::oldestToDrop() const {
    std::vector<int> present = presentVersions();
    // With the new number removed, the + 1 counts the new archive exactly once. Kept 2 with 1 and
    // 2 present gives 3 > 2, so 1 is dropped.
    std::erase(present, newNumber_); // the new archive, once it is in place
    return static_cast<int>(present.size()) + 1 > kept_ && !present.empty() ? present.front() : 0;
}

int VersionRotation::finish() {
    const std::vector<int> present = presentVersions();
    // The new archive is never the one deleted. If deletion fails, gaps are not closed and the new
    // number stays as it was.
    if (static_cast<int>(present.size()) > kept_ && present.front() != newNumber_ &&
        !remove(present.front()))
        return newNumber_;
    newNumber_ = closeGaps(newNumber_);
    return newNumber_;
}

} // namespace kd
