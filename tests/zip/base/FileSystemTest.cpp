/*
 * Exercises the directory search, the DOS date and time helpers, the zip file helpers and the
 * buffered file stream against real files in a temporary directory. Two helpers shape the results.
 * searchAll runs a TDirSearch to its end and returns names relative to a stripped prefix, each
 * with a marker suffix. readFile reads a whole file back through TLFNFileStream. The directory
 * tests check the order of entries, that links are reported rather than followed, wildcard start
 * paths, and that a directory swapped for a link during a walk is not entered. One test installs a
 * process-wide hook and walk mode, and resets both after its search.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/FileStamp.h"
#include "platform/OpenBeneath.h"
#include "support/TempDir.h"
#include "zip/base/DosDateTime.h"
#include "zip/base/TDirSearch.h"
#include "zip/base/TLFNFileStream.h"
#include "zip/base/ZipFiles.h"

using namespace kd;
namespace fs = std::filesystem;

namespace {

// The prefix is cut off by length alone, so every found name must begin with strip. For example,
// with strip "/tmp/x/" a found "/tmp/x/sub/c.txt" becomes "sub/c.txt". Directories come back with
// their trailing "/", as the expectations below show.
std::vector<std::string> searchAll(const std::string& dir, bool recurse, const std::string& mask,
                                   const std::string& strip) {
    TDirSearch search(dir, recurse, mask);
    std::vector<std::string> names;
    TSearchRec rec;
    // A name that cannot be read is marked: "!" a special file, "?" unreadable; a
    // symbolic link "@".
    while (search.NextFile(rec))
        names.push_back(rec.Name.substr(strip.size()) +
                        (rec.Problem == TSearchProblem::Special      ? "!"
                         : rec.Problem == TSearchProblem::Unreadable ? "?"
                         : S_ISLNK(rec.Mode)                         ? "@"
                                                                     : ""));
    return names;
}

// The buffer is sized from Size() before a single ReadBuffer fills it, so an empty file gives an
// empty string.
std::string readFile(const std::string& path) {
    TLFNFileStream in(path);
    std::string data(static_cast<std::size_t>(in.Size()), '\0');
    in.ReadBuffer(data.data(), data.size());
    return data;
}

} // namespace

TEST(DirSearch, RecursionReturnsDirectoriesBeforeTheirFiles) {
    test::TempDir t;
    t.write("a.txt", "a");
    t.write("b", "no extension");
    t.write("sub/c.txt", "c");
    t.write("sub/deeper/d.txt", "d");
    t.write(".hidden/e.txt", "e");
    // Links of every kind are found as links, never followed.
    ASSERT_EQ(::symlink("sub", t.file("link").c_str()), 0);
    ASSERT_EQ(::symlink("a.txt", t.file("lf.txt").c_str()), 0);
    ASSERT_EQ(::symlink("missing", t.file("dead.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(t.file("pipe.txt").c_str(), 0600), 0); // would block when opened
    const std::string root = t.path() + "/";

    // With "*.*" the extensionless "b" matches too, and hidden directories are included. Every
    // directory is listed just before its own contents.
    EXPECT_EQ(searchAll(t.path(), true, "*.*", root),
              (std::vector<std::string>{".hidden/", ".hidden/e.txt", "a.txt", "b", "dead.txt@",
                                        "lf.txt@", "link@", "pipe.txt!", "sub/", "sub/c.txt",
                                        "sub/deeper/", "sub/deeper/d.txt"}));
    // "*.TXT" matches the lower-case ".txt" names, so mask matching ignores case here. Without
    // recursion, sub/c.txt is not reached.
    EXPECT_EQ(searchAll(root, false, "*.TXT", root),
              (std::vector<std::string>{"a.txt", "dead.txt@", "lf.txt@", "pipe.txt!"}));
    // The mask "b." matches the name with no extension and nothing else.
    EXPECT_EQ(searchAll(root, false, "b.", root), (std::vector<std::string>{"b"}));

    TDirSearch search(root, false, "lf.txt");
    TSearchRec rec;
    ASSERT_TRUE(search.NextFile(rec));
    // Five is the length of the link's target string "a.txt", not the one byte of the file it
    // points to.
    EXPECT_EQ(rec.Size, 5u); // the length of its text
    EXPECT_FALSE(rec.IsDirectory);
    // What was found is the link's own, as lstat gives it, never its target's.
    struct stat own {};
    ASSERT_EQ(::lstat(t.file("lf.txt").c_str(), &own), 0);
    EXPECT_EQ(rec.Stamp, FileStampOf(own));
    EXPECT_TRUE(S_ISLNK(rec.Mode));
    EXPECT_FALSE(search.NextFile(rec));
    EXPECT_FALSE(search.NextFile(rec)); // stays over

    TDirSearch deep(root, true, "d.txt"); // listed ahead on other threads
    // In a recursive search directories are returned whatever the mask, so the loop skips past
    // them to the first file.
    while (deep.NextFile(rec) && rec.IsDirectory) {
    }
    EXPECT_EQ(rec.Name, root + "sub/deeper/d.txt");
    // The listing was made ahead on another thread, yet the stamp equals what FileStampOf reads
    // from the path now.
    EXPECT_EQ(rec.Stamp, FileStampOf(rec.Name));
}

TEST(DirSearch, OnlyTheStartDirectoryIsEnteredThroughALink) {
    test::TempDir t;
    t.write("real/sub/f.txt", "f");
    ASSERT_EQ(::symlink("real", t.file("start").c_str()), 0);
    ASSERT_EQ(::symlink("real/sub", t.file("real/sublink").c_str()), 0);
    const std::string start = t.file("start") + "/";
    // The start path is itself a link and is followed, while sublink inside it is only reported,
    // marked "@".
    EXPECT_EQ(searchAll(start, true, "*.*", start),
              (std::vector<std::string>{"sub/", "sub/f.txt", "sublink@"}));
    // A directory swapped for a link since it was listed is not listed through it.
    const DirListing listing = listDirectory(SourceRoot(t.path()), t.file("real/sublink") + "/");
    EXPECT_NE(listing.error, 0);
    EXPECT_TRUE(listing.entries.empty());
    // Without a root the start link is followed, giving its two entries, sub and sublink.
    EXPECT_EQ(listDirectory(start).entries.size(), 2u);
}

// Swaps tree/sub for a link to out just before tree/sub/deeper/ is opened to be listed.
struct SwapBeforeDeeper {
    static inline std::string tree, out;
    static inline std::atomic<bool> swapped{false};
    static void hook(std::string_view path) {
        if (path == "sub/deeper/" && !swapped.exchange(true)) {
            fs::rename(tree + "/sub", tree + "/sub.old");
            fs::create_directory_symlink(out, tree + "/sub");
        }
    }
};

TEST(DirSearch, ADirectorySwappedForALinkAboveTheNextOneListedIsNotListedThroughIt) {
    // Both walk modes must refuse the swapped path.
    for (const bool walk : {false, true}) {
        test::TempDir t;
        t.write("tree/sub/x.txt", "x");
        t.write("tree/sub/deeper/y.txt", "y");
        t.write("out/deeper/secret.txt", "s");
        SwapBeforeDeeper::tree = t.file("tree");
        SwapBeforeDeeper::out = t.file("out");
        // The statics outlive each pass of the loop, so they are reset for the next one.
        SwapBeforeDeeper::swapped = false;
        WalkBeneathForTests(walk);
        SetBeforeOpenBeneathForTests(&SwapBeforeDeeper::hook);
        const std::string start = t.file("tree") + "/";
        const auto found = searchAll(start, true, "*.*", start);
        // The hook and walk mode are cleared right after the search, before any check, so later
        // tests do not run with them.
        SetBeforeOpenBeneathForTests(nullptr);
        WalkBeneathForTests(false);
        EXPECT_TRUE(SwapBeforeDeeper::swapped) << walk;
        // sub/x.txt comes from the listing of sub made before the swap. Opening sub/deeper/ after
        // the swap fails, so it is marked "?", and nothing under out appears.
        EXPECT_EQ(found, (std::vector<std::string>{"sub/", "sub/deeper/?", "sub/x.txt"})) << walk;
    }
}

TEST(DirSearch, WildcardsInTheStartDirectory) {
    test::TempDir t;
    t.write("x1/logs/f.log", "f");
    t.write("x1/logs/skip.txt", "s");
    t.write("x2/logs/g.log", "g");
    t.write("x2/logs/inner/i.log", "i");
    t.write("x3/other/h.log", "h");
    t.write("y1/logs/j.log", "j");
    const std::string root = t.path() + "/";
    // "x*" selects x1, x2 and x3, but x3 has no logs/, and y1 does not match. skip.txt fails the
    // mask, and without recursion inner/ is not entered.
    EXPECT_EQ(searchAll(root + "x*/logs/", false, "*.log", root),
              (std::vector<std::string>{"x1/logs/f.log", "x2/logs/g.log"}));
    // "x<2-3>" selects x2 and x3 but not x1. The trailing "*" takes every subdirectory below them,
    // and recursion then reaches inner/.
    EXPECT_EQ(searchAll(root + "x<2-3>/*", true, "*.log", root),
              (std::vector<std::string>{"x2/logs/g.log", "x2/logs/inner/", "x2/logs/inner/i.log",
                                        "x3/other/h.log"}));
    // A start pattern that matches nothing, or a missing start directory, gives an empty result
    // rather than an exception.
    EXPECT_TRUE(searchAll(root + "none*/", true, "*.*", root).empty());
    EXPECT_TRUE(searchAll(root + "missing/", true, "*.*", root).empty());
}

