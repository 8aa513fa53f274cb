// The writer's settings, entry names, masks and per-file rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "zip/support/ZipWriterTestSupport.h"
#include "zip/writer/ZipWriterNames.h"

using namespace kd;

namespace {

// Setting relative paths also turns on stored paths and recursion. Turning stored paths off clears
// relative paths and volumes but leaves recursion on. Turning volumes back on brings stored paths
// back.
TEST(ZipWriterSettings, PathSettersPullEachOtherAlong) {
    TZipWriter zip;
    zip.SetRelativePaths(true);
    EXPECT_TRUE(zip.StorePaths());
    EXPECT_TRUE(zip.Recurse());
    zip.SetStoreVolumes(true);
    zip.SetStorePaths(false);
    EXPECT_FALSE(zip.RelativePaths());
    EXPECT_FALSE(zip.StoreVolumes());
    EXPECT_TRUE(zip.Recurse());
    zip.SetStoreVolumes(true);
    EXPECT_TRUE(zip.StorePaths());
}

// Assign copies the pack level, path rule, exclude list, multi-part block size and mode, and
// OnZipComplete. The target keeps its own OnPrepareNextDisk: the call below reaches the target's
// counter, not the source's empty handler, so prepared ends at 1.
TEST(ZipWriterSettings, AssignCopiesTheWriterButNotItsDiskPreparation) {
    TZipWriter source, target;
    source.SetPackLevel(9);
    source.SetRelativePaths(true);
    source.SetExcludeList({"*.tmp"});
    source.MultiZipInfo().SetBlockSize(1000);
    source.SetMultiMode(TMultiMode::mmBlocks);
    int prepared = 0, completed = 0;
    source.OnPrepareNextDisk = [](TZipWriter&, int) {};
    source.OnZipComplete = [&](TZipWriter&, int) { ++completed; };
    target.OnPrepareNextDisk = [&](TZipWriter&, int) { ++prepared; };
    target.Assign(source);
    EXPECT_EQ(target.PackLevel(), 9);
    EXPECT_TRUE(target.RelativePaths());
    EXPECT_EQ(target.ExcludeList(), std::vector<std::string>{"*.tmp"});
    EXPECT_EQ(target.MultiZipInfo().BlockSize(), 1000);
    EXPECT_EQ(target.GetMultiMode(), TMultiMode::mmBlocks);
    target.OnPrepareNextDisk(target, 2);
    target.OnZipComplete(target, 0);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(completed, 1);
}

// The writer is set to split into blocks, with the zip info on the first disk. One small file
// still fits one part, so the run leaves a single out.zip.
TEST(ZipWriterSettings, ASetThatFitsOnePartIsAPlainArchive) {
    test::TempDir t;
    test::WriterBench bench(t);
    bench.zip.MultiZipInfo().SetMultiMode(TMultiMode::mmBlocks);
    bench.zip.MultiZipInfo().SetSaveZipInfoOnFirstDisk(true);
    EXPECT_EQ(bench.zip.GetMultiMode(), TMultiMode::mmBlocks);
    EXPECT_EQ(bench.add({t.write("a.txt", "a")}), 1);
    // A finished run clears the files list.
    EXPECT_TRUE(bench.zip.FilesList().empty());
    // Named as the archive, without a ".zfc".
    EXPECT_EQ(test::filesIn(t.path()), (std::vector<std::string>{"a.txt", "out.zip"}));
    test::expectToolsAccept(bench.archive);
}

// One input name with its root and two path settings, and the directory and file parts expected
// back.
struct NameCase {
    std::string name, root;
    bool paths, relative;
    std::string directory, fileName;
};

// With paths and relative on, the root is cut off. "/R/f.txt" is not under "/r/", so it keeps its
// path without the leading slash. Without relative, the whole path loses only its leading slash.
// Without paths, only the file part stays, and a directory gives an empty one.
TEST(ZipWriterNames, EntryNamesFromFileNames) {
    const NameCase cases[] = {
        {"/r/sub/", "/r/", true, true, "sub/", ""},
        {"/r/sub/f.txt", "/r/", true, true, "sub/", "f.txt"},
        {"/r/f.txt", "/r/", true, true, "", "f.txt"},
        {"/R/f.txt", "/r/", true, true, "R/", "f.txt"}, // letter case counts
        {"/r/sub/f.txt", "/r/", true, false, "r/sub/", "f.txt"},
        {"/f.txt", "", true, false, "", "f.txt"},
        {"/r/sub/f.txt", "/r/", false, false, "", "f.txt"},
        {"/r/sub/", "/r/", false, false, "", ""},
    };
    for (const NameCase& c : cases) {
        const StoredPath stored = StoredEntryName(c.name, {c.root, c.paths, c.relative});
        EXPECT_EQ(stored.Directory, c.directory) << c.name;
        EXPECT_EQ(stored.FileName, c.fileName) << c.name;
    }
    // A relative name is joined to the root and ".." is folded away. An absolute name is kept as
    // it is.
    EXPECT_EQ(ResolveName("sub/../x/a.txt", "/root/"), "/root/x/a.txt");
    EXPECT_EQ(ResolveName("/abs/dir/", "/root/"), "/abs/dir/");
    // Masks ignore letter case here, and "*" spans slashes. An empty mask list matches nothing.
    EXPECT_TRUE(MatchesMaskList({"*.TMP"}, "/a/b/c.tmp"));
    EXPECT_TRUE(MatchesMaskList({"*/b/*"}, "/a/b/c.txt"));
    EXPECT_FALSE(MatchesMaskList({"b*"}, "/a/b/c.txt"));
    EXPECT_FALSE(MatchesMaskList({}, "/a"));
}

// A tree: top.txt, pack.zip, empty.txt, sub/low.txt, sub/deeper/deep.txt.
struct Tree {
    test::TempDir t;
    test::WriterBench bench{t};
    // Names handed to OnStartZip and OnNoSuchFile, each in the order reported.
    std::vector<std::string> started, noSuch;
    std::vector<std::pair<TSkipReason, std::string>> skipped;
    std::vector<std::string> details; // SkipDetail() of each skip

