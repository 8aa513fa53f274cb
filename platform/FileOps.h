#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileStamp.h"
#include "platform/SourceRoot.h"

namespace kd {

// What a directory listing found under one name.
enum class DirEntryKind {
    File,      // a regular file
    Directory, // never a symbolic link
    Link,      // a symbolic link, never followed (whatever it points to, if anything)
    Special,   // a FIFO, socket or device (opening one could block)
    Unreadable // could not be examined (error says why)
};

// One entry of a directory listing.
struct DirEntry {
    std::string name;
    DirEntryKind kind = DirEntryKind::File;
    // Also for an unreadable entry that the directory lists as a subdirectory.
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
    int error = 0; // errno, for an unreadable entry
    // What was examined (of a link: the link itself): which file it is, its exact time,
    // and its type and permission bits, so that the file need not be examined again.
    FileStamp stamp;
    std::uint32_t mode = 0;
};

struct DirListing {
    std::vector<DirEntry> entries;
    // errno when the directory could not be read (its entries may then be incomplete).
    int error = 0;
};

// The entries of dir, sorted by name (byte order). Leaves out "." and "..". Symbolic
// links are listed as links (each examined with lstat), never followed; dir itself may
// be reached through links.
DirListing listDirectory(const std::string& dir);
// The same of dir below root (dir starts with root.Dir()), reached from the root
// without following a link on the way: a directory swapped for a link is not listed
// (ELOOP), even when the swap was higher up.
DirListing listDirectory(const SourceRoot& root, const std::string& dir);

// Creates a new empty file dir/prefixXXXXXX with a unique suffix (mkstemp) and returns
// its path; throws kd::Exception when it cannot.
std::string createTemporaryFile(const std::string& dir, const std::string& prefix);

// Creates the directory and every missing one above it (mode 0777 less the umask);
// an existing directory is fine. Throws kd::Exception "Cannot create directory <the
// level that failed>: <the system's reason>" when a level cannot be made.
void createDirectoryPath(const std::string& path);

// True when something exists at path (following links); false also when that
// cannot be checked.
bool pathExists(const std::string& path);

// The last-modification time of a file or directory (following links unless told
// not to: then that of a link itself).
std::optional<std::time_t> fileModificationTime(const std::string& path, bool followLinks = true);

// True when both paths (or, for a path that does not exist, its directory) lie on
// the same file system, so that rename() can move between them.
bool sameFileSystem(const std::string& a, const std::string& b);

// rename(2): replaces an existing target in one step; false when it fails (for
// example across file systems).
bool renameFile(const std::string& from, const std::string& to);

// Copies the content and permission bits of from into a temporary file beside to,
// flushes it and renames it over to, so that to is either the old file or the whole
// copy. Throws kd::Exception with the reason on failure.
void copyFile(const std::string& from, const std::string& to);

} // namespace kd
