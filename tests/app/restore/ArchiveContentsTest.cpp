/*
 * Tests contentsRow, which turns one entry of a TZipReader's directory into a row of text columns.
 * The rows are checked against unzip -v and zipinfo -l, both for an archive made with Info-ZIP zip
 * and for one made by TZipWriter. Further archives made by Python's zipfile and by zip -y cover
 * backslash paths, symbolic links, and Linux names with control or non-ASCII bytes. The last tests
 * cover compressionRateText and the mapping between sort-menu items and reader sort modes.
 */
#include "app/core/restore/ArchiveContents.h"
#include "platform/ArchiveAttributeFake.h"
#include "platform/FakeVolumeService.h"
#include "support/TempDir.h"
#include "zip/writer/TZipWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace kd::test {
namespace {

// An archive written by Info-ZIP zip: plain, deflated and stored entries in
// subdirectories, an encrypted pair and an entry comment; all dated 5 March 2003.
class ArchiveContentsTest : public ::testing::Test {
protected:
    ArchiveContentsTest() {
        dir.write("src/readme.txt", std::string(3000, 'a') + "tail");
        dir.write("src/data/numbers.csv", "1;2;3\n4;5;6\n7;8;9\n");
        dir.write("src/data/deep/empty.bin", "");
        dir.write("src/noise.bin", std::string("\x01\x7f\xee\x10\x99", 5));
        dir.write("src/secret/pin.txt", std::string(500, 'p'));
        const std::string cd = "cd '" + dir.path() + "/src' && ";
        // Every file and directory gets the same fixed time, so the date and time columns are
        // known in advance; the three zip calls add the plain tree, then pin.txt encrypted with
        // -P, then a comment on readme.txt read by -c from standard input.
        EXPECT_EQ(0, runCommand(cd + "find . -exec touch -d '2003-03-05 14:07:10' {} + && "
                                     "zip -qr ../a.zip readme.txt data noise.bin && "
                                     "zip -q -P pw ../a.zip secret/pin.txt && "
                                     "printf 'a note\\n' | zip -q -c ../a.zip readme.txt"));
        open("a.zip");
    }

    void open(const std::string& archive) {
        // The fixture opens a.zip by default; later tests call open again to switch the reader to
        // another archive.
        reader.SetZipName(dir.file(archive));
        reader.OpenAndReadDirectory();
    }
    // The same tree through our writer into w.zip, the secret directory encrypted.
    void writeOwnArchive() {
        FakeVolumeService volumes;
        ArchiveAttributeFake attributes;
        // The password is set only after the first AddFilesToArchive, so only secret/pin.txt is
        // encrypted.
        TZipWriter writer(ui, volumes, attributes);
        writer.SetZipName(dir.file("w.zip"));
        writer.SetRootDir(dir.file("src"));
        writer.SetRelativePaths(true);
        writer.SetAddDirEntriesOnRecurse(true);
        writer.SetFilesList({"readme.txt", "data/*", "noise.bin"});
        writer.AddFilesToArchive();
        writer.SetPassword("pw");
        writer.SetFilesList({"secret/pin.txt"});
        writer.AddFilesToArchive();
    }

    // The blank-separated words of each line a tool prints about the archive.
    std::vector<std::vector<std::string>> toolOutput(const std::string& tool) {
        std::string out;
        EXPECT_EQ(0, runCommand(tool + " '" + reader.ZipName() + "'", &out));
        std::vector<std::vector<std::string>> result;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            result.emplace_back();
            for (std::string word; fields >> word;)
                result.back().push_back(word);
        }
        return result;
    }
    // unzip -v's lines by name: length, method, size, ratio, date, time.
    std::map<std::string, std::vector<std::string>> unzipListing() {
        std::map<std::string, std::vector<std::string>> rows;
        // The header row (starting "Length") and the dash rulers are dropped by these tests; the
        // name is the eighth field.
        for (const auto& f : toolOutput("unzip -v"))
            if (f.size() == 8 && f[0] != "Length" && f[0][0] != '-')
                rows[f[7]] = f;
        return rows;
    }
    // zipinfo -l's compressed sizes by name (they count the encryption header).
    std::map<std::string, std::string> zipinfoCompressed() {
        std::map<std::string, std::string> sizes;
        for (const auto& f : toolOutput("zipinfo -l"))
            if (f.size() == 10 && (f[2] == "unx" || f[2] == "fat"))
                sizes[f[9]] = f[5];
        return sizes;
    }

