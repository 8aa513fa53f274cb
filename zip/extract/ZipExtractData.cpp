// Reading an entry's data: volumes, the local header, the password and the decoder.
#include <array>
#include <cstdio>

#include "zip/base/ZipFiles.h"
#include "zip/decompress/DecompressError.h"
#include "zip/extract/EntryOutput.h"
#include "zip/extract/ExtractTempFile.h"
#include "zip/extract/ZipExtract.h"
#include "zip/format/ExtraField.h"
#include "zip/format/RecordSignatures.h"
#include "zip/format/ZipRecords.h"

namespace kd {

namespace {

// Entries compressed to at most this many bytes are read with their local header at
// once; the slack covers a local extra field longer than the central one.
constexpr std::uint32_t kSmallEntry = 64u << 10;
constexpr std::size_t kLocalSlack = 256;

// Reads exactly the fixed-size encryption header, looping because one Read may return fewer bytes
// than asked. An entry whose compressed size cannot even hold the header is refused before
// anything is read.
ZipCrypt::Header readEncryptionHeader(const TZipHeaderInfo& entry, EntryInput& input) {
    ZipCrypt::Header header{};
    if (entry.CompressedSize < header.size())
        throw EDamagedEntry("The encrypted entry is shorter than its encryption header");
    for (std::size_t got = 0; got < header.size();) {
        const std::size_t n = input.Read(header.data() + got, header.size() - got);
        // A zero-byte read means the data ended early; without this check the loop would never
        // end.
        if (n == 0)
            throw EDamagedEntry(kMsgPrematureEnd, TExtractProblem::ReadFailed);
        got += n;
    }
    return header;
}

// Formats both checksums as eight uppercase hex digits; the 64-byte buffer fits the fixed text and
// both values. For example, computed 0x1A2B and stored 0xFF give "computed 00001A2B, stored
// 000000FF".
std::string crcProblem(std::uint32_t computed, std::uint32_t stored) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "CRC error (computed %08X, stored %08X)", computed,
                  stored);
    return text.data();
}

} // namespace

// A nonzero ThisDisk in the end-of-central record marks a multi-volume set. The methods below
// branch on this to choose between volume switching and the positional reader.
bool ZipExtractor::spanned() const {
    return zip_.endCentral_.ThisDisk != 0;
}

// DataStart numbers volumes from 0, while OpenVolume is passed a number one higher. Single-file
// archives are read through readAt_, which is rebuilt only when the archive's descriptor differs
// from the one it was made for.
Stream& ZipExtractor::positionAt(const DataStart& at) {
    // After a volume that could not be had, none is open.
    if (spanned() && (at.volume != zip_.currentVolume_ || !zip_.zipStream_))
        zip_.OpenVolume(at.volume + 1);
    // Reached when opening a volume left no stream, or when a single-file archive was never
    // opened.
    if (!zip_.zipStream_)
        throw Exception("The archive is not open");
    if (spanned()) {
        // A read may run on into the next volume, which only the reader's stream does.
        zip_.zipStream_->Seek(at.offset, SeekOrigin::Begin);
        return *zip_.zipStream_;
    }
    const int fd = zip_.zipStream_->Handle();
    if (!readAt_ || readAt_->Fd() != fd)
        readAt_.emplace(fd, zip_.zipStream_->FileName());
    readAt_->Seek(at.offset, SeekOrigin::Begin);
    return *readAt_;
}

// The input is bounded to the entry's compressed size and polls for cancel through the callback. A
// next-volume callback is supplied only for spanned sets that have an OnGetNextDisk handler;
// otherwise reading stops at the end of the current volume.
EntryInput ZipExtractor::openInput(const TZipHeaderInfo& entry, const DataStart& at) {
    EntryInput::NextVolume next;
    // Data that run past the set's last volume were cut off there.
    if (spanned() && zip_.OnGetNextDisk)
        next = [this]() -> Stream* {
            // With ThisDisk = 2 the volumes are 0 to 2, so nothing follows volume 2. Otherwise,
            // the zero-based next volume current+1 is opened as current+2 in OpenVolume's
            // numbering.
            if (zip_.currentVolume_ >= zip_.endCentral_.ThisDisk)
                return nullptr;
            return &zip_.OpenVolume(zip_.currentVolume_ + 2);
        };
    return EntryInput(
        positionAt(at), entry.CompressedSize, [this] { zip_.ProcessMessagesAndCheckCancel(); },
        std::move(next));
}

