// The wipe of a removable target: only once the run knows it stores a file, and
// never a word that the archives were kept when they were deleted.
#include "app/core/backup/BackupTexts.h"
#include "app/support/BackupRunFixture.h"

using namespace kd;
using namespace kd::test;

namespace {

class BackupRunWipeTest : public BackupRunFixture {
protected:
    BackupRunWipeTest() {
        volumes.addVolume(target, true);
        profile.WipeDisk = true;
        dir.write("dst/Q.zip", "another profile's backup");
        dir.write("dst/notes/own.txt", "the user's own file");
    }
    RunResult result() { return backup.RunBackup(profile, 0); }
    bool diskUntouched() {
        return std::filesystem::exists(target + "/Q.zip") &&
               std::filesystem::exists(target + "/notes/own.txt");
    }
};

TEST_F(BackupRunWipeTest, ARunThatChoosesNothingWipesNothing) {
    file("a.txt", "a", 2);
    profile.Masks = "*.xls";
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_TRUE(diskUntouched());
    EXPECT_NE(protocol().find(backup_text::diskNotWiped("CZ", target)), std::string::npos);

    // An unchanged incremental run keeps the only backup.
    std::filesystem::remove(lastRunStampPath(program, "P"));
    profile.Masks = "*.*";
    profile.BackupKind = 2;
    profile.WipeDisk = false;
    ASSERT_EQ(result(), RunResult::Complete);
    const std::string only = backup.lastOutcome().archive;
    const std::string bytes = readWholeFile(only);
    profile.WipeDisk = true;
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_TRUE(diskUntouched());
    EXPECT_EQ(readWholeFile(only), bytes);
}

TEST_F(BackupRunWipeTest, ARunThatStoresAFileWipesTheDiskFirst) {
    file("a.txt", "a");
    profile.VersionsKept = 2;
    dir.write("dst/P1.zip", "old version 1");
    dir.write("dst/P2.zip", "old version 2");
    EXPECT_EQ(result(), RunResult::Complete);
    EXPECT_FALSE(std::filesystem::exists(target + "/Q.zip"));
    EXPECT_FALSE(std::filesystem::exists(target + "/notes/own.txt"));
    // The new archive is the only version, number 1.
    EXPECT_EQ(entries(archive("P1.zip")), std::vector<std::string>{"a.txt"});
    EXPECT_FALSE(std::filesystem::exists(target + "/P2.zip"));
    EXPECT_TRUE(inBothLogs(backup_text::diskWiped("CZ", target)));
}

// A file chosen before the wipe may be gone when the run reads it: then nothing is
// stored, and the logs say that the disk was wiped, not that the backups were kept.
TEST_F(BackupRunWipeTest, AWipedDiskIsNeverSaidToKeepItsBackups) {
    dir.write("dst/incoming/x.txt", "found before the wipe, gone after it");
    profile.Masks = ">" + target + "/incoming/*.txt"; // a mask with a path of its own
    settings.NoQuestions = false;
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_FALSE(std::filesystem::exists(target + "/Q.zip"));
    const std::string wiped = backup_text::wipedAndNothingStored("CZ");
    EXPECT_TRUE(inBothLogs(wiped)) << protocol();
    EXPECT_EQ(protocol().find("beze změny"), std::string::npos) << protocol();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, wiped);
}

} // namespace
