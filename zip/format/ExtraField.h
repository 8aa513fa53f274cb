#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The extra fields of an entry that carry its modification time. Every other field is
// passed over; a field whose length runs past the end of the extra data ends the
// parsing (lengths in damaged or hostile archives may lie).
namespace kd {

inline constexpr std::uint16_t kExtendedTimestampTag = 0x5455; // "UT"
inline constexpr std::uint16_t kNtfsTag = 0x000A;
inline constexpr std::uint16_t kInfoZipUnixTag = 0x5855; // "UX", the older Info-ZIP field
inline constexpr std::uint16_t kPkwareUnixTag = 0x000D;
inline constexpr std::uint16_t kInfoZipUidTag = 0x7875;    // "ux", user and group
inline constexpr std::uint16_t kInfoZipOldUidTag = 0x7855; // "Ux", the older form
inline constexpr std::uint16_t kZip64Tag = 0x0001;

// True when the extra data holds a ZIP64 field (the 64-bit sizes and offset of an
// entry whose 32-bit fields stand at their maximum).
bool ExtraFieldHasZip64(std::string_view extra);

// The modification time (seconds since 1970-01-01 UTC) that an extra field names:
// the extended timestamp when it carries one, else the NTFS times, else the Info-ZIP
// Unix field, else the PKWARE Unix field, else nullopt. Their 32-bit times count as
// signed (before 1970 when the top bit is set) unless the entry's DOS date
// (dosDateTime, as stored) lies in 2038 or later, where only the unsigned reading fits.
std::optional<std::int64_t> ExtraFieldModified(std::string_view extra, std::uint32_t dosDateTime);

// True when the extra field behind a local header shows that the entry was made on
// Unix, for when no central header says so: it holds a field that only writers on
// Unix put there (Info-ZIP's 0x7875, 0x7855 and 0x5855, PKWARE's 0x000D), or an
// extended timestamp without a creation time and no NTFS field. Writers on Windows that
// use the extended timestamp (Info-ZIP) record the creation time in it, and most
// record NTFS times instead; the field without either is what this program writes, and
// what Go and Java write under names that decode alike on every host.
bool LocalExtraShowsUnix(std::string_view extra);

// The extended timestamp field (tag, length 5, flag 1, the time in 32 bits: signed
// before 1970, unsigned past January 2038, as ExtraFieldModified reads it by the DOS
// date), the same in local and central headers; empty for a time before 1901-12-13 or
// after 2106-02-07, which the field cannot hold.
std::string ExtendedTimestampField(std::int64_t modified);

} // namespace kd
