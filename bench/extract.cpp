// Times a whole extraction of a corpus archive (written by `zip -r -6`) with our
// engine (on the machine's cores, overwrite mode Always) and with `unzip -o -q`, in the
// same run: into an empty directory, then over the tree the last round left (every
// file there already, each replaced). Checks that both trees are equal, and prints our
// times on 1, 2, 4 and 8 threads.
// Usage: [KORDYNE_BENCH_DIR=dir] [KORDYNE_BENCH_ONLY=empty|tree] bench_extract [CORPUS_DIR]
//        (default /tmp/kordyne-corpus, made by shared/bench/make-corpus.sh)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/BenchCorpus.h"
#include "platform/DescriptorTable.h"
#include "zip/reader/TZipReader.h"

namespace fs = std::filesystem;

namespace {

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// User + system time of this process and its finished children, in seconds.
double cpuSeconds(std::initializer_list<int> whose = {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    double total = 0;
    for (const int who : whose) {
        rusage usage{};
        ::getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            total += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    }
    return total;
}

// The best of the rounds. The calling thread's time is ours alone: it goes through
// the entries in order, so on a busy machine it tells what the wall time would be with
// the cores to spare.
struct Timing {
    double wall = 1e30;
    double cpu = 1e30;
    double calling = 1e30; // of the calling thread
};

// Where a round extracts to: an emptied directory, or over the tree there.
enum class Into { Empty, Tree };

// Trees of earlier rounds go aside and are removed at the end, on every core: where
// the file system discards freed blocks as it frees them, removing a large tree takes
// far longer than making it.
void putAside(const std::string& dir, const std::string& trash) {
    static int count = 0;
    std::error_code ec;
    fs::create_directories(trash);
    fs::rename(dir, trash + "/" + std::to_string(++count), ec);
}

void removeTree(const std::string& dir) {
    run("find '" + dir + "' -type f -print0 | xargs -0 -r -P 8 -n 256 rm -f");
    fs::remove_all(dir);
}

// Times one round into dest, keeping the best times in best.
void timeRound(Timing& best, const std::string& dest, Into into,
               const std::function<void()>& extract) {
    if (into == Into::Empty)
        putAside(dest, fs::path(dest).parent_path() / "trash");
    ::sync();
    const double cpuStart = cpuSeconds();
    const double callingStart = cpuSeconds({RUSAGE_THREAD});
    const auto start = std::chrono::steady_clock::now();
    extract();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best.wall = std::min(best.wall, took.count());
    best.cpu = std::min(best.cpu, cpuSeconds() - cpuStart);
    best.calling = std::min(best.calling, cpuSeconds({RUSAGE_THREAD}) - callingStart);
}

} // namespace

int main(int argc, char** argv) {
    kd::ReserveDescriptorTable(); // as the program does
    const std::string corpus = bench::corpusDirectory(argc, argv);
    // KORDYNE_BENCH_DIR may name a tmpfs (/dev/shm) to time the engines without the disk.
    const char* base = std::getenv("KORDYNE_BENCH_DIR");
    const std::string work =
        (fs::path(base ? base : fs::temp_directory_path().string()) / "kordyne-bench-extract")
            .string();
    const std::string archive = work + "/corpus.zip";
    fs::create_directories(work);
    fs::remove(archive);
    if (!run("cd '" + corpus + "' && zip -r -6 -q '" + archive + "' .")) {
        std::fprintf(stderr, "zip failed\n");
        return 1;
    }

    constexpr int kRounds = 5;
    const std::string ours = work + "/ours", theirs = work + "/unzip";
    int entries = 0;
    int threads = kd::TZipReader::DefaultExtractThreads();
    const auto extractOurs = [&] {
        kd::TZipReader zip;
        zip.SetExtractThreads(threads);
        zip.SetZipName(archive);
        zip.SetDestDir(ours);
        zip.SetDoAll(true);
        zip.SetRecreateDirs(true);
        zip.SetOverwriteMode(kd::TUZOverwriteMode::Always);
        entries = zip.ExtractArchive();
        if (!zip.ExtractFailures().empty())
            std::fprintf(stderr, "failure: %s: %s\n", zip.ExtractFailures()[0].Name.c_str(),
                         zip.ExtractFailures()[0].Message.c_str());
    };
    const auto extractUnzip = [&] {
        if (!run("unzip -q -o '" + archive + "' -d '" + theirs + "'"))
            std::fprintf(stderr, "unzip failed\n");
    };
    // KORDYNE_BENCH_PROFILE=n runs only ours on n threads, ten times, for a profiler;
    // with KORDYNE_BENCH_OVER=1 over the tree (made once first).
    if (const char* profile = std::getenv("KORDYNE_BENCH_PROFILE")) {
        const bool over = std::getenv("KORDYNE_BENCH_OVER") != nullptr;
        threads = std::max(1, std::atoi(profile));
        Timing best;
        if (over)
            timeRound(best, ours, Into::Empty, extractOurs);
        best = Timing();
        for (int r = 0; r < 10; ++r)
            timeRound(best, ours, over ? Into::Tree : Into::Empty, extractOurs);
        std::printf("ours on %d threads%s: wall %.3f s   cpu %.3f s   calling thread %.3f s\n",
                    threads, over ? " over the tree" : "", best.wall, best.cpu, best.calling);
        removeTree(work);
        return 0;
    }
    // Rounds alternate, so that a change of load on the machine hits every contender
    // alike: unzip, ours on the machine's cores, then ours on 1, 2, 4 and 8 threads;
    // each into an empty directory, then over the tree it left.
    const int cores = threads;
    const std::vector<int> counts{1, 2, 4, 8};
    struct Contest {
        Timing ours, unzip;
        std::vector<Timing> scaling;
    };
    Contest contests[2];
    for (Contest& contest : contests)
        contest.scaling.resize(counts.size());
    // KORDYNE_BENCH_ONLY=empty leaves out the rounds over the tree, =tree those into an
    // empty directory (but the first, which makes the trees).
    const char* only = std::getenv("KORDYNE_BENCH_ONLY");
    const bool withEmpty = !only || std::string(only) != "tree";
    const bool withTree = !only || std::string(only) != "empty";
    bool same = true;
    for (int r = 0; r < kRounds; ++r)
        for (const Into into : {Into::Empty, Into::Tree}) {
            if ((into == Into::Empty && !withEmpty && r > 0) || (into == Into::Tree && !withTree))
                continue;
            Contest& contest = contests[into == Into::Tree];
            timeRound(contest.unzip, theirs, into, extractUnzip);
            threads = cores;
            timeRound(contest.ours, ours, into, extractOurs);
            if (r == 0)
                same = same && run("diff -r -q '" + ours + "' '" + theirs + "' >/dev/null");
            for (std::size_t k = 0; k < counts.size(); ++k) {
                threads = counts[k];
                timeRound(contest.scaling[k], ours, into, extractOurs);
            }
        }

    std::printf("archive: %s (%.1f MB, %d entries)\n", archive.c_str(),
                static_cast<double>(fs::file_size(archive)) / 1e6, entries);
    for (const Into into : {Into::Empty, Into::Tree}) {
        if (into == Into::Tree && !withTree)
            continue;
        const Contest& c = contests[into == Into::Tree];
        std::printf("%s\n", into == Into::Empty ? "into an empty directory"
                                                : "over the tree, every file replaced");
        std::printf("  wall  ours %.3f s   unzip -o -q %.3f s   ours/unzip %.3f\n", c.ours.wall,
                    c.unzip.wall, c.ours.wall / c.unzip.wall);
        std::printf("  cpu   ours %.3f s   unzip -o -q %.3f s   ours/unzip %.3f\n", c.ours.cpu,
                    c.unzip.cpu, c.ours.cpu / c.unzip.cpu);
        std::printf("  cpu of our calling thread %.3f s   against unzip's wall %.3f\n",
                    c.ours.calling, c.ours.calling / c.unzip.wall);
        for (std::size_t k = 0; k < counts.size(); ++k)
            std::printf("  threads %d: wall %.3f s (%.3f of unzip)   cpu %.3f s\n", counts[k],
                        c.scaling[k].wall, c.scaling[k].wall / c.unzip.wall, c.scaling[k].cpu);
    }
    std::printf("trees %s (ours on %d threads)\n", same ? "equal" : "DIFFER", cores);
    removeTree(work);
    return same ? 0 : 1;
}
