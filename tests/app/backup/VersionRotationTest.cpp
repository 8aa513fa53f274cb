/*
 * Tests VersionRotation, which numbers the versions of a backup under a base path. prepare() gives
 * the number the new archive is written under and leaves every existing version in place. finish()
 * then drops the oldest, closes gaps and returns the number the new archive ends at. problems()
 * gathers a message for each file that could not be moved or removed. The fixture gives each
 * version known text, so each test can trace where every version went.
 */
#include "app/core/backup/VersionRotation.h"
#include "platform/AtomicFile.h"
#include "platform/RenameNoReplace.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kd;
using kd::test::TempDir;

namespace {

// "<letter><k>", "<letter><k><extension>".
std::string numbered(char letter, int k, const char* extension = "") {
    // numbered('P', 3, ".zip") gives "P3.zip"; with the default empty extension, numbered('v', 3)
    // gives the content "v3".
    return std::string(1, letter).append(std::to_string(k)).append(extension);
}

class VersionRotationTest : public ::testing::Test {
protected:
    // Version k holds the text "vK" so that moves can be followed.
    void have(std::initializer_list<int> numbers) {
        for (int k : numbers)
            dir.write(numbered('P', k, ".zip"), numbered('v', k));
    }
    // What each number holds, "" when missing, for 1..upTo.
    std::vector<std::string> contents(int upTo) {
        std::vector<std::string> result;
        for (int k = 1; k <= upTo; ++k) {
            const std::string path = dir.file(numbered('P', k, ".zip"));
            // A number with no regular file reads as "", so a directory standing at that name also
            // shows as empty.
            result.push_back(std::filesystem::is_regular_file(path) ? readWholeFile(path) : "");
        }
        return result;
    }
    // The run writes the new archive under the number prepare() gave.
    int run(VersionRotation& rotation) {
        const int number = rotation.prepare();
        // prepare() must hand out a name that is still free, so the run never writes over a kept
        // version.
        EXPECT_FALSE(std::filesystem::exists(rotation.archiveName(number)));
        // The run always writes the ".zip" name with the text "new", so contents() shows which
        // number the new archive holds after finish().
        dir.write(numbered('P', number, ".zip"), "new");
        return rotation.finish();
    }