    void checkColumnsAgainstOracles();

    // The size columns are right-aligned to 8 characters, while the tools print the numbers
    // without padding.
    static std::string trimmed(const std::string& text) {
        const auto first = text.find_first_not_of(' ');
        return first == std::string::npos ? "" : text.substr(first);
    }

    TempDir dir;
    SilentUiHost ui;
    TZipReader reader;
};

TEST_F(ArchiveContentsTest, ColumnsMatchUnzipAndZipinfo) {
    writeOwnArchive();
    for (const char* archive : {"a.zip", "w.zip"}) {
        SCOPED_TRACE(archive);
        open(archive);
        checkColumnsAgainstOracles();
    }
}

void ArchiveContentsTest::checkColumnsAgainstOracles() {
    const auto listing = unzipListing();
    const auto compressed = zipinfoCompressed();
    // Both tools and the reader must see the same number of entries, directory entries included.
    ASSERT_EQ(reader.GetEntryCount(), static_cast<int>(listing.size()));
    for (int i = 0; i < reader.GetEntryCount(); ++i) {
        const ContentsRow row = contentsRow(reader, i);
        const std::string name = reader.Entry(i).FullName();
        SCOPED_TRACE(name);
        ASSERT_TRUE(listing.contains(name));
        const std::vector<std::string>& u = listing.at(name);
        // Column 3 is the length, 4 the compressed size with the encryption header, 5 the ratio
        // and 6 the method as STOR or DEF.
        EXPECT_EQ(trimmed(row[3]), u[0]);
        EXPECT_EQ(trimmed(row[4]), compressed.at(name));
        EXPECT_EQ(row[5], u[3]);
        EXPECT_EQ(row[6], u[1] == "Stored" ? "STOR" : "DEF");
        EXPECT_EQ(row[0].ends_with("+"), name == "secret/pin.txt");
        // Column 7 holds the path, so it and the bare file name must join to give the full name.
        EXPECT_EQ(row[7] + reader.GetEntryFileName(i), name);
        EXPECT_EQ(row[8], "1");
        // unzip: "2003-03-05 14:07"; the list: "5.3.2003" and "14:07".
        EXPECT_EQ(u[4], "2003-03-05");
        EXPECT_EQ(row[1], "5.3.2003");
        EXPECT_EQ(u[5], "14:07");
        EXPECT_EQ(row[2], "14:07");
        EXPECT_EQ(row[3].size(), 8u);
        EXPECT_EQ(row[4].size(), 8u);
    }
}

TEST_F(ArchiveContentsTest, NameCarriesEncryptionAndCommentMarks) {
    std::map<std::string, std::string> shown;
    for (int i = 0; i < reader.GetEntryCount(); ++i)
        shown[reader.Entry(i).FullName()] = contentsRow(reader, i)[0];
    // "$" marks an entry with a comment and "+" one that is encrypted; a directory entry shows an
    // empty name.
    EXPECT_EQ(shown["readme.txt"], "readme.txt$");
    EXPECT_EQ(shown["secret/pin.txt"], "pin.txt+");
    EXPECT_EQ(shown["data/numbers.csv"], "numbers.csv");
    EXPECT_EQ(shown["data/"], "");
}

