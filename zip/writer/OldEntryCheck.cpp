// Checking the entries of an old archive before an update copies them.
#include "zip/writer/OldEntryCheck.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "zip/decompress/Decompressor.h"
#include "zip/format/Crc32.h"
#include "zip/format/EntryName.h"
#include "zip/format/RecordSignatures.h"
#include "zip/format/ZipCrypt.h"
#include "zip/format/ZipRecords.h"
#include "zip/writer/ZipWriterCopy.h"

namespace kd {

namespace {

// Entries with this method are passed by checkData unchecked, with no fault, even when the
// decompressor supports the method.
constexpr std::uint16_t kMethodAes = 99;

// Thrown by StoredData::Read once stop is set; checkData turns it into an empty fault, so a
// stopped check never reports damage.
class Stopped {};

// Where a check found damage: ends the decoding at once.
class Damaged {
public:
    explicit Damaged(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Builds a Structure fault. It is used for layout faults and also for exceptions that
// claimAndCheck catches while reading.
OldEntryFault structure(std::string text) {
    return {OldEntryFault::Kind::Structure, std::move(text)};
}

// The entry's stored data, decrypted when a cipher is set.
class StoredData : public DecompressInput {
public:
    StoredData(Stream& archive, std::uint32_t size, const std::atomic<bool>& stop)
        : archive_(archive), remaining_(size), stop_(stop) {}
    void SetCipher(ZipCrypt* cipher) { cipher_ = cipher; }
    std::uint64_t Remaining() const override { return remaining_; }
    // Stop is checked before every piece, so a check ends within one read of the destructor
    // setting it. Each read is capped at 64 KiB and at what remains. For example, capacity 100000
    // with 70000 remaining gives 65536, then 4464, then 0, which tells the decoder the data has
    // ended. A short read throws rather than returning less, because the directory's size promised
    // those bytes.
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        if (stop_.load(std::memory_order_relaxed))
            throw Stopped();
        const auto want = static_cast<std::size_t>(
            std::min<std::uint64_t>({capacity, remaining_, std::uint64_t{1} << 16}));
        const std::size_t got = want == 0 ? 0 : archive_.Read(buffer, want);
        if (got < want)
            throw Damaged("the archive ends inside it");
        // Decrypts in place. fittingPassword must already have consumed the encryption header, so
        // the keys are positioned at the first data byte.
        if (cipher_)
            cipher_->DecryptBuffer(buffer, got);
        remaining_ -= got;
        return got;
    }

private:
    Stream& archive_;
    std::uint64_t remaining_;
    const std::atomic<bool>& stop_;
    ZipCrypt* cipher_ = nullptr;
};

// Counts and sums what the data decodes to; more than the directory states is damage.
class DecodedData : public DecompressOutput {
public:
    explicit DecodedData(std::uint32_t size) : limit_(size) {}
    void Write(const std::uint8_t* data, std::size_t length) override {
        // The count is checked before the CRC is updated, so a decoder that overruns is stopped at
        // once. With a limit of 10, writes of 8 and 4 throw on the second write. Output that falls
        // short is caught later, in checkData.
        count_ += length;
        if (count_ > limit_)
            throw Damaged("its data does not match its size and CRC");
        crc_ = Crc32Update(crc_, data, length);
    }
    std::uint64_t Count() const { return count_; }
    std::uint32_t Crc() const { return crc_; }

private:
    std::uint64_t limit_;
    std::uint64_t count_ = 0;
    std::uint32_t crc_ = 0;
};

// The local header at start: its fixed part and name; nullopt when there is none.
struct LocalHeader {
    std::array<std::uint8_t, kLocalHeaderFixed> Fixed{};
    std::string Name;
    std::uint16_t Flags() const { return GetLE16(&Fixed[6]); }
    std::uint16_t Method() const { return GetLE16(&Fixed[8]); }
    std::uint32_t Crc() const { return GetLE32(&Fixed[14]); }
    std::uint32_t Compressed() const { return GetLE32(&Fixed[18]); }
    std::uint32_t Uncompressed() const { return GetLE32(&Fixed[22]); }
    // Gives the offset from the header's start to its data: the fixed part, plus the name length
    // read at offset 26, plus the extra length read at offset 28. It is computed in 64 bits so
    // that adding it to an archive offset cannot wrap.
    std::int64_t Length() const {
        return std::int64_t{kLocalHeaderFixed} + GetLE16(&Fixed[26]) + GetLE16(&Fixed[28]);
    }
};

// Seeks to start itself. Returns nothing on a short read, on a wrong signature, or on a name cut
// short. The extra field is not read; Length only skips it.
std::optional<LocalHeader> readLocalHeader(Stream& archive, std::int64_t start) {
    LocalHeader header;
    archive.Seek(start, SeekOrigin::Begin);
    if (archive.Read(header.Fixed.data(), header.Fixed.size()) != header.Fixed.size() ||
        GetLE32(header.Fixed.data()) != Signatures().Local)
        return std::nullopt;
    header.Name.resize(GetLE16(&header.Fixed[26]));
    if (archive.Read(header.Name.data(), header.Name.size()) != header.Name.size())
        return std::nullopt;
    return header;
}

// Whether the local header says what the directory says of the entry. With flag bit 3
// the local header may leave the CRC and sizes 0.
bool agrees(const LocalHeader& local, const TZipHeaderInfo& entry) {
    // Compares the method, the encryption bit (bit 0) and the name. The name is decoded with the
    // local flags but with the directory's VersionMadeBy.
    if (local.Method() != entry.Method || (local.Flags() & 1) != (entry.Flags & 1) ||
        DecodeEntryName(local.Name, local.Flags(), entry.VersionMadeBy) != entry.FullName())
        return false;
    const bool same = local.Crc() == entry.Crc32 && local.Compressed() == entry.CompressedSize &&
                      local.Uncompressed() == entry.UncompressedSize;
    // With a data descriptor, the three values must either all match or all be zero; a mix of the
    // two fails.
    const bool left = local.Crc() == 0 && local.Compressed() == 0 && local.Uncompressed() == 0;
    return same || (entry.HasDataDescriptor() && left);
}

// The password among passwords whose check byte fits the encryption header at the
// stream's position; the keys then stand ready for the data.
const std::string* fittingPassword(Stream& archive, const TZipHeaderInfo& entry,
                                   const std::vector<std::string>& passwords, ZipCrypt& cipher) {
    // Reads the encryption header at the stream's current position, so the caller must have seeked
    // to the data start. The first password whose check byte fits wins, so the order of passwords
    // matters.
    ZipCrypt::Header head{};
    if (archive.Read(head.data(), head.size()) != head.size())
        return nullptr;
    const std::uint8_t expected = ZipCrypt::ExpectedCheckByte(
        entry.Flags, entry.Crc32, static_cast<std::uint16_t>(entry.DosDateTime));
    for (const std::string& password : passwords)
        if (cipher.DecryptHeader(password, head) == expected)
            return &password;
    return nullptr;
}

OldEntryFault checkData(Stream& archive, const TZipHeaderInfo& entry, std::int64_t dataStart,
                        const std::vector<std::string>& passwords, Decompressor& decompressor,
                        const std::atomic<bool>& stop) {
    // An entry that cannot be decoded here gives no fault; it is not checked.
    if (!Decompressor::IsSupported(entry.Method) || entry.Method == kMethodAes)
        return {};
    // Needed because CheckOldEntry leaves the stream after the descriptor or after the next
    // record's signature.
    archive.Seek(dataStart, SeekOrigin::Begin);
    std::uint32_t size = entry.CompressedSize;
    ZipCrypt cipher;
    if (entry.IsEncrypted()) {
        // An entry of another password is the run's to decide on (FitsPassword).
        if (size < ZipCrypt::kHeaderSize || !fittingPassword(archive, entry, passwords, cipher))
            return {};
        // Drops the encryption header from the count, so StoredData reads only the encrypted data.
        size -= ZipCrypt::kHeaderSize;
    }
    StoredData input(archive, size, stop);
    if (entry.IsEncrypted())
        input.SetCipher(&cipher);
    DecodedData output(entry.UncompressedSize);
    try {
        decompressor.Run(entry.Method, input, output, entry.UncompressedSize, entry.Flags);
    } catch (const Damaged& damage) {
        return {OldEntryFault::Kind::Data, damage.Text()};
    } catch (const Stopped&) {
        return {};
    } catch (const Exception& e) {
        // Bad compressed data: the decoder says what.
        return {OldEntryFault::Kind::Data, std::string("its data is damaged: ") + e.what()};
    }
    // Catches output that is short of the stated size, or that has the right size but the wrong
    // CRC.
    if (output.Count() != entry.UncompressedSize || output.Crc() != entry.Crc32)
        return {OldEntryFault::Kind::Data, "its data does not match its size and CRC"};
    return {};
}

} // namespace

OldEntryFault CheckOldEntry(Stream& archive, std::int64_t archiveSize, const TZipHeaderInfo& entry,
                            const OldEntrySpan& span, const std::vector<std::string>& passwords,
                            Decompressor& decompressor, const std::atomic<bool>& stop) {
    if (span.Start + std::int64_t{kLocalHeaderFixed} > archiveSize)
        return structure("the archive ends inside it");
    const std::optional<LocalHeader> local = readLocalHeader(archive, span.Start);
    if (!local)
        return structure("No local header where the directory points");
    if (!agrees(*local, entry))
        return structure("its local header disagrees with the directory");
    const std::int64_t dataStart = span.Start + local->Length();
    const std::int64_t dataEnd = dataStart + entry.CompressedSize;
    if (dataEnd > archiveSize)
        return structure("the archive ends inside it");
    // DataDescriptorLength is given the stream at dataEnd.
    archive.Seek(dataEnd, SeekOrigin::Begin);
    const std::int64_t end = dataEnd + DataDescriptorLength(archive, entry);
    if (end > span.Next)
        return structure("its data runs into the next record");
    if (end < span.Next) {
        // Bytes between the entry and the next record are another record or damage.
        std::array<std::uint8_t, 4> next{};
        archive.Seek(end, SeekOrigin::Begin);
        const bool record = archive.Read(next.data(), next.size()) == next.size() &&
                            (GetLE32(next.data()) == Signatures().Local ||
                             GetLE32(next.data()) == Signatures().Central);
        if (!record)
            return structure("its data does not end where the next record starts");
    }
    return checkData(archive, entry, dataStart, passwords, decompressor, stop);
}

// Returns false when the entry is not encrypted. Returns nothing when no local header is at start.
// Unlike CheckOldEntry, it does not compare the header with the directory.
std::optional<bool> FitsPassword(Stream& archive, const TZipHeaderInfo& entry, std::int64_t start,
                                 const std::vector<std::string>& passwords) {
    if (!entry.IsEncrypted())
        return false;
    const std::optional<LocalHeader> local = readLocalHeader(archive, start);
    if (!local)
        return std::nullopt;
    archive.Seek(start + local->Length(), SeekOrigin::Begin);
    ZipCrypt cipher;
    return fittingPassword(archive, entry, passwords, cipher) != nullptr;
}

// Each thread has its own stream, so threads never share a read position. The stream is opened on
// the thread's first claim and reopened after a read error.
struct OldEntryCheck::Worker {
    std::unique_ptr<Stream> Archive;
    Decompressor Decoder;
};

OldEntryCheck::OldEntryCheck(std::vector<Job> jobs, OpenArchive open, std::int64_t archiveSize,
                             std::vector<std::string> passwords, int threads)
    : jobs_(std::move(jobs)), open_(std::move(open)), archiveSize_(archiveSize),
      passwords_(std::move(passwords)), states_(std::make_unique<std::atomic<int>[]>(jobs_.size())),
      results_(jobs_.size()) {
    for (std::size_t i = 0; i < jobs_.size(); ++i)
        states_[i] = Pending;
    // The writing thread checks what it reaches first; the others run ahead of it.
    const auto checked = static_cast<std::size_t>(
        std::count_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.Ahead; }));
    // For example, 4 threads and 2 ahead jobs give 2 workers, and 1 thread gives none: the writing
    // thread then checks every job itself in Result.
    const std::size_t workers =
        std::min<std::size_t>(static_cast<std::size_t>(threads - 1), checked);
    for (std::size_t i = 0; i < workers; ++i)
        threads_.emplace_back([this] { work(); });
}

