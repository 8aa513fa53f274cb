// Putting a worker's file in place at its entry's turn: the calling thread has asked
// every question as on one thread; it then links the file in, replays the events of
// its data, or tells the failure the worker found, or leaves the entry to be
// extracted as on one thread when the file cannot be used.
#include <algorithm>
#include <memory>

#include "zip/extract/ZipExtractJob.h"

namespace kd {

namespace {

// Entries looked at ahead for names to look up in a directory just made, and the
// entries in a row elsewhere that end the search.
constexpr std::size_t kWarmAhead = 512;
constexpr std::size_t kWarmElsewhere = 256;
// Names fewer than this are left to the calling thread.
constexpr std::size_t kWarmLeast = 8;
// Names one worker looks up of those.
constexpr std::size_t kWarmChunk = 32;

} // namespace

void ZipExtractor::warmAhead(const ExtractTarget& target, const ExtractPath& path) {
    const std::size_t made = walked_.MadeCount();
    if (made == madeSeen_ || !parallel())
        return;
    madeSeen_ = made;
    dirsMade_.store(made); // the workers look for the new directories again
    // Most of a directory's entries are decoded before it exists, so their workers
    // could not look their names up there. Its files follow it, with its
    // subdirectories' files between them at times: a run of entries elsewhere ends
    // the list, so that a tree of many directories with few files costs little.
    const std::string& directory = zip_.scratchEntry_.Directory();
    const TSortedZip* view = zip_.View();
    std::vector<std::string> names;
    const std::size_t end = std::min(order_.size(), position_ + 1 + kWarmAhead);
    std::size_t elsewhere = 0;
    for (std::size_t k = position_ + 1; k < end && elsewhere < kWarmElsewhere; ++k) {
        const TZipHeaderInfo& next = *view->Get(order_[k]);
        if (next.FileName().empty() || next.Directory() != directory) {
            ++elsewhere;
            continue;
        }
        names.push_back(next.FileName());
        elsewhere = 0;
    }
    if (names.size() < kWarmLeast || !pool_)
        return; // not worth waking a thread for
    // Shared among the workers, ahead of their other tasks (the nearest names first):
    // looked up while the directory holds few files, each look is short, and the
    // calling thread meets them for a moment only rather than all the way through
    // the directory. The looks decide nothing: every decision rests on the calling
    // thread's own.
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(names));
    const auto key = ExtractLookGate::DirectoryKey(path.Dirs);
    std::vector<std::function<void()>> chunks;
    for (std::size_t from = 0; from < shared->size(); from += kWarmChunk)
        chunks.emplace_back([this, dir = target.Dir(), key, shared, from] {
            const std::size_t to = std::min(shared->size(), from + kWarmChunk);
            for (std::size_t k = from; k < to && !stopping_; ++k)
                warmLookup(dir->get(), (*shared)[k], key);
        });
    // Woken once: this thread, which links the files in, wakes no worker per chunk.
    pool_->SubmitFirst(std::move(chunks));
}

bool ZipExtractor::stageAlone(Job& job, const ExtractTarget& target, std::size_t directory,
                              bool whereFree, bool nameTaken) {
    const ExtractLookGate::Linking linking(gate_, directory);
    return whereFree ? job.file->StageWhereFree(target) : job.file->Stage(target, nameTaken);
}

void ZipExtractor::replay(const Job& job, std::size_t step) {
    const std::int64_t before = zip_.bytesWritten_;
    for (; step < job.steps.size(); ++step) {
        if (job.steps[step] == kChunkRead)
            zip_.ProcessMessagesAndCheckCancel();
        else
            reportProgress(job.entry, before, static_cast<std::uint64_t>(job.steps[step]));
    }
}

ZipExtractor::JobEnd ZipExtractor::finishJob(int index, const TZipHeaderInfo& entry, Job& job,
                                             const ExtractTarget& target, bool proposed,
                                             const std::optional<ExtractTarget::Existing>& existing,
                                             bool whereFree) {
    waitFor(job);
    // Where the worker found a file, the name is looked at first without a try.
    if (whereFree && (job.outcome != Job::Outcome::Usable || job.targetTaken))
        return JobEnd::LookFirst;
    switch (job.outcome) {
    case Job::Outcome::Usable:
        break;
    case Job::Outcome::BadData:
    case Job::Outcome::Damaged:
        reportFailedJob(index, entry, job, target, existing);
        return JobEnd::Done;
    case Job::Outcome::Kept:
    case Job::Outcome::Redo:
        // On a full disk the files decoded ahead go first, to leave the entry room.
        if (job.diskFull)
            stopWorkers();
        current_.reset();
        return JobEnd::Itself;
    }
    const mode_t mode = placedMode(entry, existing);
    std::size_t step = 0;
    try {
        if (mode != job.mode)
            job.file->SetMode(mode, target.Path());
        // The check before the first chunk comes first: a cancel pending now leaves
        // the target's directory as it is.
        if (!job.steps.empty() && job.steps[0] == kChunkRead) {
            zip_.ProcessMessagesAndCheckCancel();
            step = 1;
        }
        // What keeps the file from the target's directory (another file system, no
        // permission) lets the entry run as on one thread, which tells it; a name
        // taken is looked at first.
        if (!stageAlone(job, target, proposed ? job.directory : ExtractLookGate::kAnyDirectory,
                        whereFree, existing.has_value())) {
            if (whereFree)
                return JobEnd::LookFirst;
            current_.reset();
            return JobEnd::Itself;
        }
    } catch (const ECantWriteUCF&) {
        current_.reset();
        return JobEnd::Itself;
    } catch (const ECreateTargetFailed&) {
        current_.reset();
        return JobEnd::Itself;
    }
    try {
        replay(job, step);
        job.file->Publish(target);
    } catch (const ECreateTargetFailed& e) {
        current_.reset();
        skip(index, TSkipReason::srCreateFailed, target.Path(), e.what());
        return JobEnd::Done;
    } catch (...) {
        current_.reset(); // takes the staged file away while its directory is open
        throw;
    }
    Placed placed;
    placed.done = true;
    placed.stamp = current_->stamp;
    dispose(std::move(current_));
    reportPlaced(index, target, placed);
    return JobEnd::Done;
}

void ZipExtractor::reportFailedJob(int index, const TZipHeaderInfo& entry, const Job& job,
                                   const ExtractTarget& target,
                                   const std::optional<ExtractTarget::Existing>& existing) {
    // As on one thread: the file is made beside the target, the data's events come,
    // and the file goes with the failure.
    std::optional<ExtractTempFile> temp;
    try {
        temp.emplace(target, closeCheck_.MayFail(target.Dir()));
    } catch (const ECreateTargetFailed& e) {
        skip(index, TSkipReason::srCreateFailed, target.Path(), e.what());
        return;
    }
    replay(job, 0);
    if (job.damage) {
        temp.reset();
        std::rethrow_exception(job.damage);
    }
    if (job.decoded.outOfMemory)
        zip_.Ui().messageBox(job.decoded.problem, std::string(kTextError), MsgButtons::Ok,
                             MsgIcon::Error);
    finishDecoded(index, entry, temp, target, existing, job.decoded);
}

} // namespace kd
