// A run that finds nothing to store: every archive stays untouched, the logs say why
// and keep the lines of the archive still in place, and the stamp is written.
#include "app/support/BackupRunFixture.h"
#include "platform/DateText.h"

using namespace kd;
using namespace kd::test;

namespace {

class BackupRunNothingStoredTest : public BackupRunFixture {
protected:
    RunResult result() { return backup.RunBackup(profile, 0); }
    TDateTime stamp() {
        const LastRunStamp read = ReadLastRun(program, "P");
        return read.Date + read.Time;
    }
    // The archive's bytes and time, which a rewrite would change (its time is set back
    // an hour so that even a rewrite within the same second shows).
    struct Snapshot {
        std::string bytes;
        std::filesystem::file_time_type time;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(const std::string& path) {
        return {readWholeFile(path), std::filesystem::last_write_time(path)};
    }
    Snapshot agedSnapshot(const std::string& path) {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                   std::chrono::hours(1));
        return snapshot(path);
    }
};

// An incremental profile over an unchanged tree is not due at every tick: its run
// ends without failing, so it writes the stamp.
TEST_F(BackupRunNothingStoredTest, AnUnchangedIncrementalRunWritesTheStamp) {
    file("a.txt", "a", 2);
    profile.BackupKind = 2;
    profile.VersionsKept = 2;
    ASSERT_EQ(result(), RunResult::Complete);
    clock.advance(std::chrono::hours(2));
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_NEAR(stamp(), clock.nowLocal(), 1.0 / 86400);
    EXPECT_FALSE(std::filesystem::exists(archive("P2.zip")));
    EXPECT_TRUE(inBothLogs("Od minulé zálohy (" + formatShortDate(clock.nowLocal() - 2.0 / 24) +
                           " " + formatTime(clock.nowLocal() - 2.0 / 24) +
                           ") se žádný soubor nezměnil; dosavadní zálohy zůstávají beze změny."))
        << protocol();
}

// An archive updated in place is left as it is when nothing is chosen, as the
// versions and a new archive are: status 2, no rewrite, and the logs say why.
TEST_F(BackupRunNothingStoredTest, AnArchiveUpdatedInPlaceIsUntouchedWhenNothingIsChosen) {
    file("a.txt", "a", 10);
    file("b.doc", "b", 10);
    ASSERT_EQ(result(), RunResult::Complete);

    // Unchanged, a full run takes every file again: the archive is complete.
    EXPECT_EQ(result(), RunResult::Complete);

    const Snapshot before = agedSnapshot(archive());
    profile.BackupKind = 1;
    profile.AgeDays = 3;
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_EQ(snapshot(archive()), before);
    EXPECT_TRUE(
        inBothLogs("Žádný soubor nebyl změněn v posledních 3 dnech; dosavadní zálohy zůstávají "
                   "beze změny."));

    profile.BackupKind = 0;
    profile.Masks = "*.xls";
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_EQ(snapshot(archive()), before);
    EXPECT_TRUE(
        inBothLogs("Ve zdroji nebylo nic k zálohování; dosavadní zálohy zůstávají beze změny."));
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt", "b.doc"}));
}

// The profile's log still describes the archive in place after a run that stored
// nothing: its lines are added, not written over.
TEST_F(BackupRunNothingStoredTest, ARunThatStoresNothingAddsToTheProfilesLog) {
    file("a.txt", "a", 2);
    profile.BackupKind = 2;
    profile.VersionsKept = 3;
    ASSERT_EQ(result(), RunResult::Complete);
    const std::string stored = profileLog();
    ASSERT_NE(stored.find(source + "/a.txt"), std::string::npos);

    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(result(), RunResult::Incomplete);
    const std::string after = profileLog();
    EXPECT_TRUE(after.starts_with(stored));
    EXPECT_NE(after.find(run_log::headerLine("P", clock.nowLocal()), stored.size()),
              std::string::npos);

    // A run that stores an archive starts the log anew.
    file("b.txt", "b", -1.5 / 24); // changed after the last run, by the test's clock
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(result(), RunResult::Complete);
    EXPECT_TRUE(profileLog().starts_with(std::string(36, '-') + "\r\n" +
                                         run_log::headerLine("P", clock.nowLocal())));
    EXPECT_EQ(profileLog().find(source + "/a.txt"), std::string::npos);
}

// Versions that cannot be deleted or renamed are said in both logs and leave the run
// incomplete: more versions than set are kept.
TEST_F(BackupRunNothingStoredTest, AVersionThatCannotBeDeletedMakesTheRunIncomplete) {
    file("a.txt", "a");
    profile.VersionsKept = 2;
    std::filesystem::create_directories(target + "/P1.zip/inside"); // cannot be unlinked
    dir.write("dst/P2.zip", "version 2");
    EXPECT_EQ(result(), RunResult::Incomplete);
    EXPECT_EQ(entries(archive("P3.zip")), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(inBothLogs("Nejstarší verzi zálohy \"" + target +
                           "/P1.zip\" nelze smazat (je to adresář); zůstává více verzí, než je "
                           "nastaveno."))
        << protocol();
    EXPECT_TRUE(stampExists());
}

} // namespace
