// Storing a symbolic link as a link entry: its own text, mode and times, never what it
// points to.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "zip/format/Crc32.h"
#include "zip/format/LinkEntry.h"
#include "zip/format/ZipRecords.h"
#include "zip/writer/TZipWriter.h"
#include "zip/writer/ZipWriterRun.h"

namespace kd {

namespace {

// Reads the link at name (reached as at, which is set) and the state it is in; 0, or
// errno (EINVAL: no link stands there any more; ELOOP: its path leads through one now).
int readLink(SourceLookup& sources, const std::string& name, std::optional<FileAt>& at,
             struct stat& st, std::string& text) {
    if (!(at = sources.Stat(name, st)))
        return errno;
    if (!S_ISLNK(st.st_mode))
        return EINVAL;
    text.resize(kMaxLinkText + 1);
    const ssize_t n = ::readlinkat(at->dirFd, at->name, text.data(), text.size());
    if (n < 0)
        return errno;
    if (static_cast<std::size_t>(n) > kMaxLinkText)
        return ENAMETOOLONG;
    text.resize(static_cast<std::size_t>(n));
    return 0;
}

} // namespace

bool TZipWriter::writeLinkEntry(ZipWriterRun& run, const std::string& name, ShownModified& shown) {
    struct stat st {};
    std::string text;
    std::optional<FileAt> at;
    for (int error; (error = readLink(run.Sources, name, at, st, text)) != 0;) {
        if (error == ENOENT || error == ENOTDIR)
            return false; // vanished meanwhile: left out without a word
        const bool changed = error == EINVAL || error == ELOOP;
        if (!leaveOut(changed ? TSkipReason::srFileChanged : unreadableReason(error, false), name,
                      error == ELOOP ? kPathThroughLink
                      : changed      ? ""
                                     : std::strerror(error)))
            return false;
    }
    shown.Show(st.st_mtim);
    const ArchiveStamp stamp = ArchiveAttribute::StampOf(st);
    const SourceFields fields = SourceFields::Of(name, st, attributes_->IsSet(name, *at, stamp));
    auto header = std::make_shared<TZipHeaderInfo>();
    fields.ApplyTo(*header);
    const auto size = static_cast<std::uint32_t>(text.size());
    header->UncompressedSize = size;
    header->InternalAttributes = 0;
    if (!startEntry(run, name, *header, size))
        return false;
    fields.MoveTo(*header, fields); // a date the handler chose stands without the exact time
    // Stored and never encrypted: the text is a name, no more secret than the entry's
    // own, and other tools make the link only from plain stored data.
    header->Method = 0;
    header->Flags &= static_cast<std::uint16_t>(~(kFlagEncrypted | 6u));
    header->Crc32 = Crc32Update(0, text.data(), size);
    header->CompressedSize = size;
    const bool spooled = run.Spool != nullptr;
    if (spooled)
        run.Spool->Reset();
    else
        run.Output->WriteLocalHeader(*header);
    writeData(run, reinterpret_cast<const std::uint8_t*>(text.data()), size, false);
    reportRead(run, size, size, size, spooled);
    if (spooled)
        writeSpooledEntry(run, *header);
    if (dispose_)
        run.DisposeList.push_back({name, stamp});
    if (resetArchiveBitOnZip_)
        run.ResetList.push_back({name, stamp});
    if (OnEndZip)
        OnEndZip(*this, name, size, size, run.Output->Position());
    addEntry(run, std::move(header), name);
    return true;
}

} // namespace kd
