/*
 * Holds one entry's header fields and moves them between streams and memory. Reading a central
 * header fills every field, decodes the name and takes the modification time from the extra field.
 * Reading a local header must be followed by ReadLocalExtra, which reads the extra field and may
 * switch the host to Unix. Writing encodes the name through encodeName and builds the extra field
 * from the held Unix time alone. The name's stored bytes are reused until a setter renames the
 * entry.
 */
#include "zip/format/TZipHeaderInfo.h"

#include <array>

#include "zip/base/DosDateTime.h"
#include "zip/format/EntryName.h"
#include "zip/format/ExtraField.h"
#include "zip/format/RecordSignatures.h"
#include "zip/format/ZipRecords.h"

namespace kd {

namespace {

// Compares only the first got bytes (at most 4) with the little-endian signature, so a read cut
// short at a volume's end still matches. With got 0 it returns true.
bool startsWithSignature(const std::uint8_t* p, std::size_t got, std::uint32_t signature) {
    std::array<std::uint8_t, 4> sig{};
    PutLE32(sig.data(), signature);
    for (std::size_t i = 0; i < got && i < 4; ++i)
        if (p[i] != sig[i])
            return false;
    return true;
}

} // namespace

void TZipHeaderInfo::SetDefaults() {
    VersionMadeBy = 20;
    VersionNeeded = 20;
    Flags = 0;
    Method = 8;
    DosDateTime = 0;
    Crc32 = 0xFFFFFFFF;
    CompressedSize = UncompressedSize = 0;
    NameLength = CentralExtraLength = LocalExtraLength = CommentLength = DiskStart = 0;
    InternalAttributes = 1;
    ExternalAttributes = 0x20;
    LocalOffset = 0;
    CentralOffset = 0;
    Zip64Extra = Matched = Selected = false;
    fileName_.clear();
    directory_.clear();
    comment_.reset();
    unixModified_.reset();
    storedName_.reset();
}

// Both extra lengths follow the field ExtraField will build: 9 bytes, or 0 when there is no time
// or the time is out of the field's range.
void TZipHeaderInfo::SetUnixModified(std::optional<std::int64_t> modified) {
    unixModified_ = modified;
    CentralExtraLength = LocalExtraLength = static_cast<std::uint16_t>(ExtraField().size());
}

// A local extra field without a time leaves the time read from the central header in place.
void TZipHeaderInfo::TakeLocalTime(std::optional<std::int64_t> modified) {
    if (modified)
        unixModified_ = modified;
}

std::string TZipHeaderInfo::ExtraField() const {
    return unixModified_ ? ExtendedTimestampField(*unixModified_) : std::string();
}

bool TZipHeaderInfo::IsEncrypted() const {
    return Flags & kFlagEncrypted;
}

bool TZipHeaderInfo::HasDataDescriptor() const {
    return Flags & kFlagDataDescriptor;
}

// NameLength and the UTF-8 flag are set here as a side effect, so both write methods call this
// before they put those fields into the header.
std::string TZipHeaderInfo::encodeName() {
    if (storedName_) {
        // Read from an archive and not renamed: the bytes and flag as they were, so that
        // a header written again matches the copied local header and other readers.
        NameLength = static_cast<std::uint16_t>(storedName_->size());
        return *storedName_;
    }
    StoredName stored = EncodeEntryName(FullName(), VersionMadeBy);
    if (stored.bytes.size() > 0xFFFF)
        throw Exception("Entry name too long: " + FullName());
    NameLength = static_cast<std::uint16_t>(stored.bytes.size());
    Flags = stored.utf8 ? Flags | kFlagUtf8Name : Flags & ~kFlagUtf8Name;
    return std::move(stored.bytes);
}

// The stored bytes are dropped so that the new name is encoded again. The immediate encodeName
// call updates NameLength and the flag, and it throws at once for a name over 65535 bytes.
void TZipHeaderInfo::setName(std::string directory, std::string fileName) {
    storedName_.reset();
    directory_ = std::move(directory);
    fileName_ = std::move(fileName);
    encodeName();
}

void TZipHeaderInfo::SetFileName(std::string_view name) {
    // Setting an unchanged name keeps the stored bytes read from the archive.
    if (name != fileName_)
        setName(directory_, std::string(name));
}

void TZipHeaderInfo::SetDirectory(std::string_view directory) {
    std::string dir(directory);
    // directory_ is either empty or ends in "/", as EntryFileNameStart splits names; "docs"
    // becomes "docs/".
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    if (dir != directory_)
        setName(std::move(dir), fileName_);
}

void TZipHeaderInfo::SetFullName(std::string_view name) {
    const std::size_t split = EntryFileNameStart(name);
    // "a/b/c.txt" splits at 4 into "a/b/" and "c.txt".
    setName(std::string(name.substr(0, split)), std::string(name.substr(split)));
}

// The name is decoded with the current Flags and VersionMadeBy, so callers must set both of those
// first.
void TZipHeaderInfo::setReadName(std::string stored) {
    // Not encoded again: a name that decodes to more than a header can hold is kept
    // for the reader to refuse that entry alone.
    const std::string name = DecodeEntryName(stored, Flags, VersionMadeBy);
    const std::size_t split = EntryFileNameStart(name);
    directory_ = name.substr(0, split);
    fileName_ = name.substr(split);
    NameLength = static_cast<std::uint16_t>(stored.size());
    storedName_ = std::move(stored);
}

void TZipHeaderInfo::SetComment(std::string_view text) {
    if (text.size() > kMaxCommentLength)
        throw Exception("Comment longer than 65535 bytes");
    // An empty comment is held as no comment with a length of 0.
    comment_ = text.empty() ? std::nullopt : std::optional<std::string>(text);
    CommentLength = static_cast<std::uint16_t>(text.size());
}

// Returns false with the stream back at the header's start, unless a volume switch happened. On
// success the stream stands behind the comment, but the comment's text is not loaded;
// WriteCentralHeader refuses to write until SetComment supplies it.
bool TZipHeaderInfo::ReadCentralHeader(Stream& stream, const NextVolume& nextVolume) {
    Stream* s = &stream;
    const std::int64_t start = s->Position();
    std::array<std::uint8_t, kCentralHeaderFixed> h{};
    std::size_t got = s->Read(h.data(), h.size());
    bool switched = false;
    // When fewer bytes than a fixed header arrive but they begin like a central header, the rest
    // is read from the next volume.
    if (got < h.size() && nextVolume && startsWithSignature(h.data(), got, Signatures().Central)) {
        s = &nextVolume();
        switched = true;
        got += s->Read(h.data() + got, h.size() - got);
    }
    auto fail = [&] {
        // Once switched, stream is the previous volume, so there is no place to go back to.
        if (!switched)
            stream.Seek(start, SeekOrigin::Begin);
        return false;
    };
    if (got < h.size() || GetLE32(h.data()) != Signatures().Central)
        return fail();
    const std::uint16_t nameLength = GetLE16(&h[28]);
    std::string name(nameLength, '\0');
    if (s->Read(name.data(), nameLength) != nameLength)
        return fail();
    VersionMadeBy = GetLE16(&h[4]);
    VersionNeeded = GetLE16(&h[6]);
    Flags = GetLE16(&h[8]);
    Method = GetLE16(&h[10]);
    DosDateTime = DosDateTimeClamp(GetLE32(&h[12]));
    Crc32 = GetLE32(&h[16]);
    CompressedSize = GetLE32(&h[20]);
    UncompressedSize = GetLE32(&h[24]);
    NameLength = nameLength;
    CentralExtraLength = GetLE16(&h[30]);
    CommentLength = GetLE16(&h[32]);
    DiskStart = GetLE16(&h[34]);
    InternalAttributes = GetLE16(&h[36]);
    ExternalAttributes = GetLE32(&h[38]);
    LocalOffset = GetLE32(&h[42]);
    CentralOffset = start;
    setReadName(std::move(name));
    // CommentLength is kept even though the text is not loaded.
    comment_.reset();
    Matched = Selected = false;
    // The extra field may claim more than the stream holds: what is there is parsed,
    // and the stream goes where the lengths say, as for any header. The position is
    // worked out rather than asked for while the header lies on one volume.
    const std::int64_t extraStart =
        switched ? s->Position() : start + static_cast<std::int64_t>(h.size()) + nameLength;
    std::string extra(CentralExtraLength, '\0');
    // The string shrinks to what was actually read, so a cut field is still parsed.
    extra.resize(s->Read(extra.data(), extra.size()));
    unixModified_ = ExtraFieldModified(extra, DosDateTime);
    Zip64Extra = ExtraFieldHasZip64(extra);
    // The stream already stands behind a complete extra field when there is no comment, so seeking
    // is needed only otherwise.
    if (extra.size() != CentralExtraLength || CommentLength != 0)
        s->Seek(extraStart + CentralExtraLength + CommentLength, SeekOrigin::Begin);
    return true;
}

bool TZipHeaderInfo::ReadLocalHeader(Stream& stream) {
    const std::int64_t start = stream.Position();
    std::array<std::uint8_t, kLocalHeaderFixed> h{};
    if (stream.Read(h.data(), h.size()) != h.size() || GetLE32(h.data()) != Signatures().Local) {
        stream.Seek(start, SeekOrigin::Begin);
        return false;
    }
    const std::uint16_t nameLength = GetLE16(&h[26]);
    std::string name(nameLength, '\0');
    if (stream.Read(name.data(), nameLength) != nameLength) {
        stream.Seek(start, SeekOrigin::Begin);
        return false;
    }
    // Host 0 makes the name decode as an MS-DOS name until ReadLocalExtra finds signs of Unix.
    VersionMadeBy = 0;
    VersionNeeded = GetLE16(&h[4]);
    Flags = GetLE16(&h[6]);
    Method = GetLE16(&h[8]);
    DosDateTime = DosDateTimeClamp(GetLE32(&h[10]));
    Crc32 = GetLE32(&h[14]);
    CompressedSize = GetLE32(&h[18]);
    UncompressedSize = GetLE32(&h[22]);
    LocalExtraLength = GetLE16(&h[28]);
    CentralExtraLength = CommentLength = DiskStart = InternalAttributes = 0;
    ExternalAttributes = 0;
    LocalOffset = static_cast<std::uint32_t>(start);
    CentralOffset = 0;
    setReadName(std::move(name));
    comment_.reset();
    // The stream stays behind the name, where ReadLocalExtra expects it.
    unixModified_.reset();
    Zip64Extra = Matched = Selected = false;
    return true;
}

bool TZipHeaderInfo::ReadLocalExtra(Stream& stream) {
    // What a cut archive leaves of the field is taken all the same.
    std::string extra(LocalExtraLength, '\0');
    // Returns false for a cut field, but the parsed time and ZIP64 mark are kept all the same.
    extra.resize(stream.Read(extra.data(), extra.size()));
    unixModified_ = ExtraFieldModified(extra, DosDateTime);
    Zip64Extra = ExtraFieldHasZip64(extra);
    // A local header names no host: an entry whose header shows that it was made on
    // Unix takes its name as a Unix name (its bytes, "\" a character of it), every
    // other as one made on MS-DOS. The version-needed field tells nothing here: its
    // high byte is 0 whoever wrote it.
    if (HostOf(VersionMadeBy) == kHostMsDos && storedName_ &&
        (LocalExtraShowsUnix(extra) || HasUnixNameMark(*storedName_))) {
        // For example, stored "./a\b" first decoded as "./a/b" (directory "./a/"), and now becomes
        // the single file name "a\b".
        VersionMadeBy = kMadeByUnix;
        setReadName(*storedName_);
    }
    return extra.size() == LocalExtraLength;
}

void TZipHeaderInfo::WriteCentralHeader(Stream& stream) {
    // A comment read from a central header but never loaded would otherwise be written as missing
    // bytes.
    if (CommentLength != 0 && !comment_)
        throw Exception("The comment of " + FullName() + " is not loaded");
    const std::string name = encodeName();
    const std::string extra = ExtraField();
    // Recomputed here, because the length from the read header may differ from the field that is
    // built now.
    CentralExtraLength = static_cast<std::uint16_t>(extra.size());
    std::array<std::uint8_t, kCentralHeaderFixed> h{};
    PutLE32(&h[0], Signatures().Central);
    PutLE16(&h[4], VersionMadeBy);
    PutLE16(&h[6], VersionNeeded);
    PutLE16(&h[8], Flags);
    PutLE16(&h[10], Method);
    PutLE32(&h[12], DosDateTime);
    PutLE32(&h[16], Crc32);
    PutLE32(&h[20], CompressedSize);
    PutLE32(&h[24], UncompressedSize);
    PutLE16(&h[28], NameLength);
    PutLE16(&h[30], CentralExtraLength);
    PutLE16(&h[32], CommentLength);
    PutLE16(&h[34], DiskStart);
    PutLE16(&h[36], InternalAttributes);
    PutLE32(&h[38], ExternalAttributes);
    PutLE32(&h[42], LocalOffset);
    stream.WriteBuffer(h.data(), h.size());
    stream.WriteBuffer(name.data(), name.size());
    stream.WriteBuffer(extra.data(), extra.size());
    if (CommentLength != 0)
        stream.WriteBuffer(comment_->data(), comment_->size());
}

void TZipHeaderInfo::WriteLocalHeader(Stream& stream) {
    const std::int64_t position = stream.Position();
    // LocalOffset is a 32-bit field, so a local header written at or beyond 4 GiB cannot be
    // addressed.
    if (position < 0 || position > 0xFFFFFFFF)
        throw Exception("The archive would exceed 4 GiB, which the ZIP format cannot hold");
    // The central header written later refers to this offset.
    LocalOffset = static_cast<std::uint32_t>(position);
    const std::string name = encodeName();
    const std::string extra = ExtraField();
    LocalExtraLength = static_cast<std::uint16_t>(extra.size());
    std::array<std::uint8_t, kLocalHeaderFixed> h{};
    PutLE32(&h[0], Signatures().Local);
    PutLE16(&h[4], VersionNeeded);
    PutLE16(&h[6], Flags);
    PutLE16(&h[8], Method);
    PutLE32(&h[10], DosDateTime);
    PutLE32(&h[14], Crc32);
    PutLE32(&h[18], CompressedSize);
    PutLE32(&h[22], UncompressedSize);
    PutLE16(&h[26], NameLength);
    PutLE16(&h[28], LocalExtraLength);
    stream.WriteBuffer(h.data(), h.size());
    stream.WriteBuffer(name.data(), name.size());
    stream.WriteBuffer(extra.data(), extra.size());
}

} // namespace kd
