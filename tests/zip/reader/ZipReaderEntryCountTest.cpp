// The end record's entry count is not trusted: the directory holds the entries its
// offset and size give (and any central headers that follow them), as Python, bsdtar
// and unzip read it; the count, where it differs, is reported. A directory that points
// past the end is rebuilt, and its central records still name every entry.
#include <gtest/gtest.h>

#include <cstdio>

#include "TestPaths.h"
#include "support/TempDir.h"
#include "zip/support/ZipExtractTestSupport.h"
#include "zip/support/ZipReaderTestSupport.h"

using namespace kd;

namespace {

std::string nameOf(int entry) {
    char name[32];
    std::snprintf(name, sizeof name, "d%03d/f%05d.txt", entry / 1000, entry);
    return name;
}

// Archives of tests/tools/make_stored_archive.py.
class ZipReaderEntryCount : public ::testing::Test {
protected:
    std::string make(int n, int count = -1, int sizeDelta = 0, int offsetDelta = 0,
                     int damagedLocal = -1) {
        const std::string archive = t_.file(std::string("a").append(std::to_string(++made_)) + ".zip");
        test::mustRun("python3 " KORDYNE_TEST_DATA_DIR "/../tools/make_stored_archive.py '" +
                      archive + "' " + std::to_string(n) + " " + std::to_string(count) + " " +
                      std::to_string(sizeDelta) + " " + std::to_string(offsetDelta) + " " +
                      std::to_string(damagedLocal));
        return archive;
    }
    void open(const std::string& archive) {
        zip_.SetZipName(archive);
        zip_.SetIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
        zip_.OpenAndReadDirectory();
    }

    test::TempDir t_;
    TZipReader zip_;
    int made_ = 0;
};

TEST_F(ZipReaderEntryCount, TheDirectoryHoldsWhatItsSizeSaysWhateverTheCount) {
    struct Case {
        int entries, count, sizeDelta;
        std::optional<int> stated;
    };
    const Case cases[] = {
        {65537, -1, 0, 1},        // the count of an older writer, cut to 16 bits
        {65536, -1, 0, 0},        // ... to nothing
        {3, 2, 0, 2},             // a count that says fewer
        {3, 2, -46 - 14, 2},      // ... and a size that leaves the last header out
        {2, 3, 0, 3},             // a count that says more than the directory holds
        {4, -1, 0, std::nullopt}, // a sound archive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " " + std::to_string(c.count));
        const std::string archive = make(c.entries, c.count, c.sizeDelta);
        open(archive);
        EXPECT_EQ(zip_.GetEntryCount(), c.entries);
        EXPECT_EQ(zip_.StatedEntryCount(), c.stated);
        EXPECT_FALSE(zip_.DirectoryRebuilt());
        if (c.sizeDelta == 0 && c.entries < 100) { // Python reads by the size, as we do
            EXPECT_EQ(test::readerListing(zip_), test::zipfileListing(archive));
        }
        EXPECT_EQ(zip_.Entry(c.entries - 1).FullName(), nameOf(c.entries - 1));
    }
    // The directory is read anew: what the last archive said is forgotten.
    open(make(2));
    EXPECT_EQ(zip_.StatedEntryCount(), std::nullopt);
}

TEST_F(ZipReaderEntryCount, EveryEntryOfAWrappedCountIsExtracted) {
    const std::string archive = make(65537);
    test::configureExtractAll(zip_, archive, t_.file("dest"));
    zip_.SetExtractThreads(2);
    EXPECT_EQ(zip_.ExtractArchive(), 65537);
    EXPECT_TRUE(zip_.ExtractFailures().empty());
    EXPECT_EQ(test::readFile(t_.file("dest/d065/f65536.txt")), "entry 65536\n");
}

TEST_F(ZipReaderEntryCount, ADirectoryPastTheEndIsRebuiltAndItsRecordsStillNameEveryEntry) {
    // The scan of the local headers stops at the third entry's broken signature; the
    // central directory in front of the end record still names all five.
    const std::string archive = make(5, -1, 0, 100000, 2);
    test::configureExtractAll(zip_, archive, t_.file("dest"));
    zip_.SetIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
    EXPECT_EQ(zip_.ExtractArchive(), 4);
    EXPECT_TRUE(zip_.DirectoryRebuilt());
    EXPECT_EQ(zip_.GetEntryCount(), 5);
    ASSERT_EQ(zip_.ExtractFailures().size(), 1u);
    EXPECT_EQ(zip_.ExtractFailures()[0].Name, "d000/f00002.txt");
    EXPECT_EQ(test::readFile(t_.file("dest/d000/f00004.txt")), "entry 4\n");
}

} // namespace
