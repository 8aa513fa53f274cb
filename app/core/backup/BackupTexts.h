#pragma once
#include <string>
#include <string_view>

namespace kd {

// The backup run's own texts that the message table does not hold, in the language
// "CZ", "EN" or "SK" (others give Czech). A system's reason (strerror) put into one
// is given in that language too.
namespace backup_text {

// The oldest version could not be deleted, so more versions than set stay.
std::string cannotDeleteVersion(std::string_view languageCode, const std::string& path,
                                const std::string& reason);
// A version could not be renamed, so the versions keep their numbers.
std::string cannotRenameVersion(std::string_view languageCode, const std::string& from,
                                const std::string& to, const std::string& reason);

// The removable disk was wiped (log line).
std::string diskWiped(std::string_view languageCode, const std::string& root);
// The run found nothing to store, so the disk was not wiped.
std::string diskNotWiped(std::string_view languageCode, const std::string& root);
// The run stored nothing after all, and the wiped disk's earlier archives are gone.
std::string wipedAndNothingStored(std::string_view languageCode);

// Why a run stored nothing, each saying that the archives are kept as they were:
// nothing changed since the last run (lastRun: its date and time as shown), nothing
// changed within the last days, no file with its archive flag set.
std::string nothingChangedSince(std::string_view languageCode, const std::string& lastRun);
std::string nothingYoungerThan(std::string_view languageCode, int days);
std::string nothingWithArchiveFlag(std::string_view languageCode);

// What to add to the message of a run that ran out of room while it kept the oldest
// version (oldest: its file) for deleting once the new archive is complete.
std::string roomOfOldestVersion(std::string_view languageCode, const std::string& oldest);

} // namespace backup_text
} // namespace kd
