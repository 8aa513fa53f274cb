// Any bytes as the ".zfc" side file of a set of numbered parts whose last part is
// missing: the reader takes the set's directory from it, lists the entries and
// extracts every one it can from the parts there are, first without a password, then
// with one. Refusals are exceptions of the engine; a crash, a foreign exception, a
// file written outside the destination or a part changed is a fault.
//
// The set is written once by our writer (a few folders, text, noise, an empty file,
// many small files). With KORDYNE_FUZZ_SEEDS naming a folder, its genuine side file
// is copied there as a seed.
#include "FuzzSupport.h"
#include "WriterTree.h"
#include "platform/Exception.h"
#include "zip/format/ZfcFile.h"
#include "zip/writer/TZipWriter.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

struct PartSet {
    std::string dir;
    std::string firstPart;
    std::string sideFile;
    std::map<std::string, std::string> parts; // file name -> bytes, the last part gone
};

void writeFile(const std::string& path, const std::string& bytes) {
    kd::fuzz::writeScratchFile(fs::relative(path, kd::fuzz::scratchDir()),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

PartSet makeSet() {
    const std::string root = kd::fuzz::scratchDir() + "/tree";
    const std::string dir = kd::fuzz::scratchDir() + "/set";
    for (const std::string& folder : {root + "/docs", root + "/data", root + "/many", dir})
        fs::create_directories(folder);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of a text that repeats itself\n";
    writeFile(root + "/docs/readme.txt", text);
    std::string noise(6000, '\0');
    std::minstd_rand random(7);
    for (char& ch : noise)
        ch = static_cast<char>(random());
    writeFile(root + "/data/noise.bin", noise);
    writeFile(root + "/empty", "");
    for (int i = 0; i < 40; ++i)
        writeFile(root + "/many/file_" + std::to_string(i) + "_with_a_longer_name.txt",
                  std::to_string(i));

    kd::TZipWriter zip;
    zip.SetRootDir(root);
    zip.SetRelativePaths(true);
    zip.SetAddDirEntriesOnRecurse(true);
    zip.SetMultiMode(kd::TMultiMode::mmBlocks);
    zip.MultiZipInfo().SetFirstBlockSize(5000);
    zip.MultiZipInfo().SetBlockSize(3000);
    zip.MultiZipInfo().SetSaveZipInfoOnFirstDisk(true);
    zip.SetZipName(dir + "/a.zip");
    zip.SetFilesList({"*"});
    zip.AddFilesToArchive();
    fs::remove_all(root);

    PartSet set;
    set.dir = dir;
    set.firstPart = kd::PartFileName(dir + "/a.zip", 1);
    set.sideFile = kd::ZfcFileName(dir + "/a.zip");
    if (zip.ZipName().ends_with(".zip") || !fs::exists(set.sideFile))
        kd::fuzz::fail("the set was not written in parts with a side file");
    fs::remove(zip.ZipName());
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path() != set.sideFile)
            set.parts[entry.path().filename()] = kd::fuzz::readFile(entry.path());
    return set;
}

const PartSet& partSet() {
    static const PartSet set = makeSet();
    return set;
}

void readAndExtract(const std::string& dest, const std::string& password) {
    kd::TZipReader zip;
    zip.SetZipName(partSet().firstPart);
    zip.SetDestDir(dest);
    zip.SetRecreateDirs(true);
    zip.SetDoAll(true);
    zip.SetOverwriteMode(kd::TUZOverwriteMode::Always);
    zip.SetPassword(password);
    try {
        zip.OpenAndReadDirectory();
        std::vector<std::string> lines;
        zip.ListContents(lines);
        for (int i = 0; i < zip.GetEntryCount(); ++i) {
            (void)zip.GetEntryDateTime(i);
            (void)zip.GetEntryComment(i);
            (void)zip.GetEntryDiskNumber(i);
        }
        (void)zip.GetArchiveComment();
        zip.ExtractArchive();
    } catch (const kd::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const PartSet& set = partSet();
    if (const char* seeds = std::getenv("KORDYNE_FUZZ_SEEDS"); seeds && *seeds) {
        std::error_code ignored;
        fs::create_directories(seeds, ignored);
        fs::copy_file(set.sideFile, std::string(seeds) + "/genuine.zfc",
                      fs::copy_options::overwrite_existing, ignored);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PartSet& set = partSet();
    const std::string scratch = kd::fuzz::scratchDir();
    const std::string dest = scratch + "/dest";
    fs::remove_all(dest);
    fs::create_directory(dest);
    kd::fuzz::writeScratchFile("set/a.zfc", data, size);
    readAndExtract(dest, "");
    readAndExtract(dest, "fuzz");

    for (const auto& entry : fs::directory_iterator(scratch))
        if (entry.path().filename() != "set" && entry.path().filename() != "dest")
            kd::fuzz::fail("extraction wrote outside the destination: " + entry.path().string());
    std::size_t parts = 0;
    for (const auto& entry : fs::directory_iterator(set.dir)) {
        if (entry.path() == set.sideFile)
            continue;
        const auto it = set.parts.find(entry.path().filename());
        if (it == set.parts.end() || kd::fuzz::readFile(entry.path()) != it->second)
            kd::fuzz::fail("the set's folder changed: " + entry.path().string());
        ++parts;
    }
    if (parts != set.parts.size())
        kd::fuzz::fail("a part of the set is gone");
    return 0;
}
