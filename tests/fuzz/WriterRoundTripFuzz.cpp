// A tree of files whose names, sizes, contents, times and modes come from the fuzzer's
// bytes is zipped (with or without a password, into one archive or into numbered
// parts, at any level, on one or more threads), then maybe updated by a second run
// that changes and adds files; our reader then extracts the archive. The extracted
// tree must be the source tree: every name, byte, time and mode. Beside it the output
// folder holds the archive or its parts and nothing else, and a ".zfc" side file
// lists what the set's last part lists. A run may fail only for parts too small for
// a record, and then leaves the folder as it was.
#include "FuzzSupport.h"
#include "WriterTree.h"
#include "platform/Exception.h"
#include "zip/format/ZfcFile.h"
#include "zip/writer/TZipWriter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using kd::fuzz::Tree;

namespace {

// What one run of the writer is asked to do.
struct RunSettings {
    std::string password;
    int level = 6;
    int threads = 1;
    bool parts = false;
    std::int32_t firstPart = 0, nextPart = 0;
    bool sideFile = false;
    bool dirEntries = false;

    explicit RunSettings(FuzzedDataProvider& in) {
        if (in.ConsumeBool())
            password = in.ConsumeRandomLengthString(16);
        level = in.ConsumeIntegralInRange(0, 9);
        threads = in.ConsumeIntegralInRange(1, 3);
        dirEntries = in.ConsumeBool();
        parts = in.ConsumeBool();
        if (parts) {
            firstPart = partSize(in);
            nextPart = partSize(in);
            sideFile = in.ConsumeBool();
        }
    }
    static std::int32_t partSize(FuzzedDataProvider& in) {
        return in.ConsumeBool() ? in.ConsumeIntegralInRange(64, 1024)
                                : in.ConsumeIntegralInRange(1024, 1 << 20);
    }
    // Bytes of file data a run may hold: enough for a window move of the compressor,
    // and a few hundred parts at most.
    std::size_t dataBudget() const {
        constexpr std::size_t kMost = 256 << 10;
        return parts ? std::min(kMost, 300 * std::size_t(std::min(firstPart, nextPart))) : kMost;
    }
};

// Every file of dir (below it too) with its bytes, by path relative to dir.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (!entry.is_directory())
            files[fs::relative(entry.path(), dir).string()] = kd::fuzz::readFile(entry.path());
    return files;
}

struct RoundTrip {
    std::string scratch = kd::fuzz::scratchDir();
    std::string src = scratch + "/src";
    std::string out = scratch + "/out";
    std::string tmp = scratch + "/tmp";
    std::string zipName = out + "/a.zip";
    kd::TZipWriter zip;

    RoundTrip() {
        kd::fuzz::emptyDirectory(scratch);
        for (const std::string& dir : {src, out, tmp})
            fs::create_directory(dir);
        zip.SetRootDir(src);
        zip.SetRelativePaths(true);
        zip.SetTempPath(tmp);
    }

    // False when the run failed as it may (parts too small): nothing changed then.
    bool write(const RunSettings& run, std::size_t longestName) {
        zip.SetPassword(run.password);
        zip.SetPackLevel(run.level);
        zip.SetThreads(run.threads);
        zip.SetAddDirEntriesOnRecurse(run.dirEntries);
        zip.SetMultiMode(run.parts ? kd::TMultiMode::mmBlocks : kd::TMultiMode::mmNone);
        zip.MultiZipInfo().SetFirstBlockSize(run.firstPart);
        zip.MultiZipInfo().SetBlockSize(run.nextPart);
        zip.MultiZipInfo().SetSaveZipInfoOnFirstDisk(run.sideFile);
        zip.SetZipName(zipName); // a set of several parts leaves its last part's name
        const auto before = snapshot(out);
        zip.SetFilesList({"*"});
        try {
            zip.AddFilesToArchive();
            return true;
        } catch (const kd::ENotEnoughRoom& e) {
            // A part must hold the largest record: a central header with its name and
            // fields, or a local header and a byte of data.
            const std::int32_t smallest = std::min(run.firstPart, run.nextPart);
            if (!run.parts || smallest > static_cast<std::int32_t>(46 + longestName + 64))
                kd::fuzz::fail(std::string("writer: ") + e.what());
            if (snapshot(out) != before)
                kd::fuzz::fail("a failed run changed the output folder");
            return false;
        } catch (const kd::Exception& e) {
            kd::fuzz::fail(std::string("writer: ") + e.what());
        }
    }

