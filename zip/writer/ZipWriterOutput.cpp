/*
 * Writes a new archive into a temporary file beside the target, never into the target itself.
 * Every write is first checked against a size limit, and a write error becomes ENotEnoughRoom.
 * Writes go through a PositionStream over a buffered file stream opened on a duplicate of the
 * temporary file's descriptor. Commit comes after all writes: it cuts the file to its end, sets
 * its permission bits and renames it into place.
 */
#include "zip/writer/ZipWriterOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "zip/writer/ZipWriterTypes.h"

namespace kd {

namespace {

constexpr std::size_t kCopyChunk = 16384;

// The permission bits the archive gets: those of the file it replaces (a user who
// shared it keeps it shared), else the owner's alone, as a backup of files others may
// not read must not be readable by them.
mode_t archiveMode(const std::string& zipName) {
    struct stat st {};
    if (::stat(zipName.c_str(), &st) == 0)
        return st.st_mode & 07777;
    return 0600;
}

// errno is read here, so this must be called straight after the failed system call it reports.
[[noreturn]] void failCommit(const std::string& zipName, const char* what) {
    throw Exception("Cannot write " + zipName + ": " + what + ": " + std::strerror(errno));
}

} // namespace

ZipWriterOutput::ZipWriterOutput(const std::string& zipName, std::uint64_t maxSize)
    : zipName_(zipName), maxSize_(maxSize) {
    openFile(zipName);
}

// Opens no file, so out_ stays empty until openFile runs.
ZipWriterOutput::ZipWriterOutput(std::string zipName)
    : zipName_(std::move(zipName)), maxSize_(kMaxZipSize) {}

ZipWriterOutput::~ZipWriterOutput() = default;

void ZipWriterOutput::openFile(const std::string& target) {
    // out_ refers to *stream_, so it is dropped before the stream it wraps.
    out_.reset();
    stream_.reset();
    // Owner-only until Commit gives the archive its own permission bits.
    temp_ = std::make_unique<TempFileBeside>(target, 0600);
    stream_ = std::make_unique<TLFNFileStream>(temp_->DupFd(), target, kZipBufferSize, true);
    out_ = std::make_unique<PositionStream>(*stream_);
}

void ZipWriterOutput::CheckRoom(std::uint64_t count) {
    const auto position = static_cast<std::uint64_t>(Position());
    // With maxSize_ 1000 and position 900, a count of 100 passes (exactly 1000), but 101 throws.
    if (position + count > maxSize_)
        throw EZipTooLarge("The archive " + zipName_ +
                           " would pass 4 GiB, which a ZIP archive without ZIP64 cannot hold");
}

void ZipWriterOutput::WriteLocalHeader(TZipHeaderInfo& header) {
    CheckRoom(header.LocalHeaderSize());
    header.WriteLocalHeader(*out_);
}

// Only the room is checked here; the first argument is not used.
void ZipWriterOutput::PlaceEntry(std::uint64_t, std::uint64_t entrySize) {
    CheckRoom(entrySize);
}

void ZipWriterOutput::WriteData(Stream& source, std::uint64_t count,
                                const std::function<void(std::size_t)>& afterChunk) {
    std::vector<std::uint8_t> buffer(kCopyChunk);
    for (std::uint64_t left = count; left > 0;) {
        // A count of 40000 is copied as 16384, 16384 and 7232 bytes.
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyChunk));
        source.ReadBuffer(buffer.data(), chunk);
        Write(buffer.data(), chunk);
        left -= chunk;
        if (afterChunk)
            afterChunk(chunk);
    }
}

void ZipWriterOutput::Write(const void* data, std::size_t count) {
    CheckRoom(count);
    try {
        out_->WriteBuffer(data, count);
    } catch (const EWriteError&) {
        throw ENotEnoughRoom();
    }
}

void ZipWriterOutput::closeFile(const std::string& modeOf) {
    // The position is taken before the flush, and the file is cut there so that nothing past the
    // archive's last written byte remains.
    const std::int64_t end = Position();
    try {
        stream_->FlushPending();
    } catch (const EWriteError&) {
        throw ENotEnoughRoom();
    }
    if (::ftruncate(stream_->Handle(), end) != 0)
        failCommit(zipName_, "cannot cut the file");
    if (::fchmod(stream_->Handle(), archiveMode(modeOf)) != 0)
        failCommit(zipName_, "cannot set its permissions");
    try {
        stream_->Close();
    } catch (const EWriteError&) {
        throw ENotEnoughRoom();
    }
}

void ZipWriterOutput::Commit() {
    // The file is closed and complete before it is published under the archive's name.
    closeFile(zipName_);
    try {
        temp_->Publish();
    } catch (const Exception& e) {
        throw Exception("Cannot write " + zipName_ +
                        ": cannot rename the new archive into place: " + e.what());
    }
}

} // namespace kd