    // The root is tree/ with relative paths on, so entry names read like "sub/low.txt".
    Tree() {
        t.write("tree/top.txt", std::string(3000, 't'));
        t.write("tree/pack.zip", std::string(3000, 'z'));
        t.write("tree/empty.txt", "");
        t.write("tree/sub/low.txt", "low");
        t.write("tree/sub/deeper/deep.txt", "deep");
        bench.zip.SetRootDir(t.file("tree"));
        bench.zip.SetRelativePaths(true);
        bench.zip.OnStartZip = [this](TZipWriter&, const std::string& name, TZipHeaderInfo&,
                                      bool&) { started.push_back(name); };
        bench.zip.OnNoSuchFile = [this](TZipWriter&, const std::string& name) {
            noSuch.push_back(name);
        };
        bench.zip.OnSkippingFile = [this](TZipReader&, TSkipReason reason, const std::string& name,
                                          int, bool&) {
            skipped.emplace_back(reason, name);
            details.push_back(bench.zip.SkipDetail());
        };
    }
    // The full name of each entry, in directory order.
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (int i = 0; i < bench.zip.GetEntryCount(); ++i)
            all.push_back(bench.zip.Entry(i).FullName());
        return all;
    }
};

TEST(ZipWriterMasks, PrefixesChooseRecursionAndRelativeDirectoriesStartAtTheRoot) {
    Tree tree;
    // Of the first level, only top.txt and empty.txt end in .txt, so the count is 2.
    EXPECT_EQ(tree.bench.add({"|*.txt"}), 2); // Recurse is on, "|" searches one level
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"empty.txt", "top.txt"}));

    // Recursion is off, so only the ">" mask descends. With directory entries on, it adds
    // "sub/deeper/", deep.txt and low.txt: 3.
    tree.bench.zip.SetRecurse(false);
    tree.bench.zip.SetAddDirEntriesOnRecurse(true);
    EXPECT_EQ(tree.bench.add({">sub/*.txt", "sub/nothing/*.txt", "gone.txt"}), 3);
    EXPECT_EQ(tree.names(), (std::vector<std::string>{"empty.txt", "top.txt", "sub/deeper/",
                                                      "sub/deeper/deep.txt", "sub/low.txt"}));
    // A mask under a missing directory is not reported. The plain name gone.txt is, as a full path
    // under the root.
    EXPECT_EQ(tree.noSuch, std::vector<std::string>{tree.t.file("tree/gone.txt")});
}