// In a spanned set the local header is on the entry's starting disk; otherwise it is on the one
// open volume. positionAt has just set readAt_ in the non-spanned case, so the dereference below
// is valid there.
ZipExtractor::LocalHeader ZipExtractor::locateData(const TZipHeaderInfo& entry) {
    const DataStart header{spanned() ? entry.DiskStart : zip_.currentVolume_, entry.LocalOffset};
    Stream& stream = positionAt(header);
    if (!spanned())
        readSmallEntryAhead(*readAt_, entry, aheadWindow_);
    return dataBehindHeader(stream, entry, header);
}

// Entries above kSmallEntry (65536 bytes compressed) get no read-ahead. For example, a 10-byte
// name, 20 bytes of central extra and 1000 compressed bytes prefetch kLocalHeaderFixed + 10 + 20 +
// 1000 + 256 bytes into the window.
void ZipExtractor::readSmallEntryAhead(ArchiveReadAt& stream, const TZipHeaderInfo& entry,
                                       std::vector<std::uint8_t>& window) {
    if (entry.CompressedSize > kSmallEntry)
        return;
    stream.ReadAhead(kLocalHeaderFixed + entry.NameLength + entry.CentralExtraLength +
                         entry.CompressedSize + kLocalSlack,
                     window);
}

// Offsets 26, 28 and 10 are the local header's name length, extra length and DOS time/date words.
// The data start uses the local lengths, which may differ from the central ones.
ZipExtractor::LocalHeader ZipExtractor::dataBehindHeader(Stream& stream,
                                                         const TZipHeaderInfo& entry,
                                                         const DataStart& header) const {
    std::array<std::uint8_t, kLocalHeaderFixed> fixed{};
    if (stream.Read(fixed.data(), fixed.size()) != fixed.size() ||
        GetLE32(fixed.data()) != Signatures().Local)
        throw EDamagedEntry("No local header where the directory points");
    const std::uint16_t nameLength = GetLE16(fixed.data() + 26);
    const std::uint16_t extraLength = GetLE16(fixed.data() + 28);
    LocalHeader local;
    local.data = {header.volume, header.offset + static_cast<std::int64_t>(fixed.size()) +
                                     nameLength + extraLength};
    // Rejects data that begin inside the range of another entry recorded in the central directory.
    if (const auto overlap =
            EntryBounds(*zip_.Directory(), zip_.endCentral_).Overlap(entry, local.data.offset))
        throw EDamagedEntry("Refused, overlapping entries (possible zip bomb): " + *overlap,
                            TExtractProblem::Overlapping);
    if (extraLength != 0) {
        // What a cut archive leaves of the field gives its time all the same; the data
        // behind it are checked by their own reading.
        std::string extra(extraLength, '\0');
        // The stream is left past the extra field; later reads go through openInput, which seeks
        // to the DataStart again.
        stream.Seek(nameLength, SeekOrigin::Current);
        extra.resize(stream.Read(extra.data(), extra.size()));
        local.modified = ExtraFieldModified(extra, GetLE32(fixed.data() + 10));
    }
    return local;
}

// The check byte depends on the flags, the CRC and the low 16 bits of DosDateTime. Every passing
// candidate is returned because one check byte can also match a wrong password; decode then tries
// each in turn. An empty result leads to another request for a password, and nullopt comes back
// once no new one is given.
std::optional<std::vector<std::string>>
ZipExtractor::checkPassword(int index, const TZipHeaderInfo& entry, const DataStart& at) {
    EntryInput input = openInput(entry, at);
    const ZipCrypt::Header header = readEncryptionHeader(entry, input);
    const std::uint8_t expected = ZipCrypt::ExpectedCheckByte(
        entry.Flags, entry.Crc32, static_cast<std::uint16_t>(entry.DosDateTime & 0xFFFF));
    for (;;) {
        std::vector<std::string> passing;
        for (auto& candidate : CipherPasswordCandidates(zip_.Password()))
            if (crypt_.DecryptHeader(candidate, header) == expected)
                passing.push_back(std::move(candidate));
        if (!passing.empty())
            return passing;
        if (!askNewPassword(index))
            return std::nullopt;
    }
}

