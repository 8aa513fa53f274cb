/*
 * Turns an entry's held name into a path below the destination and matches extraction masks
 * against stored names. MakeExtractPath splits the name at EntryFileNameStart into directory and
 * file name, then strips a leading rootDir and a non-Unix drive from the directory part.
 * appendComponents breaks what is left into plain components and refuses the whole name on "..".
 * NamesNothing and ExtractMaskMatches read the held name on their own.
 */
#include "zip/extract/ExtractPath.h"

#include <algorithm>

#include "zip/base/WildMatch.h"
#include "zip/format/EntryName.h"
#include "zip/format/ZipRecords.h"

namespace kd {

namespace {

// ASCII only, so the comparison does not depend on the locale; any other byte compares as it is.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

// Appends the components of path; false on "..".
bool appendComponents(std::string_view path, std::vector<std::string>& out) {
    // "a//b/./c" gives a, b and c: empty and "." parts are dropped, so a leading "/" leaves
    // nothing behind.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // One ".." anywhere refuses the whole name, even where earlier parts would absorb it.
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            out.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        // slash + 1 steps past the separator; a trailing "/" leaves an empty view and ends the
        // loop.
        path.remove_prefix(slash + 1);
    }
    return true;
}

// Only names of other hosts than Unix can begin with a drive ("C:"); on Unix that is
// a directory's name.
bool hasDrive(const TZipHeaderInfo& entry, std::string_view name) {
    return HostOf(entry.VersionMadeBy) != kHostUnix && BeginsWithDrive(name);
}

} // namespace

// With base "out", Dirs {"a"} and Name "f" give "out/a/f"; with base "" or "/", no extra slash is
// put before the first part.
std::string ExtractPath::JoinedTo(const std::string& base) const {
    std::string result = base;
    auto add = [&result](const std::string& part) {
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += part;
    };
    for (const auto& dir : Dirs)
        add(dir);
    if (!Name.empty())
        add(Name);
    return result;
}

std::optional<ExtractPath> MakeExtractPath(const TZipHeaderInfo& entry, std::string_view rootDir,
                                           bool recreateDirs) {
    const std::string storedName = entry.FullName();
    const std::size_t split = EntryFileNameStart(storedName);
    std::string_view dir = std::string_view(storedName).substr(0, split);
    ExtractPath path;
    path.Name = storedName.substr(split);
    // Checked before recreateDirs because the name alone is joined too, and "." or ".." would then
    // name a directory rather than a file.
    if (path.Name == "." || path.Name == "..")
        return std::nullopt;
    if (!recreateDirs)
        return path;
    // The prefix is removed from the directory part only. Rootdir "Top/" and dir "top/sub/" leave
    // "sub/", so Dirs is {"sub"}.
    if (!rootDir.empty() && startsWithNoCase(dir, rootDir))
        dir.remove_prefix(rootDir.size());
    // The two removed bytes are the "C:"; a "/" after them becomes an empty part and is dropped.
    if (hasDrive(entry, dir))
        dir.remove_prefix(2);
    if (!appendComponents(dir, path.Dirs))
        return std::nullopt;
    return path;
}

bool NamesNothing(const TZipHeaderInfo& entry) {
    const std::string storedName = entry.FullName();
    std::string_view name = storedName;
    if (hasDrive(entry, name))
        name.remove_prefix(2);
    // "", "/", "//" and "C:/" all hold no byte but "/", so find_first_not_of returns npos.
    return name.find_first_not_of('/') == std::string_view::npos;
}

bool ExtractMaskMatches(std::string_view mask, std::string_view storedName) {
    if (WildcardMatch(mask, storedName))
        return true;
    // For "dir/readme" the leaf is "readme", so "dir/readme." is tried as well. A directory entry
    // has an empty leaf and gets no second try.
    const std::string_view leaf = storedName.substr(EntryFileNameStart(storedName));
    return !leaf.empty() && leaf.find('.') == std::string_view::npos &&
           WildcardMatch(mask, std::string(storedName) + ".");
}

} // namespace kd
