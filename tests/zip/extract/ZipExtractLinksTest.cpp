// Link entries come back as symbolic links with their own text, made after every
// file and directory of the run, so that nothing is ever written through one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "zip/extract/EntryAttributes.h"
#include "zip/format/Crc32.h"
#include "zip/support/ZipExtractTestSupport.h"
#include "zip/support/ZipWriterTestSupport.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using test::PyEntry;

// Every name below dir with its type, permission bits and (of a link) text.
std::string modesAndLinks(const std::string& dir) {
    std::string out;
    // find prints each path with its type, octal permission bits and link text (empty for
    // non-links). Sorting removes any dependence on directory order.
    EXPECT_EQ(test::runCommand("cd '" + dir + "' && find . -printf '%p %y %m %l\\n' | sort", &out),
              0);
    return out;
}

// diff -r --no-dereference finds no difference (contents, link texts, types).
void expectSameTree(const std::string& a, const std::string& b) {
    std::string out;
    // diff exits 0 only when nothing differs. Its stderr is joined to the output so the message
    // shows on failure.
    EXPECT_EQ(test::runCommand("diff -r --no-dereference '" + a + "' '" + b + "' 2>&1", &out), 0)
        << out;
    EXPECT_EQ(modesAndLinks(a), modesAndLinks(b));
}

class ZipExtractLinks : public test::ExtractTest {
protected:
    // Every test gets the outside directory, so expectOutside can demand that it stays exactly as
    // the test left it.
    ZipExtractLinks() { fs::create_directories(t_.file("outside")); }

    // Extracts t/a.zip (or archive) into dest with the given threads; the events.
    std::vector<std::string> extractAll(const std::string& dest, int threads = 1,
                                        const std::string& archive = "") {
        // With no archive given, the fixture's a.zip is extracted.
        test::configureExtractAll(zip_, archive.empty() ? t_.file("a.zip") : archive, dest);
        zip_.SetRetainAttributes(true);
        zip_.SetExtractThreads(threads);
        test::ExtractEvents events(zip_);
        zip_.ExtractArchive();
        return events.Main();
    }
    std::string linkText(const std::string& path) {
        // A regular file reads as "(no link)", so the comparison fails visibly when no link was
        // made.
        return fs::is_symlink(path) ? fs::read_symlink(path).string() : "(no link)";
    }
    // The outside directory holds exactly what the test put there.
    void expectOutside(const std::string& listing) {
        EXPECT_EQ(test::treeListing(t_.file("outside")), listing);
    }
};

TEST_F(ZipExtractLinks, ABackupOfLinksOfEveryKindComesBackAsTheSameTree) {
    const std::string src = t_.file("src");
    // secret.txt lies outside src. innocent.txt points at it by absolute path, so anything written
    // through that link would change it.
    const std::string secret = t_.write("outside/secret.txt", "secret");
    t_.write("src/a.txt", "plain");
    t_.write("src/sub/deep/inner.txt", "inner");
    fs::create_directories(src + "/empty");
    // A file link, a directory link, an upward link, a dangling link, an absolute link, a link out
    // of the tree and a link into the backup directory.
    fs::create_symlink("a.txt", src + "/file.lnk");
    fs::create_symlink("sub/deep", src + "/dir.lnk");
    fs::create_symlink("../..", src + "/sub/deep/up");
    fs::create_symlink("nowhere/at/all", src + "/dead");
    fs::create_symlink(secret, src + "/innocent.txt");
    fs::create_symlink("../outside", src + "/sub/out");
    fs::create_symlink(t_.file("backup"), src + "/to-target");
    ::chmod((src + "/sub").c_str(), 0750);
    ::chmod((src + "/a.txt").c_str(), 0600);

    test::WriterBench bench(t_);
    bench.archive = t_.file("backup/links.zip");
    fs::create_directories(t_.file("backup"));
    bench.zip.SetZipName(bench.archive);
    bench.zip.SetRootDir(src);
    bench.zip.SetRelativePaths(true);
    bench.zip.SetAddDirEntriesOnRecurse(true);
    ASSERT_GT(bench.add({"*.*"}), 0);
    const std::string copy = t_.file("copy");
    // The cp -a copy keeps modes and links as they are and serves as the expected tree.
    ASSERT_EQ(test::runCommand("cp -a '" + src + "' '" + copy + "'"), 0);

    for (const int threads : {1, 4}) {
        const std::string dest = t_.file("dest" + std::to_string(threads));
        const auto events = extractAll(dest, threads, bench.archive);
        EXPECT_TRUE(zip_.ExtractFailures().empty()) << threads;
        expectSameTree(copy, dest);
    }
    // Other tools give the same tree.
    for (const std::string tool : {"unzip -q", "bsdtar -xf"}) {
        // Each tool's destination is named by its first word: by-unzip and by-bsdtar.
        const std::string dest = t_.file("by-" + tool.substr(0, tool.find(' ')));
        fs::create_directories(dest);
        ASSERT_EQ(test::runCommand("cd '" + dest + "' && " + tool + " '" + bench.archive + "'"), 0);
        expectSameTree(copy, dest);
    }
    // Only secret.txt is in outside, with its original 6 bytes and the CRC of "secret".
    expectOutside("f secret.txt 6 " + std::to_string(Crc32Update(0, "secret", 6)) + "\n");
}