TEST(DirSearch, HasNoDepthLimit) {
    test::TempDir t;
    std::string rel;
    // This builds the path d0/d1/…/d39/, forty levels deep.
    for (int i = 0; i < 40; ++i)
        rel.append("d").append(std::to_string(i)).append("/");
    t.write(rel + "deep.txt", "x");
    const auto names = searchAll(t.path(), true, "*.txt", t.path() + "/");
    EXPECT_EQ(names.back(), rel + "deep.txt");
    // The 41 entries are the 40 directories plus the one file, because recursion returns
    // directories whatever the mask.
    EXPECT_EQ(names.size(), 41u);
}

TEST(DosDateTime, ClampAndConversion) {
    // 2099-12-31 23:59:58 is what the all-ones value clamps to.
    const std::uint32_t maxValue = DosDateTimeClamp(0xFFFFFFFFu);
    // The fields follow the DOS layout: years since 1980 in the top 7 bits, then month, day, hour
    // and minute, and seconds halved in the low 5 bits. So 119 is 2099 and 29 is 58 seconds.
    EXPECT_EQ(maxValue, (119u << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u));
    const std::uint32_t valid =
        (44u << 25 | 6u << 21 | 15u << 16 | 13u << 11 | 45u << 5 | 10u); // 2024-06-15 13:45:20
    EXPECT_EQ(DosDateTimeClamp(valid), valid);
    EXPECT_EQ(DosDateTimeClamp(0), 1u << 21 | 1u << 16); // month and day 0 become 1
    // A valid value survives the round trip through a DateTime unchanged.
    EXPECT_EQ(DateTimeToDosDateTime(*DosDateTimeToDateTime(valid)), valid);
    // A day that does not exist converts to an empty result.
    EXPECT_FALSE(DosDateTimeToDateTime(44u << 25 | 2u << 21 | 31u << 16)); // 31 February
    EXPECT_EQ(UnixTimeToDosDateTime(0), 1u << 21 | 1u << 16);              // 1970 -> 1980-01-01
    // A date past the range and the last date the year field can hold convert to the same value.
    EXPECT_EQ(DateTimeToDosDateTime(encodeDate(2200, 1, 1)),
              DateTimeToDosDateTime(encodeDateTime({2107, 12, 31, 23, 59, 58, 0})));
}