TEST_F(ArchiveContentsTest, NamesFromWindowsShowTheirPathInItsColumn) {
    // create_system 0 keeps the backslashes as path separators; the path column shows them as
    // slashes.
    ASSERT_EQ(0, runCommand("python3 -c 'import sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], \"w\") as zf:\n"
                            "    info = zipfile.ZipInfo(\"dir\\\\sub\\\\file.txt\")\n"
                            "    info.create_system = 0\n"
                            "    zf.writestr(info, \"x\")' " +
                            dir.file("win.zip")));
    open("win.zip");
    const ContentsRow row = contentsRow(reader, 0);
    EXPECT_EQ(row[0], "file.txt");
    EXPECT_EQ(row[7], "dir/sub/");
}

TEST_F(ArchiveContentsTest, ALinkIsListedWithItsText) {
    // zip -y deflates a long text; a link to a directory, one to nothing, and one
    // encrypted (its text is not read for a listing).
    std::filesystem::create_directories(dir.file("links"));
    const std::string cd = "cd '" + dir.file("links") + "' && ";
    ASSERT_EQ(0, runCommand(cd + "ln -s ../src/data data.lnk && ln -s nowhere dead && ln -s " +
                            std::string(300, 'x') + " long && zip -qy ../l.zip data.lnk long "
                            "&& zip -qy -P pw ../l.zip dead"));
    open("l.zip");
    std::map<std::string, std::string> shown;
    for (const ContentsRow& row : contentsRows(reader))
        shown[row[0].substr(0, row[0].find(' '))] = row[0];
    EXPECT_EQ(shown["data.lnk"], "data.lnk -> ../src/data");
    EXPECT_EQ(shown["long"], "long -> " + std::string(300, 'x'));
    // The encrypted link's target is not read, so "?" stands in its place, followed by the
    // encryption mark.
    EXPECT_EQ(shown["dead"], "dead -> ?+");
}

TEST_F(ArchiveContentsTest, LinuxNamesShowTheirBytesReadablyAndOnOneLine) {
    dir.write("linux/d\xE9/a\nb.txt", "x");
    ASSERT_EQ(0, runCommand("cd '" + dir.file("linux") + "' && zip -qr ../linux.zip ."));
    open("linux.zip");
    ASSERT_EQ(reader.GetEntryCount(), 2);
    // Entry 0 is the directory, so the file is entry 1; its newline and the directory's byte
    // outside ASCII appear as backslash escapes.
    const ContentsRow row = contentsRow(reader, 1);
    EXPECT_EQ(row[0], "a\\nb.txt");
    EXPECT_EQ(row[7], "d\\xE9/");
}

TEST(CompressionRate, SavedSpaceRoundedAsUnzipShowsIt) {
    // The rate is the saved share of the original size: 15 of 38 saves 23/38, about 60.5%, which
    // is shown as 61%.
    EXPECT_EQ(compressionRateText(15, 38, false), "61%");
    // With encryption, 12 header bytes come off first, so 27 compressed bytes count as 15.
    EXPECT_EQ(compressionRateText(27, 38, true), "61%"); // header not counted
    EXPECT_EQ(compressionRateText(1000, 1000, false), "0%");
    EXPECT_EQ(compressionRateText(0, 0, false), "0%");
    // A zero original size gives 0% instead of dividing by zero.
    EXPECT_EQ(compressionRateText(12, 0, true), "0%");
    EXPECT_EQ(compressionRateText(3, 1, false), "-200%");
    // Data that grows by half a percent is shown as "-1%".
    EXPECT_EQ(compressionRateText(1005, 1000, false), "-1%");
}

TEST(SortMenu, ItemsCarryTheReaderOrders) {
    EXPECT_EQ(static_cast<int>(kSortMenuItems[0].mode), 1);
    EXPECT_EQ(static_cast<int>(kSortMenuItems[5].mode), 7);
    // sortMenuItemOf returns the menu index of a mode, or -1 when no menu item carries it, as for
    // ByRate.
    EXPECT_EQ(sortMenuItemOf(TZipSortMode::ByDate), 2);
    EXPECT_EQ(sortMenuItemOf(TZipSortMode::ByNone), 5);
    EXPECT_EQ(sortMenuItemOf(TZipSortMode::ByRate), -1);
}

} // namespace
} // namespace kd::test