OldEntryCheck::~OldEntryCheck() {
    // Makes StoredData throw Stopped at its next read and ends each work loop. A stopped check
    // still stores an empty fault and marks the job Done.
    stop_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

bool OldEntryCheck::claimAndCheck(std::size_t index, Worker& worker) {
    int pending = Pending;
    // The compare-exchange lets exactly one thread, either a worker or the writing thread, move a
    // job out of Pending. A loser returns false and does not wait.
    if (!states_[index].compare_exchange_strong(pending, Running))
        return false;
    OldEntryFault fault;
    try {
        if (!worker.Archive)
            worker.Archive = open_();
        fault = CheckOldEntry(*worker.Archive, archiveSize_, *jobs_[index].Entry, jobs_[index].Span,
                              passwords_, worker.Decoder, stop_);
    } catch (const std::exception& e) {
        // The archive could not be read there: it is damaged as far as the copy goes.
        fault = structure(e.what());
        // Drops the stream so the next claim opens a fresh one, instead of reading on from an
        // unknown position.
        worker.Archive.reset();
    }
    {
        const std::lock_guard lock(mutex_);
        results_[index] = std::move(fault);
        // Done is set under the lock so that Result, which tests it under the same lock before
        // waiting, cannot miss the notify.
        states_[index] = Done;
    }
    done_.notify_all();
    return true;
}

void OldEntryCheck::work() {
    Worker worker;
    // The shared cursor hands each index to one worker only. Jobs that are not marked Ahead are
    // skipped and left to the writing thread's Result.
    for (std::size_t i = cursor_++; i < jobs_.size() && !stop_; i = cursor_++)
        if (jobs_[i].Ahead)
            claimAndCheck(i, worker);
}

OldEntryFault OldEntryCheck::Result(std::size_t index, const std::function<void()>& whileWaiting) {
    // A job no worker has claimed is checked on this thread with its own Worker. If a worker
    // claims it first, claimAndCheck returns false and the loop below waits.
    if (states_[index] == Pending) {
        if (!own_)
            own_ = std::make_unique<Worker>();
        claimAndCheck(index, *own_);
    }
    std::unique_lock lock(mutex_);
    while (states_[index] != Done) {
        // Waits in 50 ms slices so that whileWaiting runs regularly. whileWaiting may throw to end
        // the run, which leaves the destructor to stop the workers.
        done_.wait_for(lock, std::chrono::milliseconds(50));
        lock.unlock();
        if (whileWaiting)
            whileWaiting();
        lock.lock();
    }
    return results_[index];
}

} // namespace kd