TEST(ZipWriterMasks, DuplicatesExclusionsAndStoredFiles) {
    Tree tree;
    // The exclusions drop sub/deeper and junk.tmp, the second through the upper-case mask.
    // top.txt, named by relative path, by absolute path and by "*.*", is stored once. The result
    // is 4 entries: top, empty, pack, low.
    tree.bench.zip.SetExcludeList({"*/sub/deeper/*", "*.TMP"});
    tree.bench.zip.SetNoCompressList({"*.zip"});
    tree.t.write("tree/junk.tmp", "x");
    EXPECT_EQ(tree.bench.add({"top.txt", tree.t.file("tree/top.txt"), "*.*"}), 4);
    // Each later naming of top.txt gives an srFileExists report with the file's full path.
    EXPECT_EQ(tree.skipped.size(), 2u); // top.txt named twice more
    for (const auto& [reason, name] : tree.skipped) {
        EXPECT_EQ(reason, TSkipReason::srFileExists);
        EXPECT_EQ(name, tree.t.file("tree/top.txt"));
    }
    EXPECT_EQ(tree.names(),
              (std::vector<std::string>{"top.txt", "empty.txt", "pack.zip", "sub/low.txt"}));
    for (int i = 0; i < tree.bench.zip.GetEntryCount(); ++i) {
        const TZipHeaderInfo& e = tree.bench.zip.Entry(i);
        const std::string name = e.FullName();
        // Bit 3 (value 8) is the zip flag for sizes in a trailing data descriptor. It is never set
        // here, so the sizes are in the headers.
        EXPECT_EQ(e.Flags & 8, 0) << name;
        // Method 8 is deflate and 0 is stored. pack.zip is stored through the no-compress list.
        // empty.txt and the 3-byte low.txt are stored too.
        EXPECT_EQ(e.Method, name == "top.txt" ? 8 : 0) << name; // low.txt would not shrink
        if (name == "empty.txt") {
            // An empty entry has a zero CRC and zero sizes.
            EXPECT_EQ(e.Crc32 | e.CompressedSize | e.UncompressedSize, 0u);
        }
    }
}

TEST(ZipWriterMasks, FilesOfOneNameWithoutPathsAreReportedNotLostSilently) {
    Tree tree;
    tree.t.write("tree/sub/top.txt", "another top");
    // Without paths, tree/top.txt and tree/sub/top.txt both map to the entry name "top.txt". The 4
    // entries are top, empty, low and deep.
    tree.bench.zip.SetStorePaths(false);
    // Each mask finds both files named top.txt: the first found is stored, once; the
    // other is reported once, with the name the first has.
    EXPECT_EQ(tree.bench.add({">top.txt", ">*.txt"}), 4);
    // Exactly one of the two top.txt files reaches OnStartZip.
    EXPECT_EQ(
        std::count(tree.started.begin(), tree.started.end(), tree.t.file("tree/top.txt")) +
            std::count(tree.started.begin(), tree.started.end(), tree.t.file("tree/sub/top.txt")),
        1);
    // The first name started is the top.txt that was stored. The other path is then the one not
    // stored.
    const std::string stored = std::string(tree.started[0]);
    const std::string other =
        tree.t.file(stored.ends_with("sub/top.txt") ? "tree/top.txt" : "tree/sub/top.txt");
    // The first mask reports the loser as srNameTaken. The second mask reports the stored file as
    // srFileExists and does not report the loser again.
    EXPECT_EQ(tree.skipped,
              (std::vector<std::pair<TSkipReason, std::string>>{
                  {TSkipReason::srNameTaken, other}, {TSkipReason::srFileExists, stored}}));
    // SkipDetail gives the entry name the skipped file clashed with.
    EXPECT_EQ(tree.details[0], "top.txt");
}