TEST_F(ZipExtractLinks, LinksFromOtherToolsAreMadeAsLinks) {
    const std::string src = t_.file("src");
    t_.write("src/f.txt", "f");
    t_.write("src/d/g.txt", "g");
    fs::create_symlink("f.txt", src + "/file.lnk");
    fs::create_symlink("d", src + "/dir.lnk");
    fs::create_symlink("gone", src + "/dead");
    fs::create_symlink("/etc/hostname", src + "/abs");
    const std::string want = test::treeListing(src);
    // Each tool archives src from inside and is given the options that store links as links.
    const std::vector<std::pair<std::string, std::string>> tools = {
        {"zip", "zip -qry '" + t_.file("zip.zip") + "' ."},
        {"zip-password", "zip -qry -P pw '" + t_.file("zip-password.zip") + "' ."},
        {"bsdtar", "bsdtar -cf '" + t_.file("bsdtar.zip") + "' --format zip ."},
        {"7z", "7z a -bd -snl '" + t_.file("7z.zip") + "' . >/dev/null"},
    };
    for (const auto& [name, command] : tools) {
        std::string out;
        ASSERT_EQ(test::runCommand("cd '" + src + "' && " + command + " 2>&1", &out), 0) << out;
        zip_.SetPassword(name == "zip-password" ? "pw" : "");
        const std::string dest = t_.file("dest-" + name);
        extractAll(dest, 4, t_.file(name + ".zip"));
        EXPECT_TRUE(zip_.ExtractFailures().empty()) << name;
        EXPECT_EQ(test::treeListing(dest), want) << name;
    }
    // Python's zipfile, deflated too.
    makeZip({{"py/file.lnk", "../x", true, 0120777}, {"py/abs", "/tmp", false, 0120777}});
    extractAll(t_.file("dest-python"));
    EXPECT_EQ(linkText(t_.file("dest-python/py/file.lnk")), "../x");
    EXPECT_EQ(linkText(t_.file("dest-python/py/abs")), "/tmp");
}

