// A worker's part of a job: it finds the entry's data, decodes the entry into an
// unnamed file of the destination's file system, checks the data and gives the file
// its time, recording each chunk it read and each progress step it would have
// reported. It leaves undecoded an entry whose target holds a file that looks to stay.
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "zip/extract/OverwriteRule.h"
#include "zip/extract/ZipExtractJob.h"
#include "zip/format/LinkEntry.h"
#include "zip/format/ZipRecords.h"

namespace kd {

namespace {

// An entry compressed to this many bytes is inflated by several workers.
constexpr std::uint64_t kHelpedInflate = 1u << 20;

// Thrown inside a worker when the run stops.
class EWorkerStopped : public Exception {
public:
    EWorkerStopped() : Exception("Stopped") {}
};

// Where a worker makes an entry's file: as near its target as exists already, where
// a file system places such files best (and where the target's own file would be
// made); base when nothing of the way exists. complete tells that it is the target's
// own directory.
struct NearDirectory {
    std::shared_ptr<const UniqueFd> dir;
    bool complete = false;
    bool closeMayFail = true; // CloseMayFail of dir
    bool madeByRun = false;   // complete, and a directory the run made itself
};

// The way to the last file's directory stays open for the next file of the same
// directory, as far as it exists. A way that ends early is walked on from where it
// ended only once made (the count of the directories the run has made) has changed
// since: until then the missing directory is still missing, unless another program
// made it, which only puts the file a little further from its target. Nothing is
// followed through a symbolic link.
NearDirectory nearDirectory(const std::shared_ptr<const UniqueFd>& base,
                            const std::vector<std::string>& dirs, std::size_t made,
                            const DirectoryChain& chain) {
    struct Near {
        std::vector<std::string> dirs;
        std::shared_ptr<const UniqueFd> fd; // dirs up to depth; none: base
        std::size_t depth = 0;
        std::size_t made = 0; // the count when last walked
        CloseCheck closeCheck;
        std::optional<bool> madeByRun; // of fd, once complete
    };
    thread_local Near near; // lives as long as the worker, which serves one run
    const bool again = near.dirs == dirs;
    if (!again) {
        near.dirs = dirs;
        near.fd.reset();
        near.madeByRun.reset();
        near.depth = 0;
    }
    if (!again || (near.depth < dirs.size() && near.made != made)) {
        near.made = made;
        for (; near.depth < dirs.size(); ++near.depth) {
            const int fd =
                ::openat(near.fd ? near.fd->get() : base->get(), dirs[near.depth].c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                break;
            near.fd = std::make_shared<const UniqueFd>(fd);
            near.madeByRun.reset();
        }
    }
    NearDirectory found;
    found.dir = near.fd ? near.fd : base;
    found.complete = near.depth == dirs.size();
    found.closeMayFail = near.closeCheck.MayFail(found.dir);
    // Asked once per directory: a directory the run made held nothing of its own, so
    // its targets need no look. (One found before the chain noted it is looked in as
    // any other.)
    if (found.complete && near.fd && !near.madeByRun) {
        struct stat st {};
        near.madeByRun = ::fstat(near.fd->get(), &st) == 0 && chain.Made(st.st_dev, st.st_ino);
    }
    found.madeByRun = found.complete && near.fd && near.madeByRun.value_or(false);
    return found;
}

// Whether the overwrite mode has an entry written over what its target's look found,
// as far as that tells (a question is answered only at the entry's turn).
bool writtenOver(const TZipHeaderInfo& entry,
                 const std::optional<ExtractTarget::Existing>& existing, TUZOverwriteMode mode,
                 bool replaceReadOnly) {
    return !existing || (AnswerOfMode(mode, entry, *existing) == OverwriteAnswer::Replace &&
                         !KeptAsReadOnly(*existing, replaceReadOnly));
}

// A worker's decoder state, kept for the thread's life.
struct WorkerTools {
    Decompressor decompressor;
    ZipCrypt crypt;
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> ahead; // an entry read ahead
};

WorkerTools& workerTools() {
    thread_local WorkerTools tools;
    return tools;
}

} // namespace

bool ZipExtractor::decodableAhead(const TZipHeaderInfo& entry) {
    // A link's text is read at its turn: it never becomes a file.
    return !entry.FileName().empty() && entry.FullName().size() <= kMaxNameLength &&
           !entry.IsEncrypted() && Decompressor::IsSupported(entry.Method) && !IsLinkEntry(entry);
}

void ZipExtractor::decodeLocated(Job& job, const TZipHeaderInfo& entry, ArchiveReadAt& stream,
                                 const PlaceSettings& settings) {
    const NearDirectory near = nearDirectory(dest_, job.path->Dirs, dirsMade_.load(), walked_);
    job.directory = ExtractLookGate::DirectoryKey(job.path->Dirs);
    // Decided again at the entry's turn, as on one thread; an entry whose file stays
    // is then neither read nor written. (A target whose directory is missing, or was
    // made by this run, is free: a file that came there since is found at the link,
    // which never replaces one.)
    if (near.complete && !near.madeByRun) {
        const auto existing = lookUpTarget(near.dir->get(), job.path->Name, job.directory);
        if (!writtenOver(entry, existing, settings.overwriteMode, settings.replaceReadOnly)) {
            job.outcome = Job::Outcome::Kept;
            return;
        }
        job.targetTaken = existing.has_value();
        if (existing && existing->fileMode)
            job.replaced = UniqueFd(
                ::openat(near.dir->get(), job.path->Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    // The bits of a new file; the calling thread changes them for a file replaced.
    job.mode =
        ExtractedFileMode(entry, std::nullopt, settings.retainAttributes, settings.newFileMode);
    job.file.emplace(near.dir, destShown_, near.closeMayFail, job.mode);
    WorkerTools& tools = workerTools();
    stream.Seek(job.local->data.offset, SeekOrigin::Begin);
    EntryInput input(stream, entry.CompressedSize,
                     [this, &job] {
                         if (stopping_)
                             throw EWorkerStopped();
                         job.steps.push_back(kChunkRead);
                     },
                     {});
    // A long entry is inflated with the other workers' help, when no other entry has it.
    const bool helped = entry.Method == 8 && entry.CompressedSize >= kHelpedInflate &&
                        !inflateHelped_.exchange(true);
    struct HelpHeld {
        std::atomic<bool>& flag;
        const bool held;
        ~HelpHeld() {
            if (held)
                flag = false;
        }
    } helpHeld{inflateHelped_, helped};
    InflateHelpers helpers;
    if (helped)
        helpers = {
            [pool = workers_](std::function<void()> task) { pool->SubmitFirst(std::move(task)); },
            static_cast<unsigned>(threads_ - 1)};
    job.decoded = decodeInto(
        tools.decompressor, tools.crypt, tools.buffer, input, entry, std::string(), job.file->Fd(),
        destShown_,
        [&job](std::uint64_t written) { job.steps.push_back(static_cast<std::int64_t>(written)); },
        helpers);
    if (job.decoded.problem.empty()) {
        job.stamp = job.file->Seal(EntryModifiedTime(entry), job.mode, settings.flush, destShown_);
        job.outcome = Job::Outcome::Usable;
    } else {
        job.outcome = Job::Outcome::BadData;
    }
}

bool ZipExtractor::warmLookup(int dirFd, const std::string& name, std::size_t directory,
                              std::optional<ExtractTarget::Existing>* found) {
    // The first lookup of a name a directory does not hold yet searches the directory,
    // and its result (also that there is no such file) stays cached for the calling
    // thread's own looks, which decide everything as before.
    const ExtractLookGate::Looking looking(gate_, directory);
    if (!looking.Admitted())
        return false;
    auto existing = ExtractTarget::LookAt(dirFd, name);
    if (found)
        *found = std::move(existing);
    return true;
}

std::optional<ExtractTarget::Existing>
ZipExtractor::lookUpTarget(int dirFd, const std::string& name, std::size_t directory) {
    std::optional<ExtractTarget::Existing> found;
    if (!warmLookup(dirFd, name, directory, &found))
        found = ExtractTarget::LookAt(dirFd, name); // needed all the same
    return found;
}

void ZipExtractor::decodeAhead(Job& job, int archive, const std::string& archiveName,
                               const PlaceSettings& settings) {
    try {
        if (stopping_)
            throw EWorkerStopped();
        ArchiveReadAt stream(archive, archiveName);
        locate(job, stream);
        // Otherwise the calling thread extracts the entry itself, or refuses it.
        if (job.local && job.path) {
            TZipHeaderInfo entry = job.entry;
            entry.TakeLocalTime(job.local->modified);
            decodeLocated(job, entry, stream, settings);
        }
    } catch (const EDamagedEntry& e) {
        job.diskFull = e.Problem() == TExtractProblem::WriteFailed;
        if (!job.diskFull) {
            job.outcome = Job::Outcome::Damaged;
            job.damage = std::current_exception();
        }
    } catch (const ECantWriteUCF&) {
        job.diskFull = true;
        job.outcome = Job::Outcome::Redo;
    } catch (...) {
        job.outcome = Job::Outcome::Redo;
    }
    if (job.outcome != Job::Outcome::Usable)
        job.file.reset();
    // Told under the lock: once the calling thread sees done it may destroy the job.
    const std::lock_guard lock(job.mutex);
    job.done = true;
    job.finished.notify_all();
}

void ZipExtractor::locate(Job& job, ArchiveReadAt& stream) const {
    std::optional<LocalHeader> local;
    auto path = MakeExtractPath(job.entry, job.rootDir, job.recreateDirs);
    if (path) {
        try {
            stream.Seek(job.header.offset, SeekOrigin::Begin);
            readSmallEntryAhead(stream, job.entry, workerTools().ahead);
            local = dataBehindHeader(stream, job.entry, job.header);
        } catch (const Exception&) {
            // Told at the entry's turn, when the calling thread looks again.
        }
    }
    const std::lock_guard lock(job.mutex);
    job.local = local;
    job.path = std::move(path);
    job.located = true;
    job.finished.notify_all();
}

} // namespace kd
