/*
 * Converts entry names between the bytes a header stores and the "/"-separated names the program
 * holds. Names made on Unix are kept as raw bytes, and other hosts are decoded by flag, host and
 * encoding. EncodeEntryName marks a Unix name that looks like a Windows name with "./", and
 * DecodeEntryName removes that mark again.
 */
#include "zip/format/EntryName.h"

#include <algorithm>
#include <optional>

#include "platform/CodePage.h"
#include "zip/format/ZipRecords.h"

namespace kd {

namespace {

constexpr std::string_view kHere = "./";

// Any byte at 0x80 or above makes the name non-ASCII, so it then needs a code page or the UTF-8
// flag.
bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool unixHost(std::uint16_t versionMadeBy) {
    return HostOf(versionMadeBy) == kHostUnix;
}

// A name that readers guessing at Windows names (libarchive) would change: one with
// "\" but no "/" (split at the "\"), or one beginning like a drive ("c:", removed).
bool looksLikeWindows(std::string_view name) {
    // "a\b" counts, but "a/b\c" does not, because its "/" already shows how it splits.
    const bool backslashOnly =
        name.find('\\') != std::string_view::npos && name.find('/') == std::string_view::npos;
    return backslashOnly || BeginsWithDrive(name);
}

// ASCII and flagged names pass unchanged. MS-DOS names are read as CP852. Names from any other
// host stay as they are when they are valid UTF-8 and are read as Windows-1250 otherwise.
std::string decodeText(std::string_view stored, std::uint16_t flags, std::uint16_t versionMadeBy) {
    if ((flags & kFlagUtf8Name) || isAscii(stored))
        return std::string(stored);
    if (HostOf(versionMadeBy) == kHostMsDos)
        return toUtf8(stored, CodePage::Cp852);
    return isValidUtf8(stored) ? std::string(stored) : toUtf8(stored, CodePage::Cp1250);
}

} // namespace

std::string DecodeEntryName(std::string_view stored, std::uint16_t flags,
                            std::uint16_t versionMadeBy) {
    // A Unix name keeps "\" as a character, so "a\b" stays one file name.
    if (unixHost(versionMadeBy)) {
        // Only a "./" that EncodeEntryName would have added is removed. "./a\b" becomes "a\b",
        // while "./x/y" stays as it is.
        if (HasUnixNameMark(stored))
            stored.remove_prefix(kHere.size());
        return std::string(stored);
    }
    std::string name = decodeText(stored, flags, versionMadeBy);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

StoredName EncodeEntryName(std::string_view name, std::uint16_t versionMadeBy) {
    StoredName stored{std::string(name), false};
    // An empty result from fromUtf8 means the name has no CP852 form, and it then falls back to
    // flagged UTF-8.
    if (!isAscii(name) && isValidUtf8(name)) {
        std::optional<std::string> oem;
        if (HostOf(versionMadeBy) == kHostMsDos)
            oem = fromUtf8(name, CodePage::Cp852);
        stored = oem ? StoredName{std::move(*oem), false} : StoredName{std::string(name), true};
    }
    // For example, "a\b" made on Unix is stored as "./a\b".
    if (unixHost(versionMadeBy) && looksLikeWindows(name))
        stored.bytes.insert(0, kHere);
    return stored;
}

bool HasUnixNameMark(std::string_view stored) {
    return stored.starts_with(kHere) && looksLikeWindows(stored.substr(kHere.size()));
}

bool BeginsWithDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::size_t EntryFileNameStart(std::string_view name) {
    const auto separator = name.rfind('/');
    // For "a/b/c.txt" this gives 4, and a name with no "/" starts at 0.
    return separator == std::string_view::npos ? 0 : separator + 1;
}

} // namespace kd
