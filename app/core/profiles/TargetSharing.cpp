/*
 * Detects profiles that back up into one directory and, among them, pairs whose names differ only
 * by trailing decimal digits, then builds the localized warning about such a pair.
 * sameTargetDirectory first compares the paths with trailing slashes removed, then falls back to
 * the device and inode that stat reports, so another spelling of the same directory still matches.
 * namesSharingTarget and numberedNameClashes both walk every row of a ProfileList through
 * sameTargetDirectory; numberedNameClashes also applies nameWithNumber. numberedNameClashText then
 * fills kClashText with a name the caller found.
 */
#include "app/core/profiles/TargetSharing.h"

#include "lang/Translations.h"

#include <algorithm>
#include <sys/stat.h>

namespace kd {
namespace {

// "%1" the other profile, "%2" an archive name the two profiles could both use.
constexpr Translations kClashText = {
    "Profil \"%1\" zálohuje do stejného adresáře a jméno jednoho z obou profilů je jménem "
    "druhého s číslem na konci. Archiv, jehož jméno by mohly použít oba (např. \"%2\"), patří "
    "profilu s delším jménem; číslované verze druhého profilu jeho čísla přeskočí. Přehlednější "
    "je jeden z profilů přejmenovat nebo mu dát jiný cílový adresář.",
    "The profile \"%1\" backs up into the same directory, and the name of one of the two "
    "profiles is the other's name with a number after it. An archive name both could use (such "
    "as \"%2\") belongs to the profile with the longer name; the numbered versions of the other "
    "skip its numbers. Renaming one of the profiles, or giving it another target directory, "
    "keeps their archives clearly apart.",
    "Profil \"%1\" zálohuje do rovnakého adresára a meno jedného z oboch profilov je menom "
    "druhého s číslom na konci. Archív, ktorého meno by mohli použiť oba (napr. \"%2\"), patrí "
    "profilu s dlhším menom; číslované verzie druhého profilu jeho čísla preskočia. "
    "Prehľadnejšie je jeden z profilov premenovať alebo mu dať iný cieľový adresár."};

// Replaces only the first occurrence; when the key is absent the text is left unchanged, so a
// translation without "%2" simply shows no example.
void replaceFirst(std::string& text, std::string_view key, const std::string& value) {
    if (const std::size_t at = text.find(key); at != std::string::npos)
        text.replace(at, key.size(), value);
}

// Strips every trailing '/' but keeps a lone "/" so the root stays a path; "/data//" becomes
// "/data".
std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool sameTargetDirectory(const std::string& a, const std::string& b) {
    const std::string left = withoutSlash(a);
    const std::string right = withoutSlash(b);
    // Equal spellings match without touching the filesystem, so two profiles naming the same
    // nonexistent directory still count as sharing it.
    if (left == right)
        return true;
    struct stat sa {
    }, sb{};
    // stat follows symbolic links, so two paths reaching one directory have the same device and
    // inode; any stat failure, such as a missing path, gives false.
    return !left.empty() && !right.empty() && ::stat(left.c_str(), &sa) == 0 &&
           ::stat(right.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::vector<std::string> namesSharingTarget(const ProfileList& list, const TObjektZal& profile) {
    std::vector<std::string> names;
    for (int row = 0; row < list.count(); ++row) {
        const TObjektZal& other = list.record(row);
        // The record is left out both by address and by name, so another record carrying the same
        // name is skipped too; unnamed profiles are never listed.
        if (&other != &profile && other.Name != profile.Name && !other.Name.empty() &&
            sameTargetDirectory(other.TargetDir, profile.TargetDir))
            names.push_back(other.Name);
    }
    return names;
}

bool nameWithNumber(std::string_view a, std::string_view b) {
    if (a.size() > b.size())
        std::swap(a, b);
    // After the swap a is the shorter one, and equal lengths fail, so identical names never clash.
    // "Data" and "Data3" give true; "Data" and "Data3x" give false; an empty name gives false.
    return !a.empty() && b.size() > a.size() && b.starts_with(a) &&
           std::all_of(b.begin() + static_cast<std::ptrdiff_t>(a.size()), b.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> numberedNameClashes(const ProfileList& list, int exceptRow,
                                             const std::string& name,
                                             const std::string& targetDir) {
    std::vector<std::string> names;
    for (int row = 0; row < list.count(); ++row) {
        const TObjektZal& other = list.record(row);
        // Only the row index is excluded, so -1 leaves every row in; a row with exactly this name
        // is still dropped, because nameWithNumber rejects equal names.
        if (row != exceptRow && nameWithNumber(name, other.Name) &&
            sameTargetDirectory(other.TargetDir, targetDir))
            names.push_back(other.Name);
    }
    return names;
}

std::string numberedNameClashText(std::string_view languageCode, const std::string& name,
                                  const std::string& otherName) {
    std::string text = kClashText.in(languageCode);
    replaceFirst(text, "%1", otherName);
    // The example is the longer name plus ".zip": for "Data" and "Data3" it is "Data3.zip", the
    // name the text says both profiles could use.
    replaceFirst(text, "%2", (name.size() > otherName.size() ? name : otherName) + ".zip");
    return text;
}

} // namespace kd
