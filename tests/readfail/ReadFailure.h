#pragma once

// A stand-in for a failing disk: while armed, every read(2) of one file (by device
// and inode, whatever the descriptor) fails with EIO. Built as a shared library that
// comes before the C library, so that its read() is the one every part of a program
// calls: linked into a test program, or loaded into the real one with LD_PRELOAD and
// KORDYNE_TEST_EIO_FILE naming the file.
namespace kd::test {

// Arms the failure for the file at path (it must exist); false when it cannot be
// looked up.
bool FailReadsOf(const char* path);
void StopFailingReads();

// Arms it while it lives.
class FailingReads {
public:
    explicit FailingReads(const char* path) { FailReadsOf(path); }
    ~FailingReads() { StopFailingReads(); }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};

} // namespace kd::test
