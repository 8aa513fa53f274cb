// Updating an archive whose entries are damaged, cut short or made with another
// password: nothing damaged is carried on in silence, and no broken archive is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "ReadFailure.h"
#include "zip/format/ZipRecords.h"
#include "zip/support/ZipExtractTestSupport.h"
#include "zip/support/ZipReaderTestSupport.h"
#include "zip/support/ZipWriterTestSupport.h"

using namespace kd;
namespace fs = std::filesystem;

namespace {

// Where an entry's records lie in an archive without a comment.
struct Placed {
    std::size_t central = 0; // its central header
    std::size_t local = 0;   // its local header
    std::size_t data = 0;    // its data
    std::size_t size = 0;    // of its data
};

std::map<std::string, Placed> layout(const std::string& bytes) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t end = bytes.size() - 22;
    std::size_t at = GetLE32(b + end + 16);
    std::map<std::string, Placed> entries;
    for (int i = 0; i < GetLE16(b + end + 10); ++i) {
        const std::size_t nameLength = GetLE16(b + at + 28);
        Placed p;
        p.central = at;
        p.local = GetLE32(b + at + 42);
        p.size = GetLE32(b + at + 20);
        p.data = p.local + 30 + GetLE16(b + p.local + 26) + GetLE16(b + p.local + 28);
        entries[bytes.substr(at + 46, nameLength)] = p;
        at += 46 + nameLength + GetLE16(b + at + 30) + GetLE16(b + at + 32);
    }
    return entries;
}

struct Fault {
    std::string entry, text;
    TOldEntryAction action;
};

// A tree of three files and an archive of it written by the engine.
struct Damaged {
    test::TempDir t;
    std::string root = t.file("tree") + "/";
    test::WriterBench bench{t};
    std::vector<Fault> faults;
    std::vector<std::pair<TSkipReason, bool>> skipped; // with "earlier copy kept"

    explicit Damaged(const std::string& password = "") {
        t.write("tree/a.txt", std::string(20000, 'a') + "end of a");
        t.write("tree/b.bin", test::randomBytes(30000, 3));
        t.write("tree/c.txt", "the file c, short");
        bench.zip.SetRootDir(root);
        bench.zip.SetRelativePaths(true);
        bench.zip.SetPassword(password);
        bench.zip.OnOldEntryFault = [this](TZipWriter&, const std::string& entry,
                                           const std::string& text, TOldEntryAction action) {
            faults.push_back({entry, text, action});
        };
        bench.zip.OnSkippingFile = [this](TZipReader&, TSkipReason reason, const std::string&, int,
                                          bool&) {
            skipped.emplace_back(reason, bench.zip.SkipKeepsEarlierCopy());
        };
        EXPECT_EQ(bench.add({"*"}), 3);
    }
    std::string bytes() const { return test::fileBytes(bench.archive); }
    void rewrite(const std::string& bytes) const { t.write("out.zip", bytes); }
    // Flips the bits of mask in the archive's byte at.
    void flip(std::size_t at, std::uint8_t mask = 0x10) const {
        std::string b = bytes();
        b[at] = static_cast<char>(b[at] ^ mask);
        rewrite(b);
    }
    std::map<std::string, std::string> sources(const std::vector<std::string>& names) const {
        std::map<std::string, std::string> expected;
        for (const std::string& name : names)
            expected[name] = root + name;
        return expected;
    }
};

