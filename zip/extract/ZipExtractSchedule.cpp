// Which entries go to the workers, and when: entries are decoded ahead of the
// calling thread in a window bounded by entries and bytes, large ones started well
// before the window reaches them, and each job is handed back at its entry's turn.
#include <algorithm>
#include <chrono>
#include <climits>
#include <system_error>
#include <unordered_set>

#include "zip/extract/ZipExtractJob.h"

namespace kd {

namespace {

// Entries decoded ahead per worker, and their data on disk (beyond one entry):
// bound the descriptors and the disk space a run holds ahead of its turn. (A wider
// window of small files only slows the file system down.)
constexpr std::size_t kJobsPerWorker = 16;
constexpr std::size_t kMaxJobs = 128;
constexpr std::uint64_t kBytesAhead = 64u << 20;
// A large entry takes a worker long enough that it is started well before the window
// reaches it (as far as this many entries further on), so that it is ready at its turn.
constexpr std::uint64_t kLargeEntry = 1u << 20;
constexpr std::size_t kLargeReach = 4096;
// Jobs and compressed bytes of a batch that make it worth another worker.
constexpr std::size_t kJobsPerTask = 4;
constexpr std::uint64_t kBytesPerTask = 256u << 10;
// Jobs done with, closed by a worker in batches: the calling thread saves the calls.
constexpr std::size_t kSpentBatch = 64;
// How often the calling thread, waiting for a worker, looks at its messages.
constexpr std::chrono::milliseconds kPollInterval{50};

} // namespace

ZipExtractor::ZipExtractor(TZipReader& zip)
    : zip_(zip), threads_(zip.endCentral_.ThisDisk != 0 ? 1 : zip.ExtractThreads()) {}

ZipExtractor::~ZipExtractor() {
    stopWorkers();
}

std::optional<ZipExtractor::LocalHeader> ZipExtractor::jobData(Job& job) {
    waitFor(job, true);
    if (job.local)
        return job.local; // set before located, never changed after
    waitFor(job);
    current_.reset();
    return std::nullopt;
}

void ZipExtractor::lookAhead(std::size_t position) {
    if (!aheadAllowed_) {
        // Named temporary files would stand in the destination meanwhile, and a
        // killed run would leave them where no sweep of a target's directory finds
        // them: such file systems get every entry on the calling thread.
        try {
            aheadAllowed_ = !ExtractTempFile(dest_, destShown_).Named();
        } catch (const Exception&) {
            aheadAllowed_ = false;
        }
    }
    if (!*aheadAllowed_)
        return;
    nextAhead_ = std::max(nextAhead_, position);
    retireEarly();
    const std::size_t maxJobs =
        std::min(kMaxJobs, kJobsPerWorker * static_cast<std::size_t>(threads_));
    // Topped up by halves, so that the workers are woken once for many entries.
    if (jobs_.size() > maxJobs / 2 && bytesAhead_ < kBytesAhead / 2)
        return;
    const TSortedZip* view = zip_.View();
    const std::size_t listedBefore = jobs_.size();
    std::vector<std::function<void()>> tasks;
    try {
        tasks = listJobs(view, maxJobs);
    } catch (...) {
        // A job no worker runs would be waited for without end; one started early
        // goes back where it came from.
        while (jobs_.size() > listedBefore) {
            std::unique_ptr<Job> job = std::move(jobs_.back());
            jobs_.pop_back();
            if (job->early) // back in its place, within the room kept for it
                early_.insert(std::lower_bound(
                                  early_.begin(), early_.end(), job,
                                  [](const auto& a, const auto& b) { return a->index < b->index; }),
                              std::move(job));
            else
                bytesAhead_ -= job->entry.UncompressedSize;
        }
        throw;
    }
    if (!tasks.empty())
        pool_->Submit(std::move(tasks)); // the workers woken once for the lot
    startLargeAhead(view);
}

std::vector<std::function<void()>> ZipExtractor::listJobs(const TSortedZip* view,
                                                          std::size_t maxJobs) {
    // The new jobs go to the workers as one batch, which they take job by job in
    // order: the pool's queue is locked once per worker, not once per entry.
    struct Batch {
        std::vector<Job*> jobs;
        std::atomic<std::size_t> next{0};
    };
    auto batch = std::make_shared<Batch>();
    while (nextAhead_ < order_.size() && jobs_.size() < maxJobs &&
           (jobs_.empty() || bytesAhead_ < kBytesAhead)) {
        const int index = order_[nextAhead_++];
        if (!early_.empty() && early_.front()->index == index) {
            jobs_.push_back(std::move(early_.front())); // a worker has it already
            early_.erase(early_.begin());
            continue;
        }
        const TZipHeaderInfo& entry = *view->Get(index);
        if (!decodableAhead(entry) || repeatedAt(nextAhead_ - 1))
            continue;
        if (!pool_) {
            try {
                pool_ = std::make_unique<ThreadPool>(threads_);
                workers_ = pool_.get();
                early_.reserve(static_cast<std::size_t>(threads_));
            } catch (const std::system_error&) {
                aheadAllowed_ = false; // no threads to be had: all on this one
                return {};
            }
        }
        jobs_.push_back(newJob(index, entry));
        bytesAhead_ += entry.UncompressedSize;
        batch->jobs.push_back(jobs_.back().get());
    }
    std::vector<std::function<void()>> tasks;
    if (batch->jobs.empty())
        return tasks;
    // As many workers as the batch keeps busy: each one woken costs the calling
    // thread a wake-up and may take its core, which small files do not repay.
    std::uint64_t compressed = 0;
    for (const Job* job : batch->jobs)
        compressed += job->entry.CompressedSize;
    const std::size_t wanted = std::max((batch->jobs.size() + kJobsPerTask - 1) / kJobsPerTask,
                                        static_cast<std::size_t>(compressed / kBytesPerTask));
    const std::size_t workers =
        std::clamp<std::size_t>(wanted, 1, static_cast<std::size_t>(std::max(threads_, 1)));
    for (std::size_t w = 0; w < workers; ++w)
        tasks.emplace_back([this, batch, archive = zip_.zipStream_->Handle(),
                            name = zip_.zipStream_->FileName(), settings = placeSettings()] {
            for (std::size_t k; (k = batch->next.fetch_add(1)) < batch->jobs.size();)
                decodeAhead(*batch->jobs[k], archive, name, settings);
        });
    if (!spent_.empty()) // the files of jobs done with are closed by a worker too
        tasks.push_back(spentTask());
    return tasks;
}

std::unique_ptr<ZipExtractor::Job> ZipExtractor::newJob(int index, const TZipHeaderInfo& entry) {
    return std::make_unique<Job>(index, entry, DataStart{zip_.currentVolume_, entry.LocalOffset},
                                 zip_.RootDir(), zip_.RecreateDirs());
}

void ZipExtractor::startLargeAhead(const TSortedZip* view) {
    if (!pool_)
        return;
    // At most one per worker, within the bytes a run holds ahead.
    const auto room = static_cast<std::size_t>(threads_) - early_.size();
    std::vector<std::unique_ptr<Job>> started;
    std::vector<std::function<void()>> tasks;
    std::uint64_t bytes = bytesAhead_;
    earlyScanned_ = std::max(earlyScanned_, nextAhead_);
    const std::size_t reach = std::min(order_.size(), nextAhead_ + kLargeReach);
    for (; earlyScanned_ < reach && started.size() < room; ++earlyScanned_) {
        const int index = order_[earlyScanned_];
        const TZipHeaderInfo& entry = *view->Get(index);
        if (entry.UncompressedSize < kLargeEntry || !decodableAhead(entry) ||
            repeatedAt(earlyScanned_))
            continue;
        if (bytes + entry.UncompressedSize > kBytesAhead)
            break; // looked at again when the bytes ahead have gone down
        started.push_back(newJob(index, entry));
        started.back()->early = true;
        tasks.emplace_back([this, job = started.back().get(), archive = zip_.zipStream_->Handle(),
                            name = zip_.zipStream_->FileName(), settings = placeSettings()] {
            decodeAhead(*job, archive, name, settings);
        });
        bytes += entry.UncompressedSize;
    }
    if (started.empty())
        return;
    pool_->Submit(std::move(tasks));
    bytesAhead_ = bytes;
    for (auto& job : started) // in entry order, after those there; within the room kept
        early_.push_back(std::move(job));
}

void ZipExtractor::retireEarly() {
    // An entry started early that the run passed without the window reaching it (it
    // was extracted here, or left): its worker finishes, and its file goes.
    const int next = nextAhead_ < order_.size() ? order_[nextAhead_] : INT_MAX;
    while (!early_.empty() && early_.front()->index < next) {
        std::unique_ptr<Job> passed = std::move(early_.front());
        early_.erase(early_.begin());
        bytesAhead_ -= passed->entry.UncompressedSize;
        waitFor(*passed);
    }
}

void ZipExtractor::findRepeatedTargets() {
    // A worker would look at such a target before the earlier entry is put there and
    // find it free. Names are compared by their hashes: two that merely share one are
    // decided at their turn too, which costs time, not a result.
    repeated_.clear();
    if (zip_.OverwriteMode() == TUZOverwriteMode::Always)
        return;
    const TSortedZip* view = zip_.View();
    const bool dirs = zip_.RecreateDirs(); // else all go straight into the destination
    const std::hash<std::string> hash;
    std::unordered_set<std::size_t> seen;
    seen.reserve(order_.size());
    repeated_.resize(order_.size());
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const TZipHeaderInfo& entry = *view->Get(order_[k]);
        if (entry.FileName().empty())
            continue;
        const std::size_t key = hash(entry.FileName()) ^ (dirs ? hash(entry.Directory()) * 31 : 0);
        repeated_[k] = !seen.insert(key).second;
    }
}