    // The archive's name as the writer left it: "a.zip", or the last of N parts.
    int partCount() const {
        const std::string& name = zip.ZipName();
        return name.ends_with(".zip") ? 1 : std::stoi(name.substr(name.size() - 3));
    }

    void expectOnlyTheArchive() const {
        std::set<std::string> expected;
        const int parts = partCount();
        for (int n = 1; n <= parts && parts > 1; ++n)
            expected.insert(fs::path(kd::PartFileName(zipName, n)).filename());
        if (parts == 1)
            expected.insert("a.zip");
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(out))
            found.insert(entry.path().filename());
        found.erase("a.zfc");
        if (found != expected)
            kd::fuzz::fail("the output folder holds other files than the archive's");
        if (!fs::is_empty(tmp))
            kd::fuzz::fail("a temporary file was left behind");
    }

    // The listing of the archive read from its name (or, from the first part, with
    // the last part moved away so that the side file stands in for it).
    std::vector<std::string> listing(const std::string& name) const {
        kd::TZipReader reader;
        reader.SetZipName(name);
        reader.OpenAndReadDirectory();
        std::vector<std::string> lines;
        reader.ListContents(lines);
        lines.push_back(reader.GetArchiveComment());
        return lines;
    }

    void expectSideFileAgrees() const {
        const std::string side = out + "/a.zfc";
        if (!fs::exists(side))
            return;
        const int parts = partCount();
        if (parts < 2)
            kd::fuzz::fail("a side file beside a single archive");
        const std::string last = zip.ZipName();
        const auto whole = listing(last);
        fs::rename(last, tmp + "/last");
        try {
            if (listing(kd::PartFileName(zipName, 1)) != whole)
                kd::fuzz::fail("the side file lists other entries than the last part");
        } catch (const kd::Exception& e) {
            kd::fuzz::fail(std::string("reading the side file: ") + e.what());
        }
        fs::rename(tmp + "/last", last);
    }

    void expectExtracted(const Tree& tree, const std::string& password, int threads) const {
        const std::string dest = scratch + "/dest";
        kd::TZipReader reader;
        reader.SetZipName(zip.ZipName());
        reader.SetDestDir(dest);
        reader.SetRecreateDirs(true);
        reader.SetDoAll(true);
        reader.SetOverwriteMode(kd::TUZOverwriteMode::Always);
        reader.SetPassword(password);
        reader.SetExtractThreads(threads);
        try {
            reader.ExtractArchive();
        } catch (const kd::Exception& e) {
            kd::fuzz::fail(std::string("reader: ") + e.what());
        }
        if (!reader.ExtractFailures().empty())
            kd::fuzz::fail("not extracted: " + reader.ExtractFailures().front().Name + ": " +
                           reader.ExtractFailures().front().Message);
        tree.expectSame(dest);
        fs::remove_all(dest);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    RoundTrip trip;
    const RunSettings first(in);
    Tree tree(trip.src);
    tree.grow(in, first.dataBudget());
    if (!trip.write(first, tree.longestName()))
        return 0;
    trip.expectOnlyTheArchive();
    trip.expectSideFileAgrees();
    trip.expectExtracted(tree, first.password, in.ConsumeIntegralInRange(1, 3));
    if (!in.ConsumeBool())
        return 0;

    // An update of the same kind of archive: changed files newer than their entries,
    // and new ones.
    RunSettings second(in);
    second.parts = first.parts;
    if (second.parts && second.firstPart == 0)
        second.firstPart = second.nextPart = first.firstPart;
    tree.change(in, second.dataBudget());
    if (!trip.write(second, tree.longestName()))
        return 0;
    trip.expectOnlyTheArchive();
    trip.expectSideFileAgrees();
    trip.expectExtracted(tree, second.password, in.ConsumeIntegralInRange(1, 3));
    return 0;
}
