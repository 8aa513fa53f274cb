#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How entry names are stored. The program holds a name with "/" between its
// directories: UTF-8 text, or the bytes of a Linux name that is not valid UTF-8.
namespace kd {

// Decodes a stored name (host: the high byte of version-made-by; 0 for local
// headers):
// - UTF-8 when the flags carry the UTF-8 bit;
// - made on Unix: the bytes as they are, whatever their encoding (as unzip takes
//   them on Linux), "\" and a leading "c:" part of the name, and the "./"
//   EncodeEntryName puts in front of such names taken off again;
// - made on MS-DOS: CP852; on any other host: UTF-8 when valid, else Windows-1250;
// - on every host but Unix "\" separates directories as "/" does.
std::string DecodeEntryName(std::string_view stored, std::uint16_t flags,
                            std::uint16_t versionMadeBy);

struct StoredName {
    std::string bytes;
    bool utf8 = false; // the UTF-8 flag bit must be set
};

// Encodes a held name for storing: ASCII as it is; bytes that are not valid UTF-8 (a
// Linux name in a legacy encoding) as they are, without the flag, for an entry made
// on Unix; CP852 when every character has a CP852 byte and the host is MS-DOS; else
// UTF-8 with the flag. A name made on Unix that holds "\" but no "/", or begins like
// a drive ("c:/x", a directory "c:" as Wine makes them), gets "./" in front: readers
// that guess at Windows names (libarchive splits the first at its "\" and drops the
// "c:") then keep it whole, and every reader drops the "./".
StoredName EncodeEntryName(std::string_view name, std::uint16_t versionMadeBy);

// True when a stored name has the "./" EncodeEntryName puts in front of a name made on
// Unix that readers would take for a Windows name: a mark of an entry made on Unix
// where no central header tells the host.
bool HasUnixNameMark(std::string_view stored);

// True when name begins with a letter and ":", as a Windows drive ("C:").
bool BeginsWithDrive(std::string_view name);

// Where the file name begins in a held name: behind its last "/". Neither "\" nor
// ":" separates: Linux file names hold both. Every split of a name into directory
// and file name goes through here, so that listing, sorting and extracting agree.
std::size_t EntryFileNameStart(std::string_view name);

} // namespace kd
