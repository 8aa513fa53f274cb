#include "zip/reader/ZipDirectoryReader.h"

#include <array>
#include <filesystem>
#include <vector>

#include "zip/format/RecordSignatures.h"
#include "zip/format/ZfcFile.h"
#include "zip/format/ZipRecords.h"
#include "zip/reader/TZipReader.h"

namespace kd {

namespace {

constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndFixed = 56;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
constexpr std::uint16_t kMax16 = 0xFFFF;

bool isFile(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

} // namespace

void ZipDirectoryReader::Read() {
    zip_.forgetDirectoryFindings();
    zip_.rebuildTried_ = false;
    zip_.RecordArchiveStamp();
    zip_.sortedView_.reset();
    zip_.directory_.reset();
    // A file that changed since the last read must not keep the old record's values.
    zip_.endCentral_.Clear();

    endFound_ = findEndRecord();
    statedEntries_ = zip_.endCentral_.TotalEntries;
    if (endFound_) {
        rejectZip64End();
        zip_.currentVolume_ = side_ ? 0 : zip_.endCentral_.ThisDisk;
        decideMultiMode();
        positionAtDirectory();
    } else {
        handleMissingEndRecord();
    }
    if (!zip_.directory_)
        zip_.directory_ = std::make_unique<TSortedZip>(TDuplicates::Accept);
    readEntries();
    if (endFound_ && zip_.directory_->Count() != statedEntries_)
        zip_.statedEntries_ = statedEntries_;
    loadArchiveComment();
    // Which part of a set the archive stream holds is not known when the directory
    // came from the side file (a restore opens the set's last part): the first read
    // of an entry opens the part that holds it.
    if (side_)
        zip_.currentVolume_ = zip_.GetMultiMode() == TMultiMode::mmNone ? 0 : -1;
    zip_.SortDirectory(zip_.sortMode_);
}

Stream& ZipDirectoryReader::source() {
    return side_ ? static_cast<Stream&>(*side_) : static_cast<Stream&>(*zip_.zipStream_);
}

void ZipDirectoryReader::fail(const std::string& message) {
    zip_.ClearDirectory();
    throw EBadZipFile(message);
}

bool ZipDirectoryReader::findEndRecord() {
    if (zip_.endCentral_.FindAndReadEndRecord(*zip_.zipStream_))
        return true;
    const std::string sideName = ZfcFileName(zip_.zipName_);
    if (!isFile(sideName))
        return false;
    side_ = std::make_unique<TLFNFileStream>(sideName, TZipReader::FileBufferSize, false,
                                             FileOpenMode::Read);
    // An empty side file is no directory (it would count as an empty archive).
    if (side_->Size() > 0 && zip_.endCentral_.FindAndReadEndRecord(*side_))
        return true;
    side_.reset();
    zip_.endCentral_.Clear();
    return false;
}

void ZipDirectoryReader::rejectZip64End() {
    // Only a locator that points at a ZIP64 end record counts: the locator's signature
    // alone may be any bytes in front of the end record (a name, a comment), and fields
    // at their maximum without that record are damage, not ZIP64.
    const TEndCentral& end = zip_.endCentral_;
    const std::int64_t locator =
        end.CommentPosition - static_cast<std::int64_t>(kEndRecordFixed + kZip64LocatorSize);
    if (locator < static_cast<std::int64_t>(kZip64EndFixed))
        return;
    Stream& s = source();
    std::array<std::uint8_t, kZip64LocatorSize> loc{};
    s.Seek(locator, SeekOrigin::Begin);
    if (s.Read(loc.data(), loc.size()) != loc.size() ||
        GetLE32(loc.data()) != kZip64LocatorSignature)
        return;
    const std::uint64_t record = GetLE64(&loc[8]);
    if (record > static_cast<std::uint64_t>(locator) - kZip64EndFixed)
        return;
    std::array<std::uint8_t, 12> head{}; // signature and the size of the rest
    s.Seek(static_cast<std::int64_t>(record), SeekOrigin::Begin);
    if (s.Read(head.data(), head.size()) != head.size() ||
        GetLE32(head.data()) != kZip64EndSignature)
        return;
    const std::uint64_t rest = GetLE64(&head[4]);
    if (rest < kZip64EndFixed - head.size() ||
        rest > static_cast<std::uint64_t>(locator) - record - head.size())
        return;
    zip_.ClearDirectory();
    throw EZip64NotSupported("the archive has a ZIP64 end record");
}

void ZipDirectoryReader::decideMultiMode() {
    TMultiMode mode = TMultiMode::mmNone;
    if (zip_.endCentral_.ThisDisk != 0)
        mode =
            zip_.Volumes().isRemovable(zip_.zipName_) ? TMultiMode::mmSpan : TMultiMode::mmBlocks;
    zip_.SetMultiMode(mode);
}

void ZipDirectoryReader::positionAtDirectory() {
    const TEndCentral& end = zip_.endCentral_;
    // A count of 0 may be one of 65536 entries cut to 16 bits: the size tells.
    if (end.TotalEntries == 0 && end.CentralSize == 0)
        return;
    if (!side_ && zip_.GetMultiMode() != TMultiMode::mmNone &&
        end.CentralDisk != zip_.currentVolume_)
        zip_.OpenVolume(end.CentralDisk + 1);
    source().Seek(side_ ? 0 : end.CentralOffsetOnDisk, SeekOrigin::Begin);
}

void ZipDirectoryReader::handleMissingEndRecord() {
    if (zip_.OnInCompleteZip)
        zip_.OnInCompleteZip(zip_, zip_.incompleteZipMode_);
    switch (zip_.incompleteZipMode_) {
    case TIncompleteZipMode::izAssumeNotAZip:
        throw ENotAZipFile();
    case TIncompleteZipMode::izAssumeMulti:
        throw EIncompleteZip();
    case TIncompleteZipMode::izAssumeBad:
        if (!rebuild()) {
            zip_.Ui().setBusyCursor(false);
            fail(kMsgNotValidZip);
        }
        break;
    }
}

bool ZipDirectoryReader::rebuild() {
    const TEndCentral& end = zip_.endCentral_;
    const std::int64_t statedOffset = end.CentralOffsetOnDisk;
    // Right in front of the end record, as far as the size says, unless that is damaged.
    const std::int64_t beforeEnd = end.CommentPosition -
                                   static_cast<std::int64_t>(kEndRecordFixed) -
                                   static_cast<std::int64_t>(end.CentralSize);
    if (!zip_.RebuildDirectory())
        return false;
    // Where the scan stopped, unless the scan stopped early (at a damaged local
    // header): the directory follows the data of every entry, so one the scan walked
    // through (such as a stored archive's) is none of this archive's.
    std::int64_t foundOffset = end.CentralOffsetOnDisk;
    if (endFound_ && !side_ && end.CentralSize != 0 && beforeEnd > foundOffset &&
        !signatureAt(foundOffset, Signatures().Central) &&
        signatureAt(beforeEnd, Signatures().Central))
        foundOffset = beforeEnd;
    // The end record's offset of the central directory against where it is found: the
    // length of a prefix (a self-extractor's stub) the offsets do not count.
    prefixShift_ = endFound_ ? foundOffset - statedOffset : 0;
    merged_.clear();
    byData_.clear();
    for (const auto& entry : *zip_.directory_)
        byData_.emplace(std::tuple(entry->Crc32, entry->CompressedSize, entry->UncompressedSize),
                        entry.get());
    zip_.zipStream_->Seek(foundOffset, SeekOrigin::Begin);
    return true;
}

Stream& ZipDirectoryReader::nextVolume() {
    if (zip_.currentVolume_ >= zip_.endCentral_.ThisDisk)
        fail(std::string(kMsgNotValidZip) + " (its directory runs past the last part)");
    return zip_.OpenVolume(zip_.currentVolume_ + 2);
}

bool ZipDirectoryReader::signatureAt(std::int64_t offset, std::uint32_t signature) {
    Stream& s = source();
    const std::int64_t at = s.Position();
    std::array<std::uint8_t, 4> bytes{};
    s.Seek(offset, SeekOrigin::Begin);
    const bool found =
        s.Read(bytes.data(), bytes.size()) == bytes.size() && GetLE32(bytes.data()) == signature;
    s.Seek(at, SeekOrigin::Begin);
    return found;
}

void ZipDirectoryReader::readEntries() {
    const bool multi = zip_.GetMultiMode() != TMultiMode::mmNone;
    const TZipHeaderInfo::NextVolume next = [this]() -> Stream& { return nextVolume(); };
    // Older writers cut a count of more than 65535 entries to 16 bits, and a damaged
    // count may say fewer than there are: what the directory holds is taken, as far as
    // its size says and as long as central headers follow one another.
    const std::int64_t size = endFound_ ? zip_.endCentral_.CentralSize : 0;
    std::int64_t consumed = 0;
    std::vector<std::shared_ptr<TZipHeaderInfo>> read; // for the directory, in one go
    for (int r = 0;;) {
        const bool owed = r < zip_.endCentral_.TotalEntries || consumed < size;
        if (!owed && (r == 0 || !signatureAt(source().Position(), Signatures().Central)))
            break;
        auto entry = std::make_shared<TZipHeaderInfo>();
        // Only what the end record announces may continue on the next disk.
        const bool spans = !zip_.rebuilt_ && multi && !side_ && owed;
        if (entry->ReadCentralHeader(source(), spans ? next : TZipHeaderInfo::NextVolume{})) {
            ++r;
            consumed += entry->CentralHeaderSize();
            if (zip_.rebuilt_) {
                mergeIntoRebuilt(*entry);
                continue;
            }
            rejectZip64Entry(*entry);
            if (zip_.endCentral_.ThisDisk != 0 && entry->HasComment())
                loadEntryComment(*entry);
            read.push_back(std::move(entry));
            continue;
        }
        // The directory ends where its size says, whatever the count: the count is off.
        if (zip_.rebuilt_ || !owed || (size != 0 && consumed == size))
            break;
        if (multi || !rebuild())
            fail(kMsgNotValidZip);
        r = 0;
        consumed = 0;
        read.clear();
    }
    // Entries that share a local header stay listed; extraction refuses them.
    if (!zip_.rebuilt_)
        zip_.directory_->AddAll(std::move(read));
}

void ZipDirectoryReader::rejectZip64Entry(const TZipHeaderInfo& entry) {
    if (!entry.Zip64Extra)
        return;
    if (entry.CompressedSize == kMax32 || entry.UncompressedSize == kMax32 ||
        entry.LocalOffset == kMax32 || entry.DiskStart == kMax16) {
        zip_.ClearDirectory();
        throw EZip64NotSupported("entry " + entry.FullName());
    }
}

TZipHeaderInfo* ZipDirectoryReader::unclaimedWithSameData(const TZipHeaderInfo& central) const {
    const auto [first, last] = byData_.equal_range(
        std::tuple(central.Crc32, central.CompressedSize, central.UncompressedSize));
    for (auto it = first; it != last; ++it)
        if (!merged_.contains(it->second))
            return it->second;
    return nullptr;
}

TZipHeaderInfo* ZipDirectoryReader::unclaimedAt(std::int64_t offset) const {
    if (offset < 0 || offset > kMax32)
        return nullptr;
    TZipHeaderInfo probe;
    probe.LocalOffset = static_cast<std::uint32_t>(offset);
    int index = 0;
    if (!zip_.directory_->Find(probe, index))
        return nullptr;
    TZipHeaderInfo* found = zip_.directory_->Get(index).get();
    return merged_.contains(found) ? nullptr : found;
}

void ZipDirectoryReader::mergeIntoRebuilt(const TZipHeaderInfo& central) {
    // Where the offsets count a prefix the file does not have (or miss one it has),
    // or the directory's own offset was damaged, either reading may be the right one;
    // offsets that miss both (a damaged field) still find the local header of the
    // same data.
    const std::int64_t stored = central.LocalOffset;
    const std::int64_t shifted = stored + prefixShift_;
    TZipHeaderInfo* target = unclaimedAt(shifted);
    if (!target)
        target = unclaimedAt(stored);
    if (!target)
        target = unclaimedWithSameData(central);
    if (!target) {
        // The scan did not reach its local header, or there is none: listed with the
        // offset where a local header lies, so that extraction takes it from there or
        // refuses it, instead of its going missing.
        auto own = std::make_shared<TZipHeaderInfo>(central);
        if (shifted >= 0 && shifted <= kMax32 &&
            (shifted == stored || !signatureAt(stored, Signatures().Local) ||
             signatureAt(shifted, Signatures().Local)))
            own->LocalOffset = static_cast<std::uint32_t>(shifted);
        merged_.insert(own.get());
        zip_.directory_->Add(std::move(own));
        return;
    }
    merged_.insert(target);
    const std::uint32_t localOffset = target->LocalOffset;
    const std::uint16_t localExtra = target->LocalExtraLength;
    target->Assign(central);
    target->LocalOffset = localOffset;
    target->LocalExtraLength = localExtra;
}

void ZipDirectoryReader::loadEntryComment(TZipHeaderInfo& entry) {
    // The stream stands right behind the comment.
    Stream& s = source();
    const std::int64_t behind = s.Position();
    std::string text(entry.CommentLength, '\0');
    s.Seek(behind - entry.CommentLength, SeekOrigin::Begin);
    s.ReadBuffer(text.data(), text.size());
    entry.SetComment(text);
}

void ZipDirectoryReader::loadArchiveComment() {
    TEndCentral& end = zip_.endCentral_;
    if (end.ThisDisk == 0 || !end.HasComment())
        return;
    if (!side_ && zip_.currentVolume_ != end.ThisDisk)
        zip_.OpenVolume(end.ThisDisk + 1);
    Stream& s = source();
    std::string text(end.CommentLength, '\0');
    s.Seek(end.CommentPosition, SeekOrigin::Begin);
    s.ReadBuffer(text.data(), text.size());
    const bool modified = end.Modified;
    end.SetComment(text);
    end.Modified = modified;
}

} // namespace kd