TEST(ZipWriterMasks, AHandlerRenamingToAStoredNameIsReportedAsTaken) {
    Tree tree;
    tree.bench.zip.OnStartZip = [](TZipWriter&, const std::string& name, TZipHeaderInfo& header,
                                   bool&) {
        // The rename points top.txt at "empty.txt", which is already stored, so the file is
        // refused, not stored twice.
        if (name.ends_with("top.txt"))
            header.SetFileName("empty.txt");
    };
    EXPECT_EQ(tree.bench.add({"empty.txt", "top.txt"}), 1);
    EXPECT_EQ(tree.names(), std::vector<std::string>{"empty.txt"});
    ASSERT_EQ(tree.skipped.size(), 1u);
    EXPECT_EQ(tree.skipped[0].first, TSkipReason::srNameTaken);
    EXPECT_EQ(tree.skipped[0].second, tree.t.file("tree/top.txt"));
    EXPECT_EQ(tree.details[0], "empty.txt"); // the name the other file has
}

TEST(ZipWriterMasks, EncryptedEmptyFileAndHandlerEdits) {
    Tree tree;
    tree.bench.zip.SetPassword("pw");
    tree.bench.zip.OnStartZip = [](TZipWriter&, const std::string& name, TZipHeaderInfo& header,
                                   bool& skip) {
        // Setting skip leaves low.txt out, so 2 of the 3 names are stored.
        skip = name.ends_with("low.txt");
        if (name.ends_with("top.txt")) {
            header.SetFileName("renamed.txt");
            header.SetComment("from the handler");
        }
    };
    EXPECT_EQ(tree.bench.add({"empty.txt", "top.txt", "sub/low.txt"}), 2);
    ASSERT_EQ(tree.names(), (std::vector<std::string>{"empty.txt", "renamed.txt"}));
    // The empty encrypted entry is stored with 12 bytes: the encryption header and no data.
    EXPECT_EQ(tree.bench.zip.Entry(0).CompressedSize, 12u);
    EXPECT_EQ(tree.bench.zip.Entry(0).Method, 0);
    EXPECT_TRUE(tree.bench.zip.GetEntryEncrypted(1));
    EXPECT_EQ(tree.bench.zip.GetEntryComment(1), "from the handler");
    test::expectToolsAccept(tree.bench.archive, "pw");

    // A fresh reader sees the same directory.
    TZipReader reader;
    reader.SetZipName(tree.bench.archive);
    reader.OpenAndReadDirectory();
    ASSERT_EQ(reader.GetEntryCount(), 2);
    EXPECT_EQ(reader.GetEntryComment(1), "from the handler");
}

// The comment edits made after the add are still pending when the name changes.
TEST(ZipWriterSettings, ChangedCommentsAreWrittenBeforeTheNameChanges) {
    Tree tree;
    tree.bench.add({"top.txt"});
    tree.bench.zip.SetEntryComment(0, "later comment");
    tree.bench.zip.SetArchiveComment("archive comment");
    tree.bench.zip.SetFilesList({"for the next archive"});
    // Changing the name writes the pending comments into out.zip first. The files list set just
    // before is kept.
    tree.bench.zip.SetZipName(tree.t.file("other.zip"));
    EXPECT_EQ(tree.bench.zip.FilesList(), std::vector<std::string>{"for the next archive"});
    std::string out;
    // "unzip -z" prints the archive comment and zipnote prints each entry's comment.
    test::runCommand("unzip -z " + tree.bench.archive + " && zipnote " + tree.bench.archive, &out);
    EXPECT_NE(out.find("archive comment"), std::string::npos) << out;
    EXPECT_NE(out.find("later comment"), std::string::npos) << out;
}

} // namespace
