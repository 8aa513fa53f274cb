// Linux file names, whatever bytes they hold, come back as they were: from our
// archives through unzip, bsdtar and our extraction, and from Info-ZIP's through ours.
#include <gtest/gtest.h>

#include "zip/support/ZipExtractTestSupport.h"
#include "zip/support/ZipWriterTestSupport.h"

using namespace kd;

namespace {

// Names a Linux tree may hold: bytes of a legacy encoding beside the same name in
// UTF-8 (61 E9 2E 74 78 74 and "aé.txt"), "\" in file and directory names, and a
// directory named like a drive.
void makeLinuxNamesTree(const test::TempDir& t, const std::string& root) {
    t.write(root + "a\xE9.txt", "latin-2 or latin-1 name");
    t.write(root + "a\xC3\xA9.txt", "UTF-8 name");
    t.write(root + "back\\slash", "backslash");
    t.write(root + "..\\esc.txt", "not outside");
    t.write(root + "d\\ir/f", "in a backslash directory");
    t.write(root + "sub/x\\y", "backslash below a directory");
    t.write(root + "sub/\xE9\\\xE8/w.txt", "legacy bytes in directories");
    t.write(root + "c:/drive.txt", "no drive on Linux"); // as in Wine's dosdevices
}

// Makes the tree in t/tree and zips it with the paths below it; the files written.
int zipLinuxNamesTree(const test::TempDir& t, test::WriterBench& bench) {
    makeLinuxNamesTree(t, "tree/");
    bench.zip.SetRootDir(t.file("tree/"));
    bench.zip.SetRelativePaths(true);
    bench.zip.SetRecurse(true);
    bench.zip.SetAddDirEntriesOnRecurse(true);
    return bench.add({"*.*"});
}

// 0 when both trees are alike (names, contents, types).
int diffTrees(const std::string& a, const std::string& b) {
    std::string out;
    const int status = test::runCommand("diff -r --no-dereference '" + a + "' '" + b + "'", &out);
    EXPECT_EQ(status, 0) << out;
    return status;
}

void extractWithUs(const std::string& archive, const std::string& dest,
                   TIncompleteZipMode incomplete = TIncompleteZipMode::izAssumeMulti) {
    TZipReader zip;
    test::configureExtractAll(zip, archive, dest);
    zip.SetIncompleteZipMode(incomplete);
    zip.ExtractArchive();
    EXPECT_TRUE(zip.ExtractFailures().empty());
}

// A copy of the archive without its central directory and end record, as a backup cut
// off by a full disk leaves it.
std::string withoutDirectory(const test::TempDir& t, const std::string& archive) {
    std::string bytes = test::fileBytes(archive);
    bytes.resize(bytes.find("PK\x01\x02"));
    return t.write("cut.zip", bytes);
}

TEST(ZipWriterLinuxNames, ComeBackByteForByteThroughUnzipBsdtarAndUs) {
    test::TempDir t;
    test::WriterBench bench(t);
    ASSERT_EQ(zipLinuxNamesTree(t, bench), 12); // 8 files, 4 directories
    test::expectToolsAccept(bench.archive);

    for (const std::string tool : {"unzip -q", "bsdtar -xf"}) {
        SCOPED_TRACE(tool);
        const std::string dest = t.file(tool.substr(0, tool.find(' ')));
        ASSERT_EQ(test::runCommand("mkdir '" + dest + "' && cd '" + dest + "' && " + tool + " '" +
                                   bench.archive + "'"),
                  0);
        diffTrees(t.file("tree"), dest);
    }
    extractWithUs(bench.archive, t.file("ours"));
    diffTrees(t.file("tree"), t.file("ours"));
}

TEST(ZipWriterLinuxNames, AnUpdateFindsEachOldEntryByItsName) {
    test::TempDir t;
    test::WriterBench bench(t);
    ASSERT_EQ(zipLinuxNamesTree(t, bench), 12);
    int replaced = 0;
    bench.zip.OnUpdate = [&](TZipWriter&, TUpdateAction action, int) {
        replaced += action == TUpdateAction::uaReplaceEntry;
    };
    for (const char* name : {"tree/a\xE9.txt", "tree/back\\slash", "tree/c:/drive.txt"}) {
        t.write(name, "changed");
        test::touchBy(t.file(name), 10);
    }
    bench.add({"*.*"});
    EXPECT_EQ(replaced, 3); // the others kept, none added twice
    EXPECT_EQ(bench.zip.GetEntryCount(), 12);
    extractWithUs(bench.archive, t.file("ours"));
    diffTrees(t.file("tree"), t.file("ours"));
}

TEST(ZipWriterLinuxNames, InfoZipArchivesOfLinuxNamesComeBackTheSame) {
    test::TempDir t;
    makeLinuxNamesTree(t, "tree/");
    ASSERT_EQ(test::runCommand("cd '" + t.file("tree") + "' && zip -qr ../info.zip ."), 0);
    extractWithUs(t.file("info.zip"), t.file("ours"));
    diffTrees(t.file("tree"), t.file("ours"));
}

TEST(ZipWriterLinuxNames, ComeBackTheSameFromLocalHeadersWhenTheDirectoryIsLost) {
    // Ours and Info-ZIP's: the local headers alone show that the entries were made on
    // Unix, so that the rebuilt directory takes their names by the Unix rules.
    test::TempDir t;
    test::WriterBench bench(t);
    ASSERT_EQ(zipLinuxNamesTree(t, bench), 12);
    ASSERT_EQ(test::runCommand("cd '" + t.file("tree") + "' && zip -qr ../info.zip ."), 0);
    for (const std::string& archive : {bench.archive, t.file("info.zip")}) {
        SCOPED_TRACE(archive);
        const std::string dest = archive + ".out";
        extractWithUs(withoutDirectory(t, archive), dest, TIncompleteZipMode::izAssumeBad);
        diffTrees(t.file("tree"), dest);
    }
}

} // namespace