    TempDir dir;
    // The stem without number or extension; the rotation adds both.
    std::string base = dir.file("P");
};

// After the first run "P1.zip" holds "new". With 1, 2 and 3 all taken and 3 kept, finish() drops
// 1, moves v2 to 1 and v3 to 2, and the new archive lands at 3.
TEST_F(VersionRotationTest, FillsUpThenDropsTheOldest) {
    VersionRotation first(base, 3);
    EXPECT_EQ(run(first), 1);
    have({2, 3});
    VersionRotation full(base, 3);
    EXPECT_EQ(run(full), 3);
    EXPECT_EQ(contents(4), (std::vector<std::string>{"v2", "v3", "new", ""}));
    EXPECT_TRUE(full.problems().empty());
}

TEST_F(VersionRotationTest, OneVersionIsReplacedOnlyAfterTheRun) {
    have({1});
    VersionRotation rotation(base, 1);
    // With one version kept, the new archive still gets a number of its own (2), so v1 survives
    // until finish() replaces it.
    EXPECT_EQ(rotation.prepare(), 2);
    EXPECT_EQ(contents(1), (std::vector<std::string>{"v1"})); // kept while the run works
    dir.write("P2.zip", "new");
    EXPECT_EQ(rotation.finish(), 1);
    EXPECT_EQ(contents(2), (std::vector<std::string>{"new", ""}));
}

TEST_F(VersionRotationTest, FailedRunLosesNoVersion) {
    have({1, 2});
    VersionRotation rotation(base, 2);
    // Only finish() drops a version, so a run that never reaches it leaves both versions where
    // they were.
    EXPECT_EQ(rotation.prepare(), 3);
    // No finish(): the run failed and wrote nothing.
    EXPECT_EQ(contents(3), (std::vector<std::string>{"v1", "v2", ""}));
}

TEST_F(VersionRotationTest, GapsCloseInOrder) {
    have({2, 4});
    VersionRotation rotation(base, 5);
    // Versions 2 and 4 close up to 1 and 2, keeping their order, and the new archive takes 3, not
    // the limit of 5.
    EXPECT_EQ(run(rotation), 3);
    EXPECT_EQ(contents(5), (std::vector<std::string>{"v2", "v4", "new", "", ""}));
}

TEST_F(VersionRotationTest, MoreVersionsThanKeptAreShiftedAndKept) {
    have({1, 2, 3, 4, 5});
    VersionRotation rotation(base, 3);
    // With five versions and 3 kept, only the oldest (v1) goes. The other four shift down one
    // place and the new archive lands at 5.
    EXPECT_EQ(run(rotation), 5);
    EXPECT_EQ(contents(6), (std::vector<std::string>{"v2", "v3", "v4", "v5", "new", ""}));
}

TEST_F(VersionRotationTest, UndeletableOldestKeepsEveryNumber) {
    // A directory with content cannot be removed as a file, so the oldest slot stays blocked.
    std::filesystem::create_directories(dir.file("P1.zip/inside")); // cannot be unlinked
    have({2});
    VersionRotation rotation(base, 2);
    // Since 1 cannot be freed, nothing moves: v2 stays at 2, the new archive stays at 3, and the
    // one problem names P1.zip.
    EXPECT_EQ(run(rotation), 3);
    EXPECT_EQ(contents(3), (std::vector<std::string>{"", "v2", "new"}));
    ASSERT_EQ(rotation.problems().size(), 1u);
    EXPECT_NE(rotation.problems()[0].find("P1.zip"), std::string::npos);
}

TEST_F(VersionRotationTest, ProgramsAndPartSetsRotateAsWholeVersions) {
    dir.write("P1.exe", "v1");
    dir.write("P2.001", "v2a");
    dir.write("P2.002", "v2b");
    dir.write("P2.zfc", "v2dir");
    have({3});
    VersionRotation rotation(base, 3);
    EXPECT_EQ(rotation.prepare(), 4) << "a program or a set of parts takes its number";
    dir.write("P4.exe", "new");
    EXPECT_EQ(rotation.finish(), 3);
    // The part set moves from 2 to 1 as a whole, and filesOf() lists the ".zfc" before the
    // numbered parts. The program at 1 was the oldest version and is dropped.
    EXPECT_EQ(rotation.filesOf(1), (std::vector<std::string>{"zfc", "001", "002"}));
    EXPECT_EQ(readWholeFile(dir.file("P1.002")), "v2b");
    EXPECT_EQ(contents(2), (std::vector<std::string>{"", "v3"}));
    EXPECT_EQ(readWholeFile(dir.file("P3.exe")), "new");
    EXPECT_TRUE(rotation.filesOf(4).empty());
    // Three parts at 1, P2.zip and P3.exe: the old program is gone and nothing else is left
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              5);
    EXPECT_TRUE(rotation.problems().empty());
}

TEST_F(VersionRotationTest, HalfMovedVersionGoesBack) {
    dir.write("P1.002", "stray"); // in the way of version 3's second part
    dir.write("P3.001", "v3a");
    dir.write("P3.002", "v3b");
    VersionRotation rotation(base, 3);
    // The stray P1.002 blocks the second part, so the part already moved goes back and version 3
    // keeps both its files. The stray is left untouched, and one problem names P3.002.
    EXPECT_EQ(rotation.prepare(), 4);
    EXPECT_EQ(rotation.filesOf(3), (std::vector<std::string>{"001", "002"}));
    EXPECT_TRUE(rotation.filesOf(1).empty());
    EXPECT_EQ(readWholeFile(dir.file("P1.002")), "stray");
    ASSERT_EQ(rotation.problems().size(), 1u);
    EXPECT_NE(rotation.problems()[0].find("P3.002"), std::string::npos);
}

TEST(RenameNoReplace, NeverReplacesAnExistingFile) {
    TempDir dir;
    const std::string a = dir.write("a", "A");
    const std::string b = dir.write("b", "B");
    // An existing destination makes the call return false and leaves both files as they were; a
    // free one is taken and the source is gone.
    EXPECT_FALSE(renameNoReplace(a, b));
    EXPECT_EQ(readWholeFile(a), "A");
    EXPECT_EQ(readWholeFile(b), "B");
    EXPECT_TRUE(renameNoReplace(a, dir.file("c")));
    EXPECT_EQ(readWholeFile(dir.file("c")), "A");
    EXPECT_FALSE(std::filesystem::exists(a));
}

} // namespace