TEST(ZipWriterDamage, AnEntryWhoseDirectoryGivesAWrongSizeIsStoredAfreshOrTheRunFails) {
    for (const std::uint8_t bit : {0x01, 0x40}) { // shorter by one byte, longer by 64
        Damaged d;
        const Placed a = layout(d.bytes()).at("a.txt");
        d.flip(a.central + 20, bit);
        EXPECT_EQ(d.bench.add({"*"}), 1) << int{bit};
        ASSERT_EQ(d.faults.size(), 1u);
        EXPECT_EQ(d.faults[0].entry, "a.txt");
        EXPECT_EQ(d.faults[0].action, TOldEntryAction::oaStoredAfresh);
        EXPECT_EQ(test::zipfileMismatches(d.bench.archive, d.sources({"a.txt", "b.bin", "c.txt"})),
                  "");
        test::expectToolsAccept(d.bench.archive);
    }

    // Without its file the entry cannot be copied: the run fails, naming the archive and
    // the entry, and the archive stays as it was. Both headers say the size wrong here.
    Damaged d;
    const Placed a = layout(d.bytes()).at("a.txt");
    d.flip(a.central + 20, 0x40);
    d.flip(a.local + 18, 0x40);
    fs::remove(d.root + "a.txt");
    const std::string before = d.bytes();
    try {
        d.bench.add({"*"});
        ADD_FAILURE() << "no error";
    } catch (const EBadZipFile& e) {
        EXPECT_NE(std::string(e.what()).find("The archive " + d.bench.archive +
                                             " is damaged at its entry a.txt"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("its data runs into the next record"),
                  std::string::npos);
    }
    EXPECT_EQ(d.bytes(), before);
}

TEST(ZipWriterDamage, DamagedDataIsStoredAfreshOrKeptAndNamedWhenItsFileIsGone) {
    for (const int threads : {1, 4}) {
        Damaged d;
        d.bench.zip.SetThreads(threads);
        const auto placed = layout(d.bytes());
        d.flip(placed.at("b.bin").data + 1000);
        // A central CRC that disagrees with the data is named too.
        d.flip(placed.at("c.txt").central + 16);
        EXPECT_EQ(d.bench.add({"*"}), 2);
        ASSERT_EQ(d.faults.size(), 2u);
        EXPECT_EQ(d.faults[0].entry, "b.bin");
        EXPECT_EQ(d.faults[0].action, TOldEntryAction::oaStoredAfresh);
        EXPECT_EQ(d.faults[1].entry, "c.txt");
        EXPECT_EQ(test::zipfileMismatches(d.bench.archive, d.sources({"a.txt", "b.bin", "c.txt"})),
                  "");
    }

    // Its file gone, the damaged entry stays as it was (it may still be partly of use),
    // and is named.
    Damaged d;
    d.flip(layout(d.bytes()).at("b.bin").data + 1000);
    fs::remove(d.root + "b.bin");
    EXPECT_EQ(d.bench.add({"*"}), 0);
    ASSERT_EQ(d.faults.size(), 1u);
    EXPECT_EQ(d.faults[0].entry, "b.bin");
    EXPECT_EQ(d.faults[0].action, TOldEntryAction::oaKeptDamaged);
    EXPECT_EQ(d.faults[0].text, "its data does not match its size and CRC");
}

TEST(ZipWriterDamage, ATruncatedArchiveIsRebuiltAndItsCutEntryStoredAfreshOrNamed) {
    for (const bool fileThere : {true, false}) {
        Damaged d;
        const std::string whole = d.bytes();
        // Cut inside the data of the last entry: directory and end record are gone.
        const Placed last = layout(whole).at("c.txt");
        d.rewrite(whole.substr(0, last.data + 5));
        int incomplete = 0;
        d.bench.zip.OnInCompleteZip = [&](TZipReader&, TIncompleteZipMode& mode) {
            ++incomplete;
            mode = TIncompleteZipMode::izAssumeBad;
        };
        if (!fileThere)
            fs::remove(d.root + "c.txt");
        if (fileThere) {
            EXPECT_EQ(d.bench.add({"*"}), 1);
            ASSERT_EQ(d.faults.size(), 1u);
            EXPECT_EQ(d.faults[0].entry, "c.txt");
            EXPECT_EQ(d.faults[0].text, "the archive ends inside it");
            EXPECT_EQ(
                test::zipfileMismatches(d.bench.archive, d.sources({"a.txt", "b.bin", "c.txt"})),
                "");
        } else {
            const std::string cut = d.bytes();
            try {
                d.bench.add({"*"});
                ADD_FAILURE() << "no error";
            } catch (const EBadZipFile& e) {
                EXPECT_NE(std::string(e.what()).find("is damaged at its entry c.txt"),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(d.bytes(), cut);
        }
        EXPECT_GE(incomplete, 1);
    }
}

TEST(ZipWriterDamage, AChangedPasswordStoresEveryFileAfreshUnderTheNewOne) {
    for (const std::string& before : {std::string("old secret"), std::string()}) {
        Damaged d(before);
        d.t.write("tree/d.txt", "a file the source no longer has");
        EXPECT_EQ(d.bench.add({"d.txt"}), 1);
        fs::remove(d.root + "d.txt");
        d.bench.zip.SetPassword("new secret");
        int asked = 0;
        d.bench.zip.OnStartZip = [&](TZipWriter&, const std::string&, TZipHeaderInfo&, bool& skip) {
            ++asked;
            skip = true; // a selection that would take no file: it is not asked
        };
        EXPECT_EQ(d.bench.add({"*"}), 3) << before;
        EXPECT_TRUE(d.bench.zip.PasswordChanged());
        EXPECT_EQ(asked, 0);
        // The file the source lost stays under the password it was made with, named.
        ASSERT_EQ(d.faults.size(), 1u);
        EXPECT_EQ(d.faults[0].entry, "d.txt");
        EXPECT_EQ(d.faults[0].action, TOldEntryAction::oaKeptOtherPassword);
        test::mustRun("cd " + d.t.path() + " && zip -q -d out.zip d.txt");
        EXPECT_EQ(test::zipfileMismatches(d.bench.archive, d.sources({"a.txt", "b.bin", "c.txt"}),
                                          "new secret"),
                  "");

        // The same password again: nothing is stored afresh.
        d.bench.zip.OnStartZip = nullptr;
        EXPECT_EQ(d.bench.add({"*"}), 0);
        EXPECT_FALSE(d.bench.zip.PasswordChanged());
    }
}

TEST(ZipWriterDamage, AFileThatCannotBeReadOrIsTooLargeIsLeftOutAndTheRestStored) {
    Damaged d;
    fs::resize_file(d.t.write("tree/large.img", ""), 0xFFFFFFFFull); // 4 GiB - 1, sparse
    d.t.write("tree/new.txt", "a new file");
    d.t.write("tree/a.txt", "a changed");
    test::touchBy(d.root + "a.txt", 10);
    int stored = 0;
    d.bench.zip.OnEndZip = [&](TZipWriter&, const std::string&, std::uint32_t, std::uint32_t,
                               std::int64_t) { ++stored; };
    {
        test::FailingReads failing((d.root + "a.txt").c_str());
        EXPECT_EQ(d.bench.add({"*"}), 1);
    }
    EXPECT_EQ(stored, 1);
    // The file that cannot be read keeps its earlier copy; the large one had none.
    const std::vector<std::pair<TSkipReason, bool>> expected = {{TSkipReason::srReadFailed, true},
                                                                {TSkipReason::srTooLarge, false}};
    EXPECT_EQ(d.skipped, expected);
    auto expectedFiles = d.sources({"b.bin", "c.txt", "new.txt"});
    expectedFiles["a.txt"] = d.t.write("old-a.txt", std::string(20000, 'a') + "end of a");
    EXPECT_EQ(test::zipfileMismatches(d.bench.archive, expectedFiles), "");
}

TEST(ZipWriterDamage, FilesDatedBefore1970KeepTheirTimeInTheExtendedTimestamp) {
    test::TempDir t;
    test::WriterBench bench{t};
    const std::string file = t.write("moon.txt", "one small step");
    const timespec times[2] = {{0, UTIME_OMIT}, {-14182940, 0}}; // 1969-07-20 20:17:40 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(bench.add({file}), 1);
    TZipReader reader(bench.ui, bench.volumes);
    test::configureExtractAll(reader, bench.archive, t.file("x"));
    EXPECT_EQ(reader.ExtractArchive(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(t.file("x/moon.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, -14182940);
}

} // namespace