TEST_F(ZipExtractLinks, NothingIsWrittenBelowALinkEntryWhereverItStands) {
    const std::string outside = t_.file("outside");
    // Files sit under "early" before its link entry and under "lnk" after its link entry, and a
    // link's own name climbs out with "..".
    makeZip({{"early/x.txt", "before the link"},
             {"early", outside, false, 0120777},
             {"lnk", outside, false, 0120777},
             {"lnk/y.txt", "after the link"},
             {"lnk/sub/", ""},
             {"ok/../../evil", "/etc", false, 0120777},
             {"fine.txt", "fine"}});
    for (const int threads : {1, 4}) {
        const std::string dest = t_.file("dest" + std::to_string(threads));
        const auto events = extractAll(dest, threads);
        // outside stays empty: nothing was written through either link.
        expectOutside("");
        EXPECT_EQ(linkText(dest + "/early"), outside);
        EXPECT_EQ(linkText(dest + "/lnk"), outside);
        EXPECT_EQ(test::readFile(dest + "/fine.txt"), "fine");
        // Each refused as a path through a link, the link with an unsafe path of its own
        // as any such entry; the links are made last, with their events.
        for (const std::string line : {"skip 5 0 x.txt", "skip 5 3 y.txt", "skip 5 4 ",
                                       "skip 5 5 evil"})
            EXPECT_NE(std::find(events.begin(), events.end(), line), events.end())
                << threads << ": " << line;
        ASSERT_GE(events.size(), 5u);
        // Links are made last, so the final five events are the two links' start and end followed
        // by "complete 3" (fine.txt and the two links).
        EXPECT_EQ(std::vector<std::string>(events.end() - 5, events.end()),
                  (std::vector<std::string>{"start 1 early", "end 1 early", "start 2 lnk",
                                            "end 2 lnk", "complete 3"}))
            << threads;
        // The four failures are x.txt, y.txt, lnk/sub/ and the link named with "..".
        ASSERT_EQ(zip_.ExtractFailures().size(), 4u);
        // x.txt comes before its link entry in the archive, yet it is refused against that link's
        // full path.
        EXPECT_EQ(zip_.ExtractFailures()[0].Message,
                  "Refused to extract through the symbolic link " + dest + "/early");
    }
}

TEST_F(ZipExtractLinks, TheOverwriteRulesApplyToLinksAndAnExistingLinkIsReplaced) {
    const std::string victim = t_.write("outside/victim.txt", "keep me");
    const std::string dest = t_.file("dest");
    t_.write("dest/older.txt", "old file");
    t_.write("dest/newer.txt", "new file");
    // was-link points at victim. Replacing it must never write into victim.
    fs::create_symlink(victim, dest + "/was-link");
    // Older than the entries (2020): the file and the link itself, not its target.
    const timespec old[2] = {{1262304000, 0}, {1262304000, 0}}; // 2010
    ASSERT_EQ(::utimensat(AT_FDCWD, (dest + "/older.txt").c_str(), old, 0), 0);
    // AT_SYMLINK_NOFOLLOW dates the link itself, so ifNewer compares the link's time and not
    // victim's.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dest + "/was-link").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    makeZip({{"older.txt", "a", false, 0120777},
             {"newer.txt", "b", false, 0120777},
             {"was-link", "c", false, 0120777},
             {"fresh", "d", false, 0120777}});
    test::configureExtractAll(zip_, t_.file("a.zip"), dest);
    zip_.SetOverwriteMode(TUZOverwriteMode::ifNewer);
    test::ExtractEvents events(zip_);
    // older.txt, was-link and fresh are made. newer.txt keeps its file because it is newer than
    // the entry.
    EXPECT_EQ(zip_.ExtractArchive(), 3);
    EXPECT_EQ(linkText(dest + "/older.txt"), "a");
    EXPECT_EQ(test::readFile(dest + "/newer.txt"), "new file");
    EXPECT_EQ(linkText(dest + "/was-link"), "c");
    EXPECT_EQ(linkText(dest + "/fresh"), "d");
    EXPECT_EQ(test::readFile(victim), "keep me");
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "skip 1 1 newer.txt"),
              events.lines.end());
    // Its own time, not its target's.
    struct stat st {};
    ASSERT_EQ(::lstat((dest + "/fresh").c_str(), &st), 0);
    // lstat reads the link's own modification time, which must equal the entry's time.
    EXPECT_EQ(st.st_mtime, *EntryModifiedTime(zip_.Entry(3)));

    // A file of the archive is put over a link, never through it.
    zip_.SetOverwriteMode(TUZOverwriteMode::Always);
    fs::remove(dest + "/older.txt");
    // older.txt becomes a link to victim before a regular file of the same name is extracted with
    // Always.
    fs::create_symlink(victim, dest + "/older.txt");
    makeZip({{"older.txt", "now a file"}});
    test::configureExtractAll(zip_, t_.file("a.zip"), dest);
    EXPECT_EQ(zip_.ExtractArchive(), 1);
    EXPECT_EQ(test::readFile(dest + "/older.txt"), "now a file");
    // The link is replaced by a regular file, and victim still reads "keep me".
    EXPECT_FALSE(fs::is_symlink(dest + "/older.txt"));
    EXPECT_EQ(test::readFile(victim), "keep me");
}

} // namespace
} // namespace kd
