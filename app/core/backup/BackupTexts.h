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

} // namespace backup_text
} // namespace kd