TEST(ZipFiles, FileDates) {
    test::TempDir t;
    // A missing file's date comes out as the clamp maximum, 2099-12-31 23:59:58.
    const auto missing = decodeDateTime(FileDate(t.file("missing")));
    EXPECT_EQ(missing.year, 2099);
    EXPECT_EQ(missing.month, 12);
    EXPECT_EQ(missing.day, 31);
    EXPECT_EQ(missing.hour, 23);
    EXPECT_EQ(missing.second, 58);

    const std::string file = t.write("f.txt", "x");
    // UTIME_OMIT leaves the access time alone, and the second entry sets the modification time.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    times[1].tv_sec = toTimeT(encodeDateTime({2021, 3, 4, 5, 6, 7, 0}));
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const auto parts = decodeDateTime(FileDate(file));
    EXPECT_EQ(parts.year, 2021);
    EXPECT_EQ(parts.hour, 5);
    EXPECT_EQ(parts.second, 6); // two-second steps
    // The stream's own date and the date read by path must agree for the same file.
    EXPECT_EQ(TLFNFileStream(file).FileDosDateTime(), FileDosDateTime(file));
}

// A total of zero or less gives 0, and results are capped at 100. Rounding goes to the nearest
// value: 2/3 gives 67, not 66.
TEST(ZipFiles, Percent) {
    EXPECT_EQ(Percent(5, 0), 0);
    EXPECT_EQ(Percent(5, -1), 0);
    EXPECT_EQ(Percent(10, 10), 100);
    EXPECT_EQ(Percent(12, 10), 100);
    EXPECT_EQ(Percent(1, 3), 33);
    EXPECT_EQ(Percent(2, 3), 67);
    EXPECT_EQ(Percent(std::int64_t{1} << 40, std::int64_t{1} << 41), 50);
}

