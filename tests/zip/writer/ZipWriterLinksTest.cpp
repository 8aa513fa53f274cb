// Symbolic links go into an archive as links, whatever they point to, and nothing is
// ever read through one: other tools make the same links again from the archive.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/ArchiveAttributeStore.h"
#include "platform/OpenBeneath.h"
#include "zip/format/LinkEntry.h"
#include "zip/format/ZipRecords.h"
#include "zip/support/ZipWriterTestSupport.h"
#include "zip/writer/ZipWriterRun.h"

using namespace kd;

namespace {

constexpr const char* kSecret = "SECRET-BYTES-OUTSIDE-THE-SOURCE";

// A tree of links of every kind beside plain files, and a secret file outside it.
struct LinkTree {
    test::TempDir t;
    test::WriterBench bench{t};
    std::string tree = t.file("tree");
    std::string secret = t.write("outside/secret.txt", kSecret);
    // Entry name -> link text.
    std::map<std::string, std::string> links;

    LinkTree() {
        t.write("tree/a.txt", "plain file");
        t.write("tree/sub/inner.txt", "inner file");
        link("file.lnk", "a.txt");
        link("sub/up", "..");
        link("dirlink", "sub");
        link("dead", "missing/nowhere");
        link("innocent.txt", secret);             // out of the source, absolute
        link("rel-out", "../outside/secret.txt"); // out of the source, relative
        link("outdir", t.file("outside"));        // a directory out of the source
        link("archive.lnk", bench.archive);       // the archive being written
        bench.zip.SetRootDir(tree);
        bench.zip.SetRelativePaths(true);
    }
    void link(const std::string& name, const std::string& text) {
        ASSERT_EQ(::symlink(text.c_str(), (tree + "/" + name).c_str()), 0) << name;
        links[name] = text;
    }
    // Python's zipfile finds the files' bytes and each link's text as its data.
    std::string mismatches(const std::string& password = "") {
        test::TempDir texts;
        std::map<std::string, std::string> expected{{"a.txt", tree + "/a.txt"},
                                                    {"sub/inner.txt", tree + "/sub/inner.txt"}};
        int n = 0;
        for (const auto& [name, text] : links)
            expected[name] = texts.write(std::to_string(n++), text);
        return test::zipfileMismatches(bench.archive, expected, password);
    }
};

// The tree extracted by command (run in a fresh directory) holds every link, as a
// link with its text, and the files. 7-Zip has rules of its own: it moves an
// absolute target below its output folder, and leaves out (with an error) a link
// whose text holds "..".
void expectLinksMade(LinkTree& r, const std::string& command, bool sevenZip = false) {
    test::TempDir out;
    std::string said;
    const int status = test::runCommand(
        "cd '" + out.path() + "' && " + command + " '" + r.bench.archive + "' 2>&1", &said);
    if (!sevenZip || said.find("Dangerous link path was ignored") == std::string::npos) {
        ASSERT_EQ(status, 0) << said;
    }
    for (const auto& [name, text] : r.links) {
        if (sevenZip && text.find("..") != std::string::npos)
            continue;
        const std::string path = out.file(name);
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << command << ": " << name;
        ASSERT_TRUE(S_ISLNK(st.st_mode)) << command << ": " << name;
        const std::string made = std::filesystem::read_symlink(path).string();
        if (sevenZip && text.front() == '/')
            EXPECT_TRUE(made.ends_with(text)) << command << ": " << name << " -> " << made;
        else
            EXPECT_EQ(made, text) << command << ": " << name;
    }
    EXPECT_EQ(test::fileBytes(out.file("sub/inner.txt")), "inner file") << command;
}

} // namespace

TEST(ZipWriterLinks, EveryLinkIsStoredAsItsOwnTextAndOtherToolsMakeItAgain) {
    for (const int threads : {1, 4}) {
        LinkTree r;
        r.bench.zip.SetThreads(threads);
        r.bench.zip.SetPackLevel(9);
        // Nothing is ever read through a link, so the secret never reaches the archive.
        EXPECT_EQ(r.bench.add({"*.*"}), 10) << threads;
        EXPECT_EQ(test::fileBytes(r.bench.archive).find(kSecret), std::string::npos) << threads;
        EXPECT_EQ(r.mismatches(), "") << threads;
        for (int i = 0; i < r.bench.zip.GetEntryCount(); ++i) {
            const TZipHeaderInfo& entry = r.bench.zip.Entry(i);
            if (!r.links.count(entry.FullName()))
                continue;
            EXPECT_TRUE(IsLinkEntry(entry)) << entry.FullName();
            EXPECT_EQ(entry.VersionMadeBy >> 8, kHostUnix);
            EXPECT_EQ(entry.ExternalAttributes >> 16, unsigned{S_IFLNK | 0777});
            EXPECT_EQ(entry.Method, 0);
            EXPECT_EQ(entry.UncompressedSize, r.links[entry.FullName()].size());
        }
        test::expectToolsAccept(r.bench.archive);
        expectLinksMade(r, "unzip -q");
        expectLinksMade(r, "bsdtar -xf");
        expectLinksMade(r, "7z x -bd -y", true);
    }
}

