#pragma once
#include "app/core/profiles/ProfileList.h"

#include <string>
#include <string_view>
#include <vector>

namespace kd {

// Profiles that back up into one directory, whose archive names may meet there.

// True when both name the same directory: the same path (a trailing "/" aside), or
// the same directory reached another way.
bool sameTargetDirectory(const std::string& a, const std::string& b);

// The names of the other profiles of the list (not the record itself, nor one of its
// name) whose target is the same directory as the profile's.
std::vector<std::string> namesSharingTarget(const ProfileList& list, const TObjektZal& profile);

// True when one name is the other followed by decimal digits ("Data" and "Data3"):
// the numbered versions of the shorter one would take the other's archive names.
bool nameWithNumber(std::string_view a, std::string_view b);

// The names of the profiles of the list other than the row (-1: none is left out)
// that share the target directory with a profile of this name and target and whose
// name is this one with digits after it, or this one is theirs with digits.
std::vector<std::string> numberedNameClashes(const ProfileList& list, int exceptRow,
                                             const std::string& name, const std::string& targetDir);

// The editor's warning that the profile name and the other profile's name clash so,
// in the language "CZ", "EN" or "SK" (others give Czech).
std::string numberedNameClashText(std::string_view languageCode, const std::string& name,
                                  const std::string& otherName);

} // namespace kd
