// The old entries an update copies: checked before they are copied, and the password
// they were made with.
#include <algorithm>

#include "platform/FileStream.h"
#include "zip/format/ZipCrypt.h"
#include "zip/writer/TZipWriter.h"
#include "zip/writer/ZipWriterRun.h"

namespace kd {

namespace {

// Entries with this method are never tested against the run's passwords: underOtherPassword
// answers false for them once their encryption matches whether a password is set.
constexpr std::uint16_t kMethodAes = 99;

// A run item that names a directory ends in '/'; an empty item, meaning no file of the run matches
// the entry, is not a directory.
bool isDirectoryItem(const std::string& item) {
    return !item.empty() && item.back() == '/';
}

} // namespace

// Gives the position of the entry's local header in the stream the copy reads. For a single file
// this is the stored offset. For a set of parts, the part number and offset are turned into a
// position in the joined stream. If the parts reject the pair, archiveSize is returned, which
// gives the entry an empty span in startOldEntryCheck.
std::int64_t TZipWriter::oldEntryStart(const ZipWriterRun& run, const TZipHeaderInfo& entry,
                                       std::int64_t archiveSize) const {
    if (!run.OldParts)
        return entry.LocalOffset;
    try {
        return run.OldParts->Start(entry.DiskStart, entry.LocalOffset);
    } catch (const EBadZipFile&) {
        return archiveSize; // outside its part: as if the set ended before it
    }
}

// Reads run.OldDecisions by directory index, so decideOldEntries must have filled it.
// run.Passwords is passed as it stands at this call.
void TZipWriter::startOldEntryCheck(ZipWriterRun& run) {
    const TSortedZip& directory = *Directory();
    Stream& archive = run.OldParts ? static_cast<Stream&>(*run.OldParts) : *zipStream_;
    const std::int64_t size = archive.Size();
    // Every record's start, the central directory's too: an entry ends before the
    // first of them behind its own start.
    std::vector<OldEntryCheck::Job> jobs(static_cast<std::size_t>(directory.Count()));
    std::vector<std::int64_t> starts;
    starts.reserve(jobs.size() + 1);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].Entry = directory.Get(static_cast<int>(i));
        jobs[i].Span.Start = oldEntryStart(run, *jobs[i].Entry, size);
        starts.push_back(jobs[i].Span.Start);
        // Entries the run replaces are checked only if the copy falls back on them.
        const OldEntryDecision& decision = run.OldDecisions[i];
        // Ahead is true both for an entry no file of the run matches and for one kept as it is.
        jobs[i].Ahead = decision.Item.empty() || decision.Keep;
    }
    // The central directory's start is turned into a stream position the same way as an entry's
    // start; if the parts reject it, it falls back to the archive's end.
    std::int64_t central = endCentral_.CentralOffsetOnDisk;
    if (run.OldParts) {
        try {
            central = run.OldParts->Start(endCentral_.CentralDisk, endCentral_.CentralOffsetOnDisk);
        } catch (const EBadZipFile&) {
            central = size;
        }
    }
    // Clamping to size keeps every span inside the archive. Example: entries at 0 and 500, central
    // directory at 900, size 1000: the entry at 500 gets Next 900. upper_bound skips equal starts,
    // so two entries sharing a start both end at the next larger one. An entry placed at size gets
    // Next = size, an empty span.
    starts.push_back(std::min(central, size));
    std::sort(starts.begin(), starts.end());
    for (OldEntryCheck::Job& job : jobs) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), job.Span.Start);
        job.Span.Next = next == starts.end() ? size : *next;
    }
    // Gives each checker its own reader: another stream over the set, or a new file stream opened
    // on the archive's name. The set is captured by reference, so it must outlive the check.
    OldEntryCheck::OpenArchive open;
    if (run.OldParts)
        open = [&parts = *run.OldParts] { return std::unique_ptr<Stream>(parts.Another()); };
    else
        open = [name = ZipName()] { return std::make_unique<TLFNFileStream>(name); };
    run.OldCheck = std::make_unique<OldEntryCheck>(std::move(jobs), std::move(open), size,
                                                   run.Passwords, threads_);
}

// True when the entry's encryption disagrees with whether the run has a password (encrypted with
// none, or plain with one). A plain entry with no password, and an AES entry, answer false.
// Otherwise only a definite "does not fit" from FitsPassword counts; an undecided answer (empty
// optional) is not treated as another password.
bool TZipWriter::underOtherPassword(const ZipWriterRun& run, Stream& archive,
                                    const TZipHeaderInfo& entry) const {
    if (entry.IsEncrypted() == Password().empty())
        return true;
    if (!entry.IsEncrypted() || entry.Method == kMethodAes)
        return false;
    const auto fits =
        FitsPassword(archive, entry, oldEntryStart(run, entry, archive.Size()), run.Passwords);
    return fits && !*fits;
}

// Must run after decideOldEntries. run.Passwords is replaced only when a password is set. The scan
// stops at the first kept file entry made under another password. Directory items and entries no
// file matches never trigger the change.
void TZipWriter::decidePassword(ZipWriterRun& run) {
    if (!Password().empty())
        run.Passwords = CipherPasswordCandidates(Password());
    const TSortedZip& directory = *Directory();
    // Only the encryption headers are read: a stream without a buffer.
    const std::unique_ptr<Stream> archive =
        run.OldParts ? std::unique_ptr<Stream>(run.OldParts->Another())
                     : std::make_unique<FileStream>(ZipName(), FileOpenMode::Read);
    bool changed = false;
    for (int i = 0; i < directory.Count() && !changed; ++i) {
        const OldEntryDecision& decision = run.OldDecisions[static_cast<std::size_t>(i)];
        changed = decision.Keep && !isDirectoryItem(decision.Item) &&
                  underOtherPassword(run, *archive, *directory.Get(i));
    }
    // passwordChanged_ is read later by madeWithOtherPassword during the copy.
    passwordChanged_ = changed;
    if (!changed)
        return;
    // Every file goes in afresh, under the run's password.
    for (OldEntryDecision& decision : run.OldDecisions)
        if (!decision.Item.empty() && !isDirectoryItem(decision.Item)) {
            // Each file of the run is compressed again. Forced marks that this comes from the
            // password change, not from the file being newer. Entries with no matching item are
            // still copied unchanged.
            decision.Keep = false;
            decision.Forced = true;
        }
}

// Answers only after decidePassword found a change. Directory entries, recognised by a trailing
// '/' in the name, never count.
bool TZipWriter::madeWithOtherPassword(const ZipWriterRun& run, const TZipHeaderInfo& entry) {
    if (!passwordChanged_ || entry.FullName().ends_with('/'))
        return false;
    Stream& archive = run.OldParts ? static_cast<Stream&>(*run.OldParts) : *zipStream_;
    return underOtherPassword(run, archive, entry);
}

// Throws instead of writing, so the run ends. The message carries the entry's name and the fault's
// text.
[[noreturn]] void TZipWriter::damagedArchive(const TZipHeaderInfo& entry,
                                             const OldEntryFault& fault) const {
    throw EBadZipFile("The archive " + ZipName() + " is damaged at its entry " + entry.FullName() +
                      "; it is kept as it was (move it away for the next backup to start a new "
                      "one): " +
                      fault.Text);
}

} // namespace kd
