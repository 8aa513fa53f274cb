#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Stream.h"
#include "zip/format/TZipHeaderInfo.h"

namespace kd {

class Decompressor;

// Where an entry of an old archive stands in it (the parts of a set joined): its local
// header, and the start of the record after it (the next local header or the central
// directory; the archive's end behind the last).
struct OldEntrySpan {
    std::int64_t Start = 0;
    std::int64_t Next = 0;
};

// What is wrong with an old entry that a run would copy. Structure: its headers
// disagree, its data runs into the next record or past the archive's end (copying it
// would write a broken archive). Data: its data does not inflate, or does not give the
// size and CRC the directory states. Text says what, in the engine's English phrases.
struct OldEntryFault {
    enum class Kind { None, Structure, Data };
    Kind What = Kind::None;
    std::string Text;
    explicit operator bool() const { return What != Kind::None; }
};

// Checks the entry at span in archive (archiveSize bytes): its local header against
// the directory's, where its data ends, and its data, decrypted with the first of
// passwords whose check byte fits (an entry none fits is not read further) and
// inflated, against its size and CRC. An entry of a method that cannot be decoded is
// checked only for where it stands. stop ends a long check early (a sound result).
OldEntryFault CheckOldEntry(Stream& archive, std::int64_t archiveSize, const TZipHeaderInfo& entry,
                            const OldEntrySpan& span, const std::vector<std::string>& passwords,
                            Decompressor& decompressor, const std::atomic<bool>& stop);

// Whether the entry's encryption header fits one of passwords (an entry without
// encryption fits none; nullopt when its local header cannot be read).
std::optional<bool> FitsPassword(Stream& archive, const TZipHeaderInfo& entry, std::int64_t start,
                                 const std::vector<std::string>& passwords);

// Checks the entries an update copies on worker threads, ahead of the copy, so that
// the copy costs the run little more time than before: the writing thread takes each
// result in its turn, and checks an entry itself when no worker has begun it.
// Destroying the object stops the workers at their next piece and waits for them.
class OldEntryCheck {
public:
    // A reader of the old archive of its own for each thread, and its size.
    using OpenArchive = std::function<std::unique_ptr<Stream>()>;
    struct Job {
        std::shared_ptr<const TZipHeaderInfo> Entry;
        OldEntrySpan Span;
        // Checked ahead by the workers; the others only when their result is asked for.
        bool Ahead = true;
    };

    OldEntryCheck(std::vector<Job> jobs, OpenArchive open, std::int64_t archiveSize,
                  std::vector<std::string> passwords, int threads);
    ~OldEntryCheck();
    OldEntryCheck(const OldEntryCheck&) = delete;
    OldEntryCheck& operator=(const OldEntryCheck&) = delete;

    // The result of job index; calls whileWaiting now and then, which may throw to
    // end the run.
    OldEntryFault Result(std::size_t index, const std::function<void()>& whileWaiting);

private:
    struct Worker;
    enum State : int { Pending, Running, Done };
    void work();
    // Checks job index when nobody has begun it; false otherwise.
    bool claimAndCheck(std::size_t index, Worker& worker);

    std::vector<Job> jobs_;
    OpenArchive open_;
    std::int64_t archiveSize_;
    std::vector<std::string> passwords_;
    std::unique_ptr<std::atomic<int>[]> states_;
    std::vector<OldEntryFault> results_;
    std::atomic<std::size_t> cursor_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::unique_ptr<Worker> own_; // the writing thread's, made when first needed
    std::vector<std::thread> threads_;
};

} // namespace kd
