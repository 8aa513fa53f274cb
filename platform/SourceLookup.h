#pragma once
#include <optional>
#include <string>

#include "platform/OpenBeneath.h"
#include "platform/SourceRoot.h"
#include "platform/UniqueFd.h"

struct stat;

namespace kd {

// Looks files up one after another, mostly several in one directory: the directory is
// opened once and each name looked up in it, rather than the whole path walked every
// time. A directory below one of the roots is reached from its root without following
// a symbolic link (a path that now leads through one fails with ELOOP); any other is
// opened as named. A directory moved away while its files are looked up is the one
// that was opened until a file of another directory is looked up. One thread's own.
class SourceLookup {
public:
    // roots (nullptr: none) must outlive the lookup.
    explicit SourceLookup(const SourceRoots* roots = nullptr) : roots_(roots) {}

    // Where the last name of path lies: its directory's descriptor and the name (".",
    // the directory itself, for a path ending in "/"), valid while path is and until
    // the next lookup; nullopt (errno set) when the directory cannot be reached.
    std::optional<FileAt> Locate(const std::string& path);
    // lstat(2) of path, and where it lies (as Locate); nullopt (errno set) when it
    // cannot be examined.
    std::optional<FileAt> Stat(const std::string& path, struct stat& st);
    // Opens path with flags, a link at its end refused (ELOOP) as well; an invalid
    // descriptor (errno set) when it fails.
    UniqueFd Open(const std::string& path, int flags);

private:
    const SourceRoots* roots_;
    std::string dir_; // the directory looked in last, with its "/"
    int dirFd_ = -1;  // its descriptor (owned_ or a root's), -1 when not open
    UniqueFd owned_;
};

} // namespace kd
