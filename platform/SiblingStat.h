#pragma once
#include <string>

#include "platform/SourceLookup.h"

struct stat;

namespace kd {

// stat(2) of files looked up one after another, mostly several in one directory
// (SourceLookup, without roots: each directory opened as named). Follows a symbolic
// link at the end of the path, as stat(2) does, unless told to look at a link itself,
// as lstat(2) does.
class SiblingStat {
public:
    explicit SiblingStat(bool followLinks = true) : follow_(followLinks) {}

    // stat(2) of path; false (errno set) when it fails.
    bool Stat(const std::string& path, struct stat& st);

private:
    bool follow_;
    SourceLookup lookup_;
};

} // namespace kd
