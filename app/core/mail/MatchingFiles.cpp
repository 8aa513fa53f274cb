/*
 * Lists the files that an archive mail carries. A name ending in a dot and three to six digits is
 * taken as the last part of a numbered set and expanded to every part from 1 up, keeping only
 * those present as regular files. Any other name is a wildcard pattern matched against the entries
 * of its directory. nameMatches compares one entry name with the pattern, where "?" takes a whole
 * UTF-8 character. archiveFiles counts every file found but keeps at most limit of them.
 */
#include "app/core/mail/MatchingFiles.h"

#include <cstdio>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace kd {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Length of the UTF-8 character that starts with byte c.
std::size_t characterLength(unsigned char c) {
    // Lead bytes 0xC0–0xDF give 2, 0xE0–0xEF give 3 and 0xF0 and up give 4; ASCII and stray
    // continuation bytes give 1, so a scan always moves on.
    return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// The number of the last part when archive names one of a set ("P.003": 3), else 0.
unsigned long lastPartNumber(const std::string& archive) {
    const std::size_t dot = archive.rfind('.');
    // A slash after the dot means the dot belongs to a directory name, as in "dir.001/x", so that
    // is no set.
    if (dot == std::string::npos || archive.find('/', dot) != std::string::npos)
        return 0;
    const std::string digits = archive.substr(dot + 1);
    // Three digits at least; more once a set passes 999 parts.
    if (digits.size() < 3 || digits.size() > 6 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // "P.003" gives 3; "P.000" gives 0, so it is treated as a plain name.
    return std::stoul(digits);
}

std::string partName(const std::string& stem, unsigned long number) {
    char extension[16];
    // The number is padded to at least three digits, so 7 gives ".007" and 1000 gives ".1000".
    std::snprintf(extension, sizeof extension, ".%03lu", number);
    return stem + extension;
}

} // namespace

std::vector<std::string> partsOfSet(const std::string& lastPart) {
    const unsigned long last = lastPartNumber(lastPart);
    if (last == 0)
        return {lastPart};
    // "dir/P.003" has the stem "dir/P", giving "dir/P.001", "dir/P.002" and "dir/P.003".
    const std::string stem = lastPart.substr(0, lastPart.rfind('.'));
    std::vector<std::string> parts;
    for (unsigned long number = 1; number <= last; ++number)
        parts.push_back(partName(stem, number));
    return parts;
}

ArchiveFiles archiveFiles(const std::string& archive, std::size_t limit) {
    ArchiveFiles result;
    if (lastPartNumber(archive) > 0) {
        for (const std::string& part : partsOfSet(archive)) {
            if (!isRegularFile(part))
                continue;
            // Parts past limit are still counted, so total tells the caller how many were left
            // out.
            ++result.total;
            if (result.files.size() < limit)
                result.files.push_back(part);
        }
        return result;
    }
    // All matches are fetched, so total is the true count before the list is cut to limit.
    result.files = matchingFiles(archive, static_cast<std::size_t>(-1));
    result.total = result.files.size();
    if (result.files.size() > limit)
        result.files.resize(limit);
    return result;
}

bool nameMatches(std::string_view pattern, std::string_view name) {
    // Greedy matching with one point to come back to: the last "*" seen.
    std::size_t p = 0, n = 0;
    // starP stays npos until the first "*"; with no star to fall back on, a mismatch fails at
    // once.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(static_cast<unsigned char>(name[n]));
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch, the last "*" absorbs one more character and the pattern resumes after
            // it. For "*.zip" and "a.zip", the star first takes nothing, '.' fails against 'a',
            // then the star takes "a" and the rest matches.
            p = starP;
            starN += characterLength(static_cast<unsigned char>(name[starN]));
            n = starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size() && n == name.size();
}

std::vector<std::string> matchingFiles(const std::string& pattern, std::size_t limit) {
    const std::size_t slash = pattern.rfind('/');
    // "a/b*" reads directory "a" with prefix "a/"; "/x*" reads "/" with prefix "/"; "x*" reads "."
    // with no prefix.
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : pattern.substr(0, slash);
    const std::string prefix = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string namePattern =
        slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    std::vector<std::string> files;
    if (namePattern.empty() || limit == 0)
        return files;
    // Without wildcards no directory is read; the path itself is checked.
    if (namePattern.find_first_of("*?") == std::string::npos) {
        if (isRegularFile(pattern))
            files.push_back(pattern);
        return files;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !nameMatches(namePattern, name))
            continue;
        // Directories and other entries that are not regular files are skipped.
        if (!isRegularFile(prefix + name))
            continue;
        files.push_back(prefix + name);
        // limit is at least 1 here, since 0 returned earlier.
        if (files.size() == limit)
            break;
    }
    return files;
}

} // namespace kd