TEST(ZipWriterLinks, ALinkUnderAPasswordIsStoredPlainSoThatEveryToolMakesIt) {
    // Other tools make a link only from plain stored data (bsdtar makes one to the
    // encrypted bytes); its text is a name, no more secret than the entry's own.
    LinkTree r;
    r.bench.zip.SetPassword("pass word");
    ASSERT_EQ(r.bench.add({"*.*"}), 10);
    for (int i = 0; i < r.bench.zip.GetEntryCount(); ++i) {
        const TZipHeaderInfo& entry = r.bench.zip.Entry(i);
        EXPECT_EQ(entry.IsEncrypted(), !r.links.count(entry.FullName())) << entry.FullName();
    }
    EXPECT_EQ(r.mismatches("pass word"), "");
    test::expectToolsAccept(r.bench.archive, "pass word");
    expectLinksMade(r, "bsdtar --passphrase 'pass word' -xf");
}

TEST(ZipWriterLinks, ALinkGoesInWithItsOwnTimeAndNamedOnItsOwn) {
    LinkTree r;
    // The link is older than the file it points to: its own time is what counts.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (r.tree + "/file.lnk").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    std::map<std::string, std::int64_t> asked;
    r.bench.zip.OnStartZip = [&](TZipWriter& sender, const std::string& name, TZipHeaderInfo&,
                                 bool&) { asked[name] = sender.SourceModified()->tv_sec; };
    // A link named on its own is a link too, a link to a directory among them.
    EXPECT_EQ(r.bench.add({"file.lnk", "dirlink"}), 2);
    EXPECT_EQ(asked[r.tree + "/file.lnk"], 1000000000);
    ASSERT_EQ(r.bench.zip.GetEntryCount(), 2);
    EXPECT_EQ(r.bench.zip.Entry(0).UnixModified(), 1000000000);
    EXPECT_TRUE(IsLinkEntry(r.bench.zip.Entry(0)));
    EXPECT_TRUE(IsLinkEntry(r.bench.zip.Entry(1)));
    EXPECT_EQ(r.bench.zip.Entry(1).FullName(), "dirlink");
}

TEST(ZipWriterLinks, AFileSwappedForALinkBeforeItsTurnGoesInAsTheLink) {
    for (const int threads : {1, 4}) {
        test::TempDir t;
        test::WriterBench bench{t};
        const std::string secret = t.write("secret.txt", kSecret);
        t.write("tree/a.txt", "first");
        t.write("tree/b.txt", "second");
        bench.zip.SetRootDir(t.file("tree"));
        bench.zip.SetThreads(threads);
        // Asked about every file before any is read: the last question swaps the first
        // file for a link to the secret.
        bench.zip.OnStartZip = [&](TZipWriter&, const std::string& name, TZipHeaderInfo&, bool&) {
            if (name.ends_with("b.txt")) {
                std::filesystem::remove(t.file("tree/a.txt"));
                std::filesystem::create_symlink(secret, t.file("tree/a.txt"));
            }
        };
        EXPECT_EQ(bench.add({"*.*"}), 2) << threads;
        EXPECT_EQ(test::fileBytes(bench.archive).find(kSecret), std::string::npos) << threads;
        ASSERT_EQ(bench.zip.GetEntryCount(), 2);
        EXPECT_TRUE(IsLinkEntry(bench.zip.Entry(0))) << threads;
        EXPECT_EQ(bench.zip.Entry(0).UncompressedSize, secret.size());
    }
}