ZipExtractor::Job* ZipExtractor::takeJob(int index) {
    if (current_) {
        waitFor(*current_); // its entry did not need it; its worker may still run
        current_.reset();
    }
    while (!jobs_.empty() && jobs_.front()->index <= index) {
        std::unique_ptr<Job> job = std::move(jobs_.front());
        jobs_.pop_front();
        bytesAhead_ -= job->entry.UncompressedSize;
        if (job->index == index) {
            current_ = std::move(job);
            return current_.get();
        }
        waitFor(*job); // an entry passed by: its worker must be done with it
    }
    return nullptr;
}

void ZipExtractor::waitFor(Job& job) {
    waitFor(job, false);
}

void ZipExtractor::waitFor(Job& job, bool located) {
    std::unique_lock lock(job.mutex);
    while (!job.finished.wait_for(
        lock, kPollInterval, [&job, located] { return job.done || (located && job.located); })) {
        lock.unlock();
        zip_.ProcessMessagesAndCheckCancel(); // may end the run
        lock.lock();
    }
}

void ZipExtractor::dispose(std::unique_ptr<Job> job) {
    spent_.push_back(std::move(job));
    // They go with the next jobs handed out, or on their own when none come.
    if (spent_.size() >= kSpentBatch && pool_)
        pool_->Submit(spentTask());
}