// Progress is measured from bytesWritten_ as it stood before this entry. A second attempt with
// another password therefore overwrites the count instead of adding to it.
ZipExtractor::Decoded ZipExtractor::decode(const TZipHeaderInfo& entry, const DataStart& at,
                                           const std::string& password, EntrySink sink,
                                           const std::string& shownName) {
    EntryInput input = openInput(entry, at);
    const std::int64_t writtenBefore = zip_.bytesWritten_;
    Decoded decoded = decodeInto(decompressor_, crypt_, outputBuffer_, input, entry, password, sink,
                                 shownName, [this, &entry, writtenBefore](std::uint64_t written) {
                                     reportProgress(entry, writtenBefore, written);
                                 });
    if (decoded.outOfMemory)
        zip_.Ui().messageBox(decoded.problem, std::string(kTextError), MsgButtons::Ok,
                             MsgIcon::Error);
    return decoded;
}

void ZipExtractor::reportProgress(const TZipHeaderInfo& entry, std::int64_t writtenBefore,
                                  std::uint64_t written) {
    // Assigned, not added, so repeated attempts on one entry never count the same bytes twice.
    zip_.bytesWritten_ = writtenBefore + static_cast<std::int64_t>(written);
    if (zip_.OnFilePercentDone)
        zip_.OnFilePercentDone(zip_,
                               Percent(static_cast<std::int64_t>(written), entry.UncompressedSize));
    if (zip_.OnTotalPercentDone)
        zip_.OnTotalPercentDone(zip_, Percent(zip_.bytesWritten_, zip_.totalBytes_));
}

// The header is read and decrypted before the cipher is attached, so the input decrypts only the
// bytes after it. The three decoder errors become a problem string, which a caller may blame on
// the password. Write and read failures are rethrown as damage, so they are never taken for bad
// data.
ZipExtractor::Decoded ZipExtractor::decodeInto(Decompressor& decompressor, ZipCrypt& crypt,
                                               std::vector<std::uint8_t>& buffer, EntryInput& input,
                                               const TZipHeaderInfo& entry,
                                               const std::string& password, EntrySink sink,
                                               const std::string& shownName,
                                               std::function<void(std::uint64_t)> onFlushed,
                                               const InflateHelpers& helpers) {
    if (entry.IsEncrypted()) {
        crypt.DecryptHeader(password, readEncryptionHeader(entry, input));
        input.SetCipher(&crypt);
    }
    EntryOutput output(buffer, sink, shownName, entry.UncompressedSize, std::move(onFlushed));
    Decoded decoded;
    std::string& problem = decoded.problem;
    try {
        decompressor.Run(entry.Method, input, output, entry.UncompressedSize, entry.Flags, helpers);
        output.Finish();
    } catch (const EInflateOutOfMemory& e) {
        problem = e.what();
        decoded.outOfMemory = true;
    } catch (const EBadCompressedData& e) {
        problem = e.what();
    } catch (const EBiggerThanUncompressed& e) {
        problem = e.what();
    } catch (const ECantWriteUCF& e) {
        // A full disk is told as such, never as a bad CRC or a wrong password.
        throw EDamagedEntry(e.what(), TExtractProblem::WriteFailed);
    } catch (const EStreamError& e) {
        throw EDamagedEntry(std::string("Cannot read the archive: ") + e.what(),
                            TExtractProblem::ReadFailed);
    }
    decoded.crc = output.Crc();
    // Size and CRC are checked only when the decoder reported nothing. For example, 900 bytes
    // written against a stated 1000 gives "The entry holds 900 bytes, not 1000".
    if (problem.empty() && output.Written() != entry.UncompressedSize)
        problem = "The entry holds " + std::to_string(output.Written()) + " bytes, not " +
                  std::to_string(entry.UncompressedSize);
    if (problem.empty() && decoded.crc != entry.Crc32)
        problem = crcProblem(decoded.crc, entry.Crc32);
    // Data that ran out at the end of the file are told as such; data that check out
    // were whole, however far their stated size runs past the end.
    if (!problem.empty() && input.CutShort())
        throw EDamagedEntry(kMsgPrematureEnd, TExtractProblem::ReadFailed);
    return decoded;
}

} // namespace kd