TEST(ZipWriterLinks, AnUpdateGoesByTheLinksOwnTime) {
    test::TempDir t;
    test::WriterBench bench{t};
    const timespec old[2] = {{1262304000, 0}, {1262304000, 0}}; // 2010
    for (const char* name : {"tree/a.txt", "tree/b.txt"})
        ASSERT_EQ(::utimensat(AT_FDCWD, t.write(name, name).c_str(), old, 0), 0);
    const std::string link = t.file("tree/l");
    std::filesystem::create_symlink("a.txt", link);
    bench.zip.SetRootDir(t.file("tree"));
    ASSERT_EQ(bench.add({"*.*"}), 3);
    // Pointed elsewhere later; what it points to is as old as ever.
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    std::filesystem::remove(link);
    std::filesystem::create_symlink("b.txt", link);
    const timespec later[2] = {{st.st_mtime + 10, 0}, {st.st_mtime + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), later, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(bench.add({"*.*"}), 1);
    test::TempDir out;
    ASSERT_EQ(test::runCommand("cd '" + out.path() + "' && unzip -q '" + bench.archive + "'"), 0);
    EXPECT_EQ(std::filesystem::read_symlink(out.file("l")), "b.txt");
}

namespace {

// A tree with a file in a folder, and a file of the same name outside it, for a folder
// swapped for a link to the outside one while the run goes on.
struct SwappedFolder {
    test::TempDir t;
    test::WriterBench bench{t};
    std::string tree = t.file("tree");
    std::string outside = t.write("outside/inner.txt", kSecret);
    std::vector<std::string> leftOut;

    SwappedFolder() {
        t.write("tree/a.txt", "plain file");
        t.write("tree/sub/inner.txt", "inner file");
        bench.zip.SetRootDir(tree);
        bench.zip.SetRelativePaths(true);
        bench.zip.OnSkippingFile = [this](TZipReader&, TSkipReason reason, const std::string& name,
                                          int, bool&) {
            leftOut.push_back(std::to_string(static_cast<int>(reason)) + " " + name + " (" +
                              bench.zip.SkipDetail() + ")");
        };
    }
    void swap() {
        std::filesystem::rename(tree + "/sub", tree + "/sub.old");
        std::filesystem::create_directory_symlink(t.file("outside"), tree + "/sub");
    }
};

} // namespace

TEST(ZipWriterLinks, AFolderSwappedForALinkAboveAFileLeavesTheFileOutUnread) {
    for (const bool walk : {false, true}) {
        for (const int threads : {1, 4}) {
            WalkBeneathForTests(walk);
            SwappedFolder r;
            r.bench.zip.SetThreads(threads);
            // Asked about every file before any is read: the last question swaps the
            // folder above it for a link out of the source.
            r.bench.zip.OnStartZip = [&](TZipWriter&, const std::string& name, TZipHeaderInfo&,
                                         bool&) {
                if (name.ends_with("sub/inner.txt"))
                    r.swap();
            };
            const int added = r.bench.add({"*.*"});
            WalkBeneathForTests(false);
            EXPECT_EQ(added, 1) << walk << threads;
            EXPECT_EQ(test::fileBytes(r.bench.archive).find(kSecret), std::string::npos)
                << walk << threads;
            ASSERT_EQ(r.bench.zip.GetEntryCount(), 1);
            EXPECT_EQ(r.bench.zip.Entry(0).FullName(), "a.txt");
            EXPECT_EQ(r.leftOut,
                      std::vector<std::string>{
                          std::to_string(static_cast<int>(TSkipReason::srFileChanged)) + " " +
                          r.tree + "/sub/inner.txt (" + kPathThroughLink + ")"})
                << walk << threads;
        }
    }
}

TEST(ZipWriterLinks, TheArchiveAttributeIsNeverSetThroughAFolderSwappedForALink) {
    SwappedFolder r;
    ArchiveAttributeStore store(r.t.file("archived.idx"));
    r.bench.zip.SetArchiveAttribute(store);
    r.bench.zip.SetResetArchiveBitOnZip(true);
    // The folder is swapped once its file is in the archive, before the attributes are
    // reset.
    r.bench.zip.OnEndZip = [&](TZipWriter&, const std::string& name, std::uint32_t, std::uint32_t,
                               std::int64_t) {
        if (name.ends_with("sub/inner.txt"))
            r.swap();
    };
    ASSERT_EQ(r.bench.add({"*.*"}), 2);
    const auto archived = [](const std::string& path) {
        char value[96];
        return ::getxattr(path.c_str(), ArchiveAttributeStore::kXattrName, value, sizeof value) >=
               0;
    };
    EXPECT_TRUE(archived(r.tree + "/a.txt"));
    EXPECT_FALSE(archived(r.outside));
    EXPECT_FALSE(archived(r.tree + "/sub.old/inner.txt")); // not reached: set, taken again
}