std::function<void()> ZipExtractor::spentTask(std::size_t count) {
    // std::function wants a task it can copy.
    auto batch = std::make_shared<std::vector<std::unique_ptr<Job>>>();
    const auto from = spent_.end() - static_cast<std::ptrdiff_t>(std::min(count, spent_.size()));
    batch->assign(std::make_move_iterator(from), std::make_move_iterator(spent_.end()));
    spent_.erase(from, spent_.end());
    {
        const std::lock_guard lock(spentMutex_);
        ++spentTasks_;
    }
    return [this, batch] {
        batch->clear();
        const std::lock_guard lock(spentMutex_);
        --spentTasks_;
        spentClosed_.notify_all();
    };
}

void ZipExtractor::finishWorkers() {
    // The last jobs' files are closed on the workers too, shared among them, and the
    // run ends when every file handed to them is closed: the files replaced are freed
    // there (see Job::replaced), which a pool stopped at once would leave to this
    // thread, one after another.
    if (pool_) {
        const auto share = (spent_.size() + static_cast<std::size_t>(threads_) - 1) /
                           static_cast<std::size_t>(threads_);
        std::vector<std::function<void()>> tasks;
        while (!spent_.empty())
            tasks.push_back(spentTask(share));
        pool_->Submit(std::move(tasks));
        std::unique_lock lock(spentMutex_);
        spentClosed_.wait(lock, [this] { return spentTasks_ == 0; });
    }
    stopWorkers();
}

void ZipExtractor::stopWorkers() {
    stopping_ = true;
    pool_.reset(); // drops what has not started, waits for what runs
    {
        const std::lock_guard lock(spentMutex_);
        spentTasks_ = 0; // those dropped never end
    }
    jobs_.clear();
    early_.clear();
    spent_.clear();
    current_.reset();
    bytesAhead_ = 0;
    stopping_ = false;
}

} // namespace kd
