#pragma once
#include <fcntl.h>

#include <string_view>

#include "platform/UniqueFd.h"

namespace kd {

// A name in a directory open as dirFd (AT_FDCWD: the current directory), for the *at
// system calls: the name is looked up there, the directory never again by its path.
struct FileAt {
    int dirFd = AT_FDCWD;
    const char* name = nullptr;
};

// Opens path ("": the directory itself), relative to the directory open as dirFd (no leading "/",
// no ".."), without following a symbolic link in any of its parts: a link on the way fails with
// ELOOP, as does a link at its end (with O_PATH | O_NOFOLLOW in flags, the link itself is opened).
// O_CLOEXEC is added. openat2 does it in one call; where the kernel lacks it, each directory on the
// way is opened in turn, never through a link. An invalid descriptor (errno set) when it fails.
UniqueFd OpenBeneath(int dirFd, const char* path, int flags);

// Tests only: have OpenBeneath walk the path part by part, as where openat2 is
// missing; and call hook (nullptr: none) with the path before each OpenBeneath, so
// that a test can change the tree at that very moment.
void WalkBeneathForTests(bool walk);
void SetBeforeOpenBeneathForTests(void (*hook)(std::string_view path));

} // namespace kd