TEST(ZipFiles, TemporaryFilesAndDirectories) {
    test::TempDir t;
    const std::string a = TemporaryFileName(t.path());
    const std::string b = TemporaryFileName(t.path());
    EXPECT_NE(a, b);
    // Names begin with "ZTF", and the file is created empty on disk, which is why two calls give
    // different names.
    EXPECT_EQ(fs::path(a).filename().string().rfind("ZTF", 0), 0u);
    EXPECT_EQ(fs::file_size(a), 0u);
    EXPECT_THROW(TemporaryFileName(t.file("missing")), Exception);
    EXPECT_EQ(TemporaryDirectory(t.path()), t.path());
    // An empty or missing directory falls back to the system temporary directory.
    EXPECT_EQ(TemporaryDirectory(""), fs::temp_directory_path().string());
    EXPECT_EQ(TemporaryDirectory(t.file("missing")), fs::temp_directory_path().string());
}

TEST(ZipFiles, MovingAndCopying) {
    test::TempDir t;
    const std::string source = t.write("new.zip", "new");
    const std::string target = t.write("old.zip", "old");
    EXPECT_TRUE(MoveFile(source, target));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(fs::exists(source));
    // No leftover file with the "$$$" suffix may remain beside the target after the move.
    EXPECT_FALSE(fs::exists(target + "$$$"));
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path()), fs::directory_iterator()), 1);
    // A missing source makes MoveFile return false rather than throw.
    EXPECT_FALSE(MoveFile(t.file("missing"), target));

    t.write("copy-src", std::string(200000, 'c'));
    ::chmod(t.file("copy-src").c_str(), 0640);
    // The copy brings over the source's 0640 permission bits, which the check below reads back.
    copyFile(t.file("copy-src"), target);
    EXPECT_EQ(readFile(target), std::string(200000, 'c'));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A failed copy names both files and leaves the target as it was.
    try {
        MoveOrCopyFile(t.file("missing"), target);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Could not copy from " + t.file("missing") + " -> " +
                                             target),
                  std::string::npos);
    }
    EXPECT_EQ(fs::file_size(target), 200000u);
    // Only copy-src and old.zip remain, so the failed copy left no partial file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(t.path()), fs::directory_iterator()), 2);
}

TEST(FileStream, WritesReadsAndReportsErrors) {
    test::TempDir t;
    const std::string name = t.file("data.bin");
    {
        // 1000 writes of 10 bytes make 10000 bytes. Seeking back and writing "AB" then overwrites
        // only the first two of them.
        TLFNFileStream out(name, 100, true, FileOpenMode::Create);
        for (int i = 0; i < 1000; ++i)
            out.Write("0123456789", 10);
        out.Seek(0, SeekOrigin::Begin);
        out.Write("AB", 2);
        out.Close();
    }
    const std::string data = readFile(name);
    ASSERT_EQ(data.size(), 10000u);
    EXPECT_EQ(data.substr(0, 12), "AB2345678901");
    EXPECT_THROW(TLFNFileStream(t.file("missing")), EFOpenError);
    EXPECT_THROW(TLFNFileStream(t.file("no/dir/x"), kZipBufferSize, false, FileOpenMode::Create),
                 EFOpenError);

    TLFNFileStream readOnly(name);
    // The write lands in the buffer without error; the failure shows only when Close flushes it.
    readOnly.Write("x", 1);
    EXPECT_THROW(readOnly.Close(), EStreamError); // the flush hits a read-only descriptor
}
