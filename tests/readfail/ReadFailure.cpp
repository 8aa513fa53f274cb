#include "ReadFailure.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

std::atomic<bool> armed{false};
std::atomic<dev_t> failingDevice{0};
std::atomic<ino_t> failingInode{0};

bool arm(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0)
        return false;
    failingDevice = st.st_dev;
    failingInode = st.st_ino;
    armed = true;
    return true;
}

// The program started with the variable set fails from its first read on.
[[gnu::constructor]] void armFromEnvironment() {
    arm(std::getenv("KORDYNE_TEST_EIO_FILE"));
}

bool failing(int fd) {
    if (!armed.load(std::memory_order_relaxed))
        return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == failingDevice &&
           st.st_ino == failingInode;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    static const auto real = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
    if (failing(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count);
}

namespace kd::test {

bool FailReadsOf(const char* path) {
    return arm(path);
}

void StopFailingReads() {
    armed = false;
}

} // namespace kd::test
