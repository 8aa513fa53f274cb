/*
 * Gathers decoded bytes in the caller's buffer, closing each 32768-byte chunk with a size check, a
 * CRC update and a progress call, and hands full blocks to a file descriptor or a string. Write
 * fills chunks; endChunk accounts for them; writeBlock empties the buffer; Finish flushes the
 * partial tail.
 */
#include "zip/extract/EntryOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "zip/format/Crc32.h"
#include "zip/format/ZipExceptions.h"

namespace kd {

EntryOutput::EntryOutput(std::vector<std::uint8_t>& buffer, EntrySink sink, std::string shownName,
                         std::uint64_t limit, std::function<void(std::uint64_t)> onFlushed)
    : buffer_(buffer), sink_(sink), shownName_(std::move(shownName)), limit_(limit),
      onFlushed_(std::move(onFlushed)) {
    // The buffer holds exactly one block, so Write's copies never run past it.
    buffer_.resize(kBlockSize);
}

void EntryOutput::Write(const std::uint8_t* data, std::size_t length) {
    while (length > 0) {
        // At most the rest of the current chunk: with the chunk at 32768 and pending_ at 40000, n
        // is at most 25536.
        const std::size_t n = std::min(length, chunkStart_ + kChunkSize - pending_);
        std::memcpy(buffer_.data() + pending_, data, n);
        pending_ += n;
        data += n;
        length -= n;
        if (pending_ == chunkStart_ + kChunkSize) {
            endChunk();
            // A block fills after 32 chunks and is written before more data is copied.
            if (pending_ == kBlockSize)
                writeBlock();
        }
    }
}

void EntryOutput::Finish() {
    endChunk();
    writeBlock();
}

void EntryOutput::endChunk() {
    const std::size_t length = pending_ - chunkStart_;
    // The limit is checked before the chunk enters the CRC or the written count.
    if (written_ + length > limit_)
        throw EBiggerThanUncompressed();
    crc_ = Crc32Update(crc_, buffer_.data() + chunkStart_, length);
    written_ += length;
    chunkStart_ = pending_;
    if (onFlushed_)
        onFlushed_(written_);
}

void EntryOutput::writeBlock() {
    if (sink_.memory)
        sink_.memory->append(reinterpret_cast<const char*>(buffer_.data()), pending_);
    // A memory sink has taken everything, so the loop starts at pending_ and writes nothing.
    for (std::size_t done = sink_.memory ? pending_ : 0; done < pending_;) {
        const ssize_t n = ::write(sink_.fd, buffer_.data() + done, pending_ - done);
        // An interrupted write is retried without counting it as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const char* why = n < 0 ? std::strerror(errno) : "nothing written";
            throw ECantWriteUCF(std::string(kMsgCantWriteUCF) + " " + shownName_ + " (" + why +
                                ")");
        }
        done += static_cast<std::size_t>(n);
    }
    // Both offsets restart at the buffer's front for the next block.
    pending_ = 0;
    chunkStart_ = 0;
}

} // namespace kd
