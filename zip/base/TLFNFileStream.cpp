/*
 * Buffered file stream over an owned file, opened by path, relative to a directory or from an
 * existing descriptor, with a DOS timestamp read from the open file.
 */
#include "zip/base/TLFNFileStream.h"

#include <sys/stat.h>

#include "zip/base/DosDateTime.h"

namespace kd {

TLFNFileStream::TLFNFileStream(const std::string& fileName, std::size_t bufferSize,
                               bool flushOnClose, FileOpenMode mode)
    : OwnedFileStream(fileName, mode), TS_BufferStream(File, bufferSize) {
    // Flushing on close is requested only for a file opened writable.
    SetFlushOnClose(flushOnClose && File.Writable());
}

TLFNFileStream::TLFNFileStream(FileAt at, const std::string& fileName, std::size_t bufferSize,
                               FileOpenMode mode)
    : OwnedFileStream(at, fileName, mode), TS_BufferStream(File, bufferSize) {}

TLFNFileStream::TLFNFileStream(UniqueFd fd, const std::string& fileName, std::size_t bufferSize,
                               bool flushOnClose)
    : OwnedFileStream(std::move(fd), fileName), TS_BufferStream(File, bufferSize) {
    SetFlushOnClose(flushOnClose);
}

void TLFNFileStream::Close() {
    // The buffer is closed before the file it writes to.
    TS_BufferStream::Close();
    File.Close();
}

std::uint32_t TLFNFileStream::FileDosDateTime() const {
    struct stat st {};
    // When fstat fails, a fixed fallback value goes through the same clamp in place of the
    // modification time.
    if (::fstat(Handle(), &st) != 0)
        return DosDateTimeClamp(0xFFFFFFFFu);
    return DosDateTimeClamp(UnixTimeToDosDateTime(st.st_mtime));
}

} // namespace kd
