// Entries of the old archive: kept, replaced by a file, or copied unchanged.
#include "zip/writer/ZipWriterCopy.h"

#include <array>
#include <sys/stat.h>

#include "platform/FileOps.h"
#include "zip/base/ZipFiles.h"
#include "zip/format/RecordSignatures.h"
#include "zip/format/ZipRecords.h"
#include "zip/writer/TZipWriter.h"
#include "zip/writer/ZipWriterNames.h"
#include "zip/writer/ZipWriterRun.h"

namespace kd {

namespace {

// When present, this value begins the data descriptor that follows an entry's data;
// DataDescriptorLength looks for it.
inline constexpr std::uint32_t kDescriptorSignature = 0x08074B50; // "PK\7\8"

// True when the entry is at least as new as the file: by the exact times when the
// entry has one (the DOS time of some tools is an hour off in summer), else by DOS
// times.
bool entryUpToDate(const TZipHeaderInfo& entry, const std::string& path) {
    // The exact time is used only when the entry carries one and the file's own time can be read.
    // Equal times count as up to date.
    if (entry.UnixModified())
        if (const auto modified = fileModificationTime(path, false)) // a link's own
            return *entry.UnixModified() >= *modified;
    return entry.DosDateTime >= FileDosDateTime(path);
}

} // namespace

// Returns the central header at `at` byte for byte: its fixed part, name, extra field and comment.
// It is returned only if the signature matches and the offset, part number and name length agree
// with the entry. A negative position, as CentralHeaderPositions leaves for headers it did not
// reach, gives nullopt without reading.
std::optional<std::string> ReadRawCentralHeader(Stream& archive, std::int64_t at,
                                                const TZipHeaderInfo& entry) {
    if (at < 0)
        return std::nullopt;
    std::array<std::uint8_t, kCentralHeaderFixed> h{};
    archive.Seek(at, SeekOrigin::Begin);
    if (archive.Read(h.data(), h.size()) != h.size() || GetLE32(h.data()) != Signatures().Central ||
        GetLE32(&h[42]) != entry.LocalOffset || GetLE16(&h[34]) != entry.DiskStart ||
        GetLE16(&h[28]) != entry.NameLength)
        return std::nullopt;
    // The name, extra and comment lengths sit at offsets 28, 30 and 32. Example: name 10, extra
    // 20, comment 5 gives 35 bytes after the fixed part.
    const std::size_t rest = std::size_t{GetLE16(&h[28])} + GetLE16(&h[30]) + GetLE16(&h[32]);
    std::string raw(h.size() + rest, '\0');
    std::copy(h.begin(), h.end(), raw.begin());
    if (archive.Read(raw.data() + h.size(), rest) != rest)
        return std::nullopt;
    return raw;
}

// Walks the central headers one after another from start. The i-th slot receives the i-th header's
// position. The walk stops at the first short read or wrong signature, and the slots after it stay
// -1. A negative count gives an empty vector.
std::vector<std::int64_t> CentralHeaderPositions(Stream& archive, std::int64_t start, int count) {
    std::vector<std::int64_t> positions(static_cast<std::size_t>(std::max(count, 0)), -1);
    std::array<std::uint8_t, kCentralHeaderFixed> h{};
    for (std::int64_t& position : positions) {
        archive.Seek(start, SeekOrigin::Begin);
        if (archive.Read(h.data(), h.size()) != h.size() ||
            GetLE32(h.data()) != Signatures().Central)
            break;
        position = start;
        start += static_cast<std::int64_t>(h.size()) + GetLE16(&h[28]) + GetLE16(&h[30]) +
                 GetLE16(&h[32]);
    }
    return positions;
}

// Points the copied header at the entry's new part and offset. The name and extra field are always
// kept as read.
void PatchCopiedCentralHeader(std::string& raw, const TZipHeaderInfo& entry) {
    auto* h = reinterpret_cast<std::uint8_t*>(raw.data());
    PutLE16(&h[34], entry.DiskStart);
    PutLE32(&h[42], entry.LocalOffset);
    if (entry.CommentLength != 0 && !entry.Comment())
        return; // the comment as it was
    // A comment length of 0 in the entry drops the raw comment. Otherwise the entry's comment
    // replaces it, and the length field is rewritten to match.
    const std::size_t keep = kCentralHeaderFixed + GetLE16(&h[28]) + GetLE16(&h[30]);
    const std::string comment = entry.CommentLength != 0 ? *entry.Comment() : std::string();
    PutLE16(&h[32], static_cast<std::uint16_t>(comment.size()));
    raw.resize(keep);
    raw += comment;
}

// Reads at the stream's current position, so the caller must first seek to the end of the entry's
// data. The 16-byte form (signature, CRC, sizes) is preferred when its fields repeat the entry's.
// Next comes the 12-byte form without a signature when its fields match. If neither matches, the
// presence of the signature alone decides.
std::uint32_t DataDescriptorLength(Stream& archive, const TZipHeaderInfo& entry) {
    if (!entry.HasDataDescriptor())
        return 0;
    std::array<std::uint8_t, 16> d{};
    const std::size_t got = archive.Read(d.data(), d.size());
    const auto repeats = [&](std::size_t at) {
        return got >= at + 12 && GetLE32(&d[at]) == entry.Crc32 &&
               GetLE32(&d[at + 4]) == entry.CompressedSize &&
               GetLE32(&d[at + 8]) == entry.UncompressedSize;
    };
    const bool signature = got >= 4 && GetLE32(d.data()) == kDescriptorSignature;
    if (signature && repeats(4))
        return 16;
    if (repeats(0))
        return 12;
    return signature ? 16 : 12;
}

// The map from stored name to item index keeps the first item for a duplicate name, because
// emplace does not overwrite.
void TZipWriter::decideOldEntries(ZipWriterRun& run) {
    for (std::size_t i = 0; i < run.Items.size(); ++i)
        run.ItemByName.emplace(storedNameOf(run.Items[i]).FullName(), i);
    const TSortedZip& directory = *Directory();
    run.OldDecisions.assign(static_cast<std::size_t>(directory.Count()), {});
    for (int i = 0; i < directory.Count(); ++i) {
        const std::shared_ptr<TZipHeaderInfo> entry = directory.Get(i);
        const auto found = run.ItemByName.find(entry->FullName());
        // An item already taken by an earlier entry of the same name is empty, so a later entry
        // with that name keeps the default decision and is copied unchanged.
        if (found == run.ItemByName.end() || run.Items[found->second].empty())
            continue;
        OldEntryDecision& decision = run.OldDecisions[static_cast<std::size_t>(i)];
        // Moving the item out leaves it empty in run.Items, so it is not offered to another entry.
        decision.Item = std::exchange(run.Items[found->second], std::string());
        decision.Index = found->second;
        const bool isDirectory = decision.Item.back() == '/';
        const std::string path =
            isDirectory ? decision.Item.substr(0, decision.Item.size() - 1) : decision.Item;
        // zaReplace never keeps: every matched entry is written again from its file. Otherwise an
        // entry is kept only while it is at least as new as the file.
        decision.Keep = zipAction_ != TZipAction::zaReplace && entryUpToDate(*entry, path);
    }
}

void TZipWriter::processOldEntries(ZipWriterRun& run) {
    const TSortedZip& directory = *Directory();
    // With a set of parts, the central headers' positions are found once here, indexed as
    // copyOldEntry looks them up.
    if (run.OldParts)
        run.OldCentralAt = CentralHeaderPositions(
            *run.OldParts,
            run.OldParts->Start(endCentral_.CentralDisk, endCentral_.CentralOffsetOnDisk),
            directory.Count());
    const auto pump = [this] { ProcessMessagesAndCheckCancel(); };
    for (int i = 0; i < directory.Count(); ++i) {
        const std::shared_ptr<TZipHeaderInfo> entry = directory.Get(i);
        const OldEntryDecision& decision = run.OldDecisions[static_cast<std::size_t>(i)];
        const std::string& item = decision.Item;
        const bool copied = item.empty() || decision.Keep;
        // What would be copied is checked first: a damaged entry goes in afresh from
        // its file when the run has it.
        OldEntryFault fault;
        // Waits for entry i's check, pumping messages and checking cancel while it waits.
        if (copied)
            fault = run.OldCheck->Result(static_cast<std::size_t>(i), pump);
        if (!item.empty()) {
            const bool isDirectory = item.back() == '/';
            if (decision.Keep && !fault) {
                const std::string path = isDirectory ? item.substr(0, item.size() - 1) : item;
                struct stat st {};
                // A kept file is listed for dispose_ with its current stamp only when the sources
                // can still stat it.
                if (dispose_ && !isDirectory && run.Sources.Stat(path, st))
                    run.DisposeList.push_back({path, ArchiveAttribute::StampOf(st)});
                if (OnUpdate)
                    OnUpdate(*this, TUpdateAction::uaKeepEntry, i);
            } else {
                if (OnUpdate)
                    OnUpdate(*this, TUpdateAction::uaReplaceEntry, i);
                // A damaged entry is stored afresh from its file, and a replaced entry is written
                // normally. Either success skips the copy of the old bytes.
                if (fault ? storeAfresh(run, decision) : writeReplacing(run, decision)) {
                    if (fault && OnOldEntryFault)
                        OnOldEntryFault(*this, entry->FullName(), fault.Text,
                                        TOldEntryAction::oaStoredAfresh);
                    continue;
                }
                // The file could not be written: the archive keeps the old copy, checked
                // now if it was not before.
                if (!copied)
                    fault = run.OldCheck->Result(static_cast<std::size_t>(i), pump);
            }
        }
        // Only structural faults stop the run. Other faults fall through, are reported as kept
        // damaged, and the entry is copied.
        if (fault.What == OldEntryFault::Kind::Structure)
            damagedArchive(*entry, fault); // copied, it would break the new archive
        if (OnOldEntryFault && (fault || madeWithOtherPassword(run, *entry)))
            OnOldEntryFault(*this, entry->FullName(), fault.Text,
                            fault ? TOldEntryAction::oaKeptDamaged
                                  : TOldEntryAction::oaKeptOtherPassword);
        copyOldEntry(run, i, *entry);
    }
}

bool TZipWriter::writeReplacing(ZipWriterRun& run, const OldEntryDecision& decision) {
    // A file left out now is reported as keeping its earlier entry.
    skipKeepsEarlier_ = true;
    // run.Starts[decision.Index] holds the start decision of the item this entry matched.
    const bool written = CompressOneFile(run, decision.Item, &run.Starts[decision.Index]);
    skipKeepsEarlier_ = false;
    return written;
}

bool TZipWriter::storeAfresh(ZipWriterRun& run, const OldEntryDecision& decision) {
    // Whatever OnStartZip would choose: the entry in the archive is not the file.
    if (run.Starts[decision.Index].What != StartDecision::Kind::Taken)
        takeUnasked(run, decision);
    return writeReplacing(run, decision);
}

void TZipWriter::copyOldEntry(ZipWriterRun& run, int index, const TZipHeaderInfo& entry) {
    // A set's parts are read as one stream, where the entry's bytes stand together.
    Stream& in = run.OldParts ? static_cast<Stream&>(*run.OldParts) : *zipStream_;
    // The start must be found the same way as in oldEntryStart, or the header read below misses
    // the local signature.
    const std::int64_t start = run.OldParts
                                   ? run.OldParts->Start(entry.DiskStart, entry.LocalOffset)
                                   : std::int64_t{entry.LocalOffset};
    const std::int64_t centralAt =
        run.OldParts ? run.OldCentralAt[static_cast<std::size_t>(index)] : entry.CentralOffset;
    std::array<std::uint8_t, kLocalHeaderFixed> local{};
    in.Seek(start, SeekOrigin::Begin);
    if (in.Read(local.data(), local.size()) != local.size() ||
        GetLE32(local.data()) != Signatures().Local)
        throw EBadZipFile(std::string(kMsgNotValidZip) + " (no local header for " +
                          entry.FullName() + ")");
    auto header = std::make_shared<TZipHeaderInfo>(entry);
    // The local extra field can differ in length from the central one, so its length is taken from
    // the local header (offset 28). The name length is at offset 26.
    header->LocalExtraLength = GetLE16(&local[28]);

    // The local header, name, extra field and data as they are, with the data
    // descriptor when the entry has one.
    const std::uint64_t headerLength =
        std::uint64_t{kLocalHeaderFixed} + GetLE16(&local[26]) + header->LocalExtraLength;
    // Example: start 1000, name 12, no extra, 500 compressed bytes. dataEnd is 1000 plus the fixed
    // header plus 512. A 16-byte descriptor adds 16 to the length.
    const auto dataEnd = static_cast<std::uint64_t>(start) + headerLength + entry.CompressedSize;
    in.Seek(static_cast<std::int64_t>(dataEnd), SeekOrigin::Begin);
    const std::uint64_t length =
        dataEnd - static_cast<std::uint64_t>(start) + DataDescriptorLength(in, entry);
    // Seeking back makes WriteData copy from the local signature onward.
    in.Seek(start, SeekOrigin::Begin);

    ZipWriterOutput& out = *run.Output;
    out.PlaceEntry(headerLength, length);
    // The part and offset are read after PlaceEntry, so they describe where the copy actually
    // begins.
    header->DiskStart = static_cast<std::uint16_t>(currentVolume_);
    header->LocalOffset = static_cast<std::uint32_t>(out.Position());
    out.WriteData(in, length, [this](std::size_t) { ProcessMessagesAndCheckCancel(); });

    auto raw = ReadRawCentralHeader(in, centralAt, entry);
    // Without a raw header, the central header is made from the entry. A comment that is announced
    // but cannot be given is cleared.
    if (!raw && header->HasComment() && !header->Comment())
        header->SetComment({}); // a comment the damaged directory no longer shows
    // The pointer is taken before the move. The header object itself stays alive inside addEntry,
    // so RawCentral's key keeps naming it.
    const TZipHeaderInfo* key = header.get();
    addEntry(run, std::move(header));
    if (raw)
        run.RawCentral.emplace(key, std::move(*raw));
}

} // namespace kd
