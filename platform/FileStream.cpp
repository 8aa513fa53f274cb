/*
 * Reads and writes regular files through POSIX descriptors. Opening uses openat with O_NONBLOCK,
 * so a FIFO or device is never waited on. The descriptor is then checked to be a regular file and
 * switched back to blocking. Read and Write loop until the count is done or the data ends,
 * retrying EINTR, and advance the position the stream tracks itself. Seek calls lseek only when
 * that known position cannot answer. Every failure goes through fail, which marks the position
 * unknown and throws EStreamError.
 */
#include "platform/FileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace kd {

namespace {

int openFlags(FileOpenMode mode) {
    switch (mode) {
    case FileOpenMode::Read:
        return O_RDONLY;
    case FileOpenMode::ReadNoFollow:
        return O_RDONLY | O_NOFOLLOW;
    case FileOpenMode::Create:
        return O_RDWR | O_CREAT | O_TRUNC;
    case FileOpenMode::ReadWrite:
        return O_RDWR;
    }
    // Reached only for a value outside the enum; such a mode is treated as Read.
    return O_RDONLY;
}

// What a file that is not a regular one is, for a message.
const char* notRegular(mode_t mode) {
    if (S_ISDIR(mode))
        return "It is a directory, not a regular file";
    if (S_ISFIFO(mode))
        return "It is a named pipe, not a regular file";
    if (S_ISSOCK(mode))
        return "It is a socket, not a regular file";
    return "It is a device, not a regular file";
}

} // namespace

void RefuseIrregularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError("Cannot replace \"" + path + "\". " + notRegular(st.st_mode));
}

FileStream::FileStream(const std::string& path, FileOpenMode mode)
    : FileStream(FileAt{AT_FDCWD, path.c_str()}, path, mode) {}

FileStream::FileStream(FileAt at, const std::string& path, FileOpenMode mode)
    : path_(path), mode_(mode) {
    // The message is built before opening; Create reports "Cannot create file".
    const std::string failed =
        std::string(mode == FileOpenMode::Create ? "Cannot create file" : "Cannot open file") +
        " \"" + path + "\". ";
    // Opening a FIFO waits for a writer, a device may wait for its medium: opened
    // without waiting, and used only when it is a regular file.
    fd_ = UniqueFd(
        ::openat(at.dirFd, at.name, openFlags(mode) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    // In the open above, the 0666 mode applies only when Create makes the file (less the umask),
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    if (!fd_)
        throw EFOpenError(failed + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0)
        throw EFOpenError(failed + std::strerror(errno));
    // Checked on the opened descriptor, so the test concerns what was actually opened, not what
    // the path names later.
    if (!S_ISREG(st.st_mode))
        throw EFOpenError(failed + notRegular(st.st_mode));
    const int flags = ::fcntl(fd_.get(), F_GETFL);
    // Clearing O_NONBLOCK makes later reads and writes ordinary blocking ones.
    if (flags < 0 || ::fcntl(fd_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw EFOpenError(failed + std::strerror(errno));
    // A fresh descriptor starts at offset 0; Create has also truncated the file.
    position_ = 0;
}

// position_ stays -1, because the offset of a descriptor taken over is unknown; the first Seek
// asks lseek.
FileStream::FileStream(UniqueFd fd, const std::string& path)
    : path_(path), mode_(FileOpenMode::ReadWrite), fd_(std::move(fd)) {}

void FileStream::fail(const char* what) {
    // After an error the offset is no longer known, so the next Seek goes to lseek.
    position_ = -1;
    throw EStreamError(std::string(what) + " \"" + path_ + "\": " + std::strerror(errno));
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // read may return fewer bytes than asked, so the loop continues. It returns fewer than count
    // only at the end of the file.
    while (done < count) {
        const ssize_t n = ::read(fd_.get(), out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read file");
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    advance(done);
    return done;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_.get(), in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write file");
        }
        // A write of zero bytes ends the loop rather than spinning forever; the short count is
        // returned.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    advance(done);
    return done;
}

void FileStream::advance(std::size_t bytes) {
    // An unknown position stays unknown until a Seek.
    if (position_ >= 0)
        position_ += static_cast<std::int64_t>(bytes);
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    // For example, with position_ 100, Seek(100, Begin) or Seek(0, Current) returns 100 without a
    // system call.
    if (position_ >= 0 && ((origin == SeekOrigin::Current && offset == 0) ||
                           (origin == SeekOrigin::Begin && offset == position_)))
        return position_;
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t pos = ::lseek(fd_.get(), static_cast<off_t>(offset), whence);
    if (pos < 0)
        fail("Seek error in");
    position_ = pos;
    return pos;
}

std::int64_t FileStream::Size() {
    struct stat st {};
    // fstat leaves the descriptor's offset alone, so position_ stays valid.
    if (::fstat(fd_.get(), &st) != 0)
        fail("Cannot read the size of");
    return st.st_size;
}

void FileStream::FlushToDevice() {
    // fsync waits until the data has reached the device.
    if (::fsync(fd_.get()) != 0)
        fail("Cannot flush file");
}

void FileStream::Close() {
    // The failure of close is reported through fail with its errno.
    if (fd_ && fd_.close() != 0)
        fail("Cannot close file");
}

} // namespace kd
