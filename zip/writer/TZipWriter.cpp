/*
 * Sets up the writer's attribute service, copies its settings from another writer, keeps dependent
 * path flags consistent, rewrites an archive whose comments changed before its name changes, and
 * runs an update. The path and volume setters pull in the flags they depend on. SetZipName stores
 * pending comments through a full update run with an empty FilesList before the reader switches
 * name.
 */
#include "zip/writer/TZipWriter.h"

#include "platform/ArchiveAttributeStore.h"

namespace kd {

// Owns its own attribute store and points attributes_ at it; the other constructor borrows the
// caller's, leaving ownedAttributes_ empty.
TZipWriter::TZipWriter()
    : ownedAttributes_(std::make_unique<ArchiveAttributeStore>()),
      attributes_(ownedAttributes_.get()) {}

TZipWriter::TZipWriter(UiHost& ui, VolumeService& volumes, ArchiveAttribute& attributes)
    : TZipReader(ui, volumes), attributes_(&attributes) {}

TZipWriter::~TZipWriter() = default;

void TZipWriter::Assign(const TZipReader& source) {
    TZipReader::Assign(source);
    const auto* writer = dynamic_cast<const TZipWriter*>(&source);
    // A reader source, or the object itself, gets only the reader's part copied.
    if (!writer || writer == this)
        return;
    packLevel_ = writer->packLevel_;
    recurse_ = writer->recurse_;
    dispose_ = writer->dispose_;
    storePaths_ = writer->storePaths_;
    relativePaths_ = writer->relativePaths_;
    storeVolumes_ = writer->storeVolumes_;
    zipAction_ = writer->zipAction_;
    multiZipInfo_.Assign(writer->multiZipInfo_);
    writeSetAfresh_ = writer->writeSetAfresh_;
    store83Names_ = writer->store83Names_;
    tempPath_ = writer->tempPath_;
    skipIfArchiveBitNotSet_ = writer->skipIfArchiveBitNotSet_;
    resetArchiveBitOnZip_ = writer->resetArchiveBitOnZip_;
    excludeList_ = writer->excludeList_;
    noCompressList_ = writer->noCompressList_;
    threads_ = writer->threads_;
    memoryInFlight_ = writer->memoryInFlight_;
    startZipSeesArchiveBit_ = writer->startZipSeesArchiveBit_;
    addDirEntriesOnRecurse_ = writer->addDirEntriesOnRecurse_;
    dirEntriesOnlyWithFiles_ = writer->dirEntriesOnlyWithFiles_;
    ownArchives_ = writer->ownArchives_;
    skipEmptyArchive_ = writer->skipEmptyArchive_;
    OnStartZip = writer->OnStartZip;
    OnStartZipInfo = writer->OnStartZipInfo;
    OnEndZip = writer->OnEndZip;
    OnDisposeFile = writer->OnDisposeFile;
    OnDeleteEntry = writer->OnDeleteEntry;
    OnNoSuchFile = writer->OnNoSuchFile;
    OnZipComplete = writer->OnZipComplete;
    OnUpdate = writer->OnUpdate;
    OnOldEntryFault = writer->OnOldEntryFault;
}

void TZipWriter::SetStorePaths(bool value) {
    // Turning paths off also clears the two flags that need them; turning on changes nothing else.
    if (value == storePaths_)
        return;
    storePaths_ = value;
    if (!value)
        relativePaths_ = storeVolumes_ = false;
}

void TZipWriter::SetRelativePaths(bool value) {
    relativePaths_ = value;
    // Turning it on also sets what it needs; turning it off leaves them as they are.
    if (value)
        storePaths_ = recurse_ = true;
}

void TZipWriter::SetStoreVolumes(bool value) {
    storeVolumes_ = value;
    if (value)
        storePaths_ = true;
}

void TZipWriter::SetMultiMode(TMultiMode value) {
    // Kept in multiZipInfo_, which GetMultiMode reads, and passed to the reader as well.
    multiZipInfo_.SetMultiMode(value);
    TZipReader::SetMultiMode(value);
}

void TZipWriter::SetCheckDiskLabels(bool value) {
    multiZipInfo_.SetCheckDiskLabels(value);
    TZipReader::SetCheckDiskLabels(value);
}

void TZipWriter::SetZipName(const std::string& name) {
    if (name == ZipName())
        return;
    // Store the changed comments before the archive is let go (a set in several parts
    // cannot be rewritten: its entries would not be carried over). The caller's
    // FilesList is for the next archive, not this one.
    if (endCentral_.Modified && !ZipName().empty() && GetMultiMode() == TMultiMode::mmNone) {
        std::vector<std::string> files;
        // An empty FilesList makes the run keep every entry and add nothing; the caller's list
        // comes back whether the run succeeds or throws.
        files.swap(FilesList());
        try {
            ProcessArchiveUpdate();
        } catch (...) {
            FilesList() = std::move(files);
            // On failure the name stays as it was and the comments stay marked modified.
            throw;
        }
        FilesList() = std::move(files);
        endCentral_.Modified = false;
    }
    TZipReader::SetZipName(name);
}

int TZipWriter::AddFilesToArchive() {
    const int count = ProcessArchiveUpdate();
    // Raised only after a run that returned; a run that throws skips it.
    if (OnZipComplete)
        OnZipComplete(*this, count);
    return count;
}

} // namespace kd
