#pragma once
// An entry decoded ahead on a worker thread: what the worker found and made, handed
// to the calling thread, which puts it in place at the entry's turn. Shared by the
// scheduling of the jobs, the workers and the placing of their files.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zip/extract/ExtractLookGate.h"
#include "zip/extract/ZipExtract.h"

namespace kd {

// A recorded step that is a chunk read (others are the bytes written so far).
inline constexpr std::int64_t kChunkRead = -1;

struct ZipExtractor::Job {
    Job(int i, const TZipHeaderInfo& e, const DataStart& h, std::string_view root, bool recreate)
        : index(i), entry(e), header(h), rootDir(root), recreateDirs(recreate) {}

    enum class Outcome {
        Usable,  // file holds the checked data
        BadData, // decoded tells what is wrong
        Damaged, // damage is the entry's failure
        Kept,    // not decoded: the file at the target looks to stay (or is asked about)
        Redo,    // the calling thread extracts the entry itself
    };

    const int index;
    const TZipHeaderInfo entry;
    const DataStart header;    // where the entry's local header is
    const std::string rootDir; // what the target's path is made with
    const bool recreateDirs;
    // Set by the worker; read by the calling thread once located (local) or done.
    std::optional<LocalHeader> local; // where the entry's data begin, when found
    std::optional<ExtractPath> path;  // where it goes below the destination, unless moved
    std::size_t directory = ExtractLookGate::kAnyDirectory; // the key of the path's directory
    Outcome outcome = Outcome::Redo;
    std::optional<ExtractTempFile> file; // only when usable
    std::vector<std::int64_t> steps;
    Decoded decoded;
    std::exception_ptr damage;
    mode_t mode = 0;                // the permission bits the file has
    std::optional<FileStamp> stamp; // the file's, as sealed
    bool diskFull = false;          // the disk did not take the data
    bool targetTaken = false;       // the worker found something at the target
    // The file the worker found at the target, held (without being opened for
    // reading), so that a file replaced is freed when a worker lets go of the job
    // rather than in the rename over it: freeing a file's blocks waits on the disk,
    // which many threads do at once far better than the calling thread alone.
    UniqueFd replaced;
    std::mutex mutex;
    std::condition_variable finished;
    bool located = false; // the worker looked for the data
    bool done = false;
    bool early = false; // started before the window reached it
};

} // namespace kd
