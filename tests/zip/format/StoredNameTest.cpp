// How entry names are stored and read back. A header read from an archive and written
// again (an update copying an entry of a damaged directory) keeps its name bytes and
// UTF-8 flag.
#include <gtest/gtest.h>

#include "platform/MemoryStream.h"
#include "zip/format/EntryName.h"
#include "zip/format/TZipHeaderInfo.h"
#include "zip/format/ZipRecords.h"

using namespace kd;

TEST(StoredName, AHeaderWrittenAgainKeepsItsBytesUntilRenamed) {
    // Made on MS-DOS with a UTF-8 name and the flag, as Windows tools write it; CP852
    // could hold the name too.
    const std::string name = "účty/kůň.txt";
    std::string stored(46, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(stored.data());
    PutLE32(p, kCentralSignature);
    PutLE16(p + 8, kFlagUtf8Name);
    PutLE32(p + 12, 0x50B163D6); // 2020-05-17 12:30:44
    PutLE16(p + 28, static_cast<std::uint16_t>(name.size()));
    stored += name;
    MemoryStream in(stored);
    TZipHeaderInfo entry;
    ASSERT_TRUE(entry.ReadCentralHeader(in));
    MemoryStream out;
    entry.WriteCentralHeader(out);
    EXPECT_EQ(out.Bytes(), stored);

    entry.SetFileName("žába.txt"); // a new name is encoded afresh: CP852, no flag
    entry.WriteCentralHeader(out);
    EXPECT_EQ(entry.NameLength, 13);
    EXPECT_EQ(entry.Flags & kFlagUtf8Name, 0);
}

namespace {

constexpr std::uint16_t kDos = 20, kNtfs = 11 << 8 | 20, kUnix = kMadeByUnix;

struct DecodeCase {
    const char* what;
    std::string stored;
    std::uint16_t flags;
    std::uint16_t madeBy;
    std::string held;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.what;
}

class DecodeEntryNameTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeEntryNameTest, GivesTheNameTheProgramHolds) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(DecodeEntryName(c.stored, c.flags, c.madeBy), c.held) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, DecodeEntryNameTest,
    ::testing::Values(
        DecodeCase{"Unix, legacy bytes", "a\xE9.txt", 0, kUnix, "a\xE9.txt"},
        DecodeCase{"Unix, backslash", "back\\slash", 0, kUnix, "back\\slash"},
        DecodeCase{"Unix, backslash in a directory", "d\\ir/f", 0, kUnix, "d\\ir/f"},
        DecodeCase{"Unix, ./ before a backslash name", "./..\\esc.txt", 0, kUnix, "..\\esc.txt"},
        DecodeCase{"Unix, ./ before a drive-like name", "./c:/x", 0, kUnix, "c:/x"},
        DecodeCase{"Unix, ./ of another tool", "./plain.txt", 0, kUnix, "./plain.txt"},
        DecodeCase{"Unix, UTF-8 flag", "\xC5\xBE\\x", kFlagUtf8Name, kUnix, "\xC5\xBE\\x"},
        DecodeCase{"DOS, backslashes", "dir\\sub\\f.txt", 0, kDos, "dir/sub/f.txt"},
        DecodeCase{"DOS, CP852", "\xA7ivot", 0, kDos, "\xC5\xBEivot"},
        DecodeCase{"NTFS, backslash", "a\\b", 0, kNtfs, "a/b"},
        DecodeCase{"NTFS, not UTF-8", "a\xE9", 0, kNtfs, "a\xC3\xA9"},
        DecodeCase{"NTFS, UTF-8 flag", "a\\\xC5\xBE", kFlagUtf8Name, kNtfs, "a/\xC5\xBE"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

} // namespace

TEST(StoredName, LinuxNamesAreStoredAsTheirBytesAndComeBackTheSame) {
    const std::vector<std::string> names = {"a\xE9.txt",   "a\xC3\xA9.txt", "back\\slash",
                                            "..\\esc.txt", "d\\ir/f\\g",    "plain/x.txt",
                                            "c:/x"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const StoredName stored = EncodeEntryName(name, kUnix);
        EXPECT_EQ(stored.utf8, name == "a\xC3\xA9.txt"); // only valid non-ASCII text
        EXPECT_EQ(DecodeEntryName(stored.bytes, stored.utf8 ? kFlagUtf8Name : 0, kUnix), name);
    }
    // Readers that guess (libarchive) would split a "\" without "/" and drop a leading
    // "c:": "./" keeps both.
    EXPECT_EQ(EncodeEntryName("back\\slash", kUnix).bytes, "./back\\slash");
    EXPECT_EQ(EncodeEntryName("c:/x", kUnix).bytes, "./c:/x");
    EXPECT_EQ(EncodeEntryName("d\\ir/f", kUnix).bytes, "d\\ir/f");
    EXPECT_EQ(EncodeEntryName("c:/x", kDos).bytes, "c:/x");
}

TEST(StoredName, OnlySlashesSplitAHeldName) {
    TZipHeaderInfo entry;
    entry.VersionMadeBy = kUnix;
    entry.DosDateTime = 0x50B163D6; // a valid date, read back unchanged
    entry.SetFullName("a\\b/c\\d");
    EXPECT_EQ(entry.Directory(), "a\\b/");
    EXPECT_EQ(entry.FileName(), "c\\d");

    // Read back from a header as written: the same name, the same bytes again.
    entry.SetFullName("..\\esc.txt");
    MemoryStream out;
    entry.WriteCentralHeader(out);
    MemoryStream in(out.Bytes());
    TZipHeaderInfo read;
    ASSERT_TRUE(read.ReadCentralHeader(in));
    EXPECT_EQ(read.FileName(), "..\\esc.txt");
    EXPECT_EQ(read.Directory(), "");
    MemoryStream again;
    read.WriteCentralHeader(again);
    EXPECT_EQ(again.Bytes(), out.Bytes());
}
