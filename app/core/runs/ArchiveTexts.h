#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kd {

enum class TOldEntryAction; // zip/writer/ZipWriterTypes.h

// The texts of what a backup found wrong with the archive it updates, and of how it
// dealt with it, in the language "CZ", "EN" or "SK" (others give Czech).
namespace archive_text {

// An entry of the archive not carried over as it stood; fault is the engine's English
// text of what was wrong with it.
std::string oldEntryLine(std::string_view languageCode, const std::string& archive,
                         const std::string& entry, const std::string& fault,
                         TOldEntryAction action);
// How many entries of the archive the run found damaged or under another password.
std::string countLine(std::string_view languageCode, std::uint64_t count);
// The password changed since the archive's entries were made, so every file was
// stored afresh.
std::string passwordChangedLine(std::string_view languageCode);
// The archive has no directory at its end: it is rebuilt from its entries.
std::string rebuildingLine(std::string_view languageCode, const std::string& archive);
// The archive whose directory was rebuilt has been written anew, whole.
std::string rebuiltLine(std::string_view languageCode, const std::string& archive);

} // namespace archive_text
} // namespace kd
