/*
 * Runs whole restores of a profile's newest archive through RestoreBackup. Each test checks the
 * restored tree, the counts in the closing box, the lines of the profile's log and the view's last
 * call. Each test first builds its archive, with backUp, the program's own writer, a backup run or
 * a script, and then adds the profile and creates the window. Between backup and restore the
 * source tree is changed, so the restore has files to bring back, replace or keep. A run reports
 * trouble through a RunResult of Incomplete or Failed, through an exception when it cannot start
 * or is cancelled, and by naming entries in the log and the box.
 */
#include "app/core/logs/RunLogs.h"
#include "app/support/RestoreFixture.h"
#include "platform/TextFile.h"

#include <gmock/gmock.h>

namespace kd::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

using RestoreRunTest = RestoreFixture;

TEST_F(RestoreRunTest, ChangedTreeGetsItsFilesAndDirectoriesBack) {
    backUp();
    addProfile();
    create();
    changeTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_TRUE(treeRestored());
    ASSERT_EQ(ui.shown.size(), 1u);
    // docs/letter.txt is as it was backed up: kept.
    EXPECT_EQ(ui.shown[0].text, "Obnova je dokončena.\nObnoveno souborů: 3\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 1");
    // The view is back to ready at the end of a run, as it is after a missing archive or a missing
    // source too.
    EXPECT_EQ(view.calls.back(), "ready");

    const std::string log = read("Data.log");
    // Each run's log entry opens with a 36-dash separator and a header line, with CR LF line ends.
    EXPECT_THAT(log,
                HasSubstr(std::string(36, '-') + "\r\nObnova souborů :7.3.2024 v 10:00:00\r\n"));
    // A file that was gone comes back; only one that was there is said to be replaced.
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/docs/deep/table.csv"), 40) +
                               "       obnoven ze zálohy\r\n"));
    // The same file must not also be logged in the run_log::extractedFileLine form.
    EXPECT_THAT(log,
                Not(HasSubstr(run_log::extractedFileLine(dir.file("src/docs/deep/table.csv")))));
    // A replaced file gets two lines: first with its former time, then the replacement line.
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/readme.txt"), 40) +
                               "        soubor přepsán, pův.datum a čas : "));
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/readme.txt"), 40) +
                               "       přepisován zálohou\r\n"));
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/docs/letter.txt"), 40) +
                               "       ponechán, soubor má stejné datum jako v záloze\r\n"));
    EXPECT_THAT(log, HasSubstr("Obnoveno souborů: 3\r\n")); // files, not directories
}

// Work done since the backup is never replaced by it: the newer file stays and the
// log says why, with or without the details; the restore still succeeds.
TEST_F(RestoreRunTest, FileNewerThanTheBackupIsKeptAndNamed) {
    backUp();
    addProfile();
    create();
    // Written now, readme.txt is newer than its entry in the archive.
    dir.write("src/readme.txt", "edited after the backup\n");
    fs::remove(dir.file("src/photo.jpg"));
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_EQ(read("src/readme.txt"), "edited after the backup\n");
    EXPECT_EQ(read("src/photo.jpg"), read("orig/photo.jpg"));
    ASSERT_EQ(ui.shown.size(), 1u);
    // One restored (photo.jpg) and three kept: readme.txt because it is newer, letter.txt and
    // table.csv because they are unchanged.
    EXPECT_EQ(ui.shown[0].text, "Obnova je dokončena.\nObnoveno souborů: 1\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 3");
    const std::string newer = run_log::padRight(dir.file("src/readme.txt"), 40) +
                              "       ponechán, soubor je novější než v záloze\r\n";
    EXPECT_THAT(read("Data.log"), HasSubstr(newer));

    // Without the details only the newer file is named; nothing to restore is no failure.
    fs::remove(dir.file("Data.log"));
    // INFO_ZIP=NE clears DetailedInfo (see LogIsAppendedToAndLeftOutWithoutDetails) and
    // LANGUAGE=EN switches the log text. The window is then created again.
    dir.write("Nastaven.txt", "INFO_ZIP=NE\r\nLANGUAGE=EN\r\n");
    create();
    engine.SetOverwriteMode(TUZOverwriteMode::Never);
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    const std::string log = read("Data.log");
    EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/readme.txt"), 40) +
                               "       kept, the file is newer than in the backup\r\n"));
    // The same-date line for unchanged files is a detail and goes, while the newer-file line
    // stays.
    EXPECT_THAT(log, Not(HasSubstr("same date")));
    EXPECT_EQ(read("src/readme.txt"), "edited after the backup\n");
    // The contents page's extraction starts from the settings' overwrite choice again.
    EXPECT_EQ(engine.OverwriteMode(), TUZOverwriteMode::Never);
}

TEST_F(RestoreRunTest, EncryptedArchiveRestoresWithTheProfilesPassword) {
    // The quoted password holds a space, which must reach the writer and the profile unchanged.
    backUp("-P 's3cret pw'");
    addProfile("s3cret pw");
    create();
    changeTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_TRUE(treeRestored());
}

TEST_F(RestoreRunTest, ArchivesOfOurWriterRestoreWithRelativeAndFullPaths) {
    // The profile is added only on the first pass, and the second pass reuses it.
    for (const bool fullPath : {false, true}) {
        SCOPED_TRACE(fullPath);
        // The first pass's archive is deleted so that the second restores only its own.
        fs::remove(dir.file("target/Data1.zip"));
        backUpWithWriter(fullPath, "pw");
        if (state.profiles.count() == 0) {
            addProfile("pw");
            create();
        }
        changeTree();
        EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
        EXPECT_TRUE(treeRestored());
        EXPECT_FALSE(fs::exists(dir.file("src/tmp")));
    }
}

TEST_F(RestoreRunTest, BackupRunsArchivesRestoreTheStateOfTheLastRun) {
    dir.write("Nastaven.txt", "ZALOHA=BEZDOT\r\n");
    // Two versions are kept, so three runs rotate the archives and the newest is version 2.
    addProfile("pw", 2);
    create();
    for (int run = 1; run <= 3; ++run) {
        dir.write("src/run.txt", std::to_string(run));
        ASSERT_EQ(runs_.RunBackup(state.profiles.record(0), 0), RunResult::Complete);
    }
    EXPECT_EQ(findNewestArchive(state.profiles.record(0))->version, 2);
    // The third run's run.txt goes into orig, the tree that treeRestored checks against.
    ASSERT_EQ(0, runCommand("cp '" + dir.file("src/run.txt") + "' '" + dir.file("orig") + "'"));
    changeTree();
    dir.write("src/run.txt", "changed");
    // Dated three hours back, the changed run.txt is older than the last run's entry, so the
    // restore replaces it instead of keeping it as newer.
    ASSERT_EQ(0, runCommand("touch -d '-3 hours' '" + dir.file("src/run.txt") + "'"));
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_TRUE(treeRestored());
    EXPECT_EQ(read("src/run.txt"), "3");
}

// A wrong password passes the one check byte of an entry's encryption header by
// chance (1 in 256): the tests of wrong passwords restore over no file of the tree, so
// that the data decide every entry, never the date of a file already there.
void removeTheFiles(const std::string& tree) {
    // Empties the tree but keeps the directory itself.
    for (const auto& entry : fs::directory_iterator(tree))
        fs::remove_all(entry.path());
}

TEST_F(RestoreRunTest, WrongPasswordIsLoggedCountedAndReported) {
    backUp("-P right");
    addProfile("wrong");
    create();
    changeTree();
    // letter.txt is removed, so that it too has to come from the archive and fails.
    fs::remove(dir.file("src/docs/letter.txt"));
    // Every file failed: the restore restored nothing, so it failed.
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    EXPECT_EQ(read("src/readme.txt"), "edited after the backup\n"); // left alone
    ASSERT_EQ(ui.shown.size(), 1u);
    // Four failed: every file of the archive.
    EXPECT_THAT(ui.shown[0].text, HasSubstr("Nepodařilo se obnovit: 4"));
    EXPECT_THAT(ui.shown[0].text, HasSubstr("docs/letter.txt"));
    const std::string log = read("Data.log");
    EXPECT_THAT(log,
                HasSubstr(run_log::padRight("docs/letter.txt", 40) + "       nelze obnovit: "));
    EXPECT_THAT(log, HasSubstr("Nepodařilo se obnovit: 4\r\n"));
}

TEST_F(RestoreRunTest, NoQuestionsLeavesTheReportToTheLog) {
    dir.write("Nastaven.txt", "ZALOHA=BEZDOT\r\n");
    backUp("-P right");
    addProfile();
    create();
    // With the tree empty every entry must be restored, and the profile has no password for an
    // archive that needs one.
    removeTheFiles(dir.file("src"));
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    // No box even though every entry failed: the failures are only in the log.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_THAT(read("Data.log"), HasSubstr("nelze obnovit"));
}

TEST_F(RestoreRunTest, DamagedEntryIsReportedAndTheOthersRestore) {
    // A stored entry whose data is altered in the archive fails its CRC check.
    backUp("-0");
    std::string zip = read("target/Data1.zip");
    // Changes one byte 100 bytes into the run of 4000 'l' characters, which lies in letter.txt's
    // data. Storing with -0 keeps the run intact, so find locates it.
    zip[zip.find(std::string(4000, 'l')) + 100] = 'm';
    dir.write("target/Data1.zip", zip);
    addProfile();
    create();
    // With letter.txt removed beforehand, its failure leaves no file behind.
    std::filesystem::remove(dir.file("src/docs/letter.txt"));
    changeTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Incomplete);
    EXPECT_FALSE(std::filesystem::exists(dir.file("src/docs/letter.txt")));
    EXPECT_EQ(read("src/readme.txt"), "read me\n");
    EXPECT_EQ(read("src/docs/deep/table.csv"), "1;2\n3;4\n");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, HasSubstr("Obnoveno souborů: 3\nNepodařilo se obnovit: 1\n"
                                            "Ponecháno stávajících souborů: 0\n"
                                            "docs/letter.txt: "));
}

TEST_F(RestoreRunTest, PartSetRestoresFromItsLastPart) {
    // Info-ZIP's split parts Data1.z01, Data1.z02, Data1.zip, named as our part files.
    dir.write("src/noise.bin", [] {
        // 150000 bytes from a linear congruential sequence, taking high bits, so the data barely
        // compress and a 64k split gives several parts.
        std::string bytes;
        for (unsigned x = 1; bytes.size() < 150000; x = x * 1103515245u + 12345u)
            bytes += static_cast<char>(x >> 23);
        return bytes;
    }());
    // noise.bin is also copied into orig, so treeRestored expects it.
    ASSERT_EQ(0, runCommand("cp '" + dir.file("src/noise.bin") + "' '" + dir.file("orig") + "'"));
    backUp("-s 64k");
    // Info-ZIP's names are moved to numbered part names, with the last part as 003.
    for (const auto& [from, to] : {std::pair{"z01", "001"}, {"z02", "002"}, {"zip", "003"}})
        fs::rename(dir.file(std::string("target/Data1.") + from),
                   dir.file(std::string("target/Data1.") + to));
    addProfile();
    create();
    changeTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    // mmBlocks: the engine read the archive as a set of parts.
    EXPECT_EQ(engine.GetMultiMode(), TMultiMode::mmBlocks);
    EXPECT_TRUE(treeRestored());
}

TEST_F(RestoreRunTest, MissingArchiveSaysSoAndWritesNoLog) {
    // No backup was made, so the profile's target holds no archive and the run stops before a log
    // exists.
    addProfile();
    create();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Záloha neexistuje");
    EXPECT_EQ(ui.shown[0].caption, "Upozornění");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Data.log")));
    EXPECT_EQ(view.calls.back(), "ready");
}

TEST_F(RestoreRunTest, ProfileWithoutSourceDirectoryRestoresNothing) {
    backUp();
    addProfile();
    create();
    // With the source directory empty the run throws before writing: no file lands in the test
    // root and no log is started.
    state.profiles.record(0).SourceDir.clear();
    EXPECT_THROW(restore.RestoreBackup(0), Exception);
    EXPECT_FALSE(std::filesystem::exists(dir.file("readme.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Data.log")));
    EXPECT_EQ(view.calls.back(), "ready");
}

TEST_F(RestoreRunTest, EmptyArchiveSaysNothingWasRestored) {
    // A zip with no entries: nothing restored counts as Failed, with all three counts zero.
    ASSERT_EQ(0, runCommand("python3 -c \"import zipfile; zipfile.ZipFile('" +
                            dir.file("target/Data1.zip") + "', 'w').close()\""));
    addProfile();
    create();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Failed);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Ze zálohy nebyl obnoven žádný soubor.\nObnoveno souborů: 0\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 0");
}

TEST_F(RestoreRunTest, LogIsAppendedToAndLeftOutWithoutDetails) {
    backUp();
    // The older run's text must stay at the start: each run appends to the log.
    dir.write("Data.log", "older run\r\n");
    dir.write("Nastaven.txt", "INFO_ZIP=NE\r\n");
    addProfile();
    create();
    // Without details the replaced and kept lines are left out, while the count stays.
    ASSERT_FALSE(state.settings.DetailedInfo);
    changeTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    const std::string log = read("Data.log");
    EXPECT_EQ(log.rfind("older run\r\n", 0), 0u);
    EXPECT_THAT(log, Not(HasSubstr("přepisován zálohou")));
    EXPECT_THAT(log, Not(HasSubstr("ponechán")));
    EXPECT_THAT(log, HasSubstr("Obnoveno souborů: 3"));
}

TEST_F(RestoreRunTest, OpenProfileArchiveTakesTheNewestVersion) {
    backUp("", "Data1.zip");
    backUp("", "Data2.zip");
    // Three versions are kept and two exist. Opening takes Data2.zip, the highest version, and
    // sets the engine's archive, destination and entries.
    addProfile("", 3);
    create();
    const auto opened = restore.OpenProfileArchive(0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->profileName, "Data");
    EXPECT_EQ(opened->archive.version, 2);
    EXPECT_EQ(engine.ZipName(), dir.file("target/Data2.zip"));
    EXPECT_EQ(engine.DestDir(), dir.file("src"));
    // Six entries: the four files plus the docs and docs/deep directories.
    EXPECT_EQ(engine.GetEntryCount(), 6);
}

TEST_F(RestoreRunTest, RestoreSwitchRestoresTheNamedProfileAndEndsTheProgram) {
    backUp();
    addProfile();
    changeTree();
    // The O switch with the profile name restores on FormActivate and then asks the program to
    // end.
    create({"O", "DATA"});
    state.FormActivate();
    EXPECT_TRUE(treeRestored());
    EXPECT_TRUE(state.TerminateRequested);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, HasSubstr("Obnova je dokončena.\nObnoveno souborů: 3\n"));
}

// An archive written while the target lay inside the source holds the profile's
// archives: restoring them would put an old version over the real one and a stale
// file where the next rotation takes it for a version.
TEST_F(RestoreRunTest, NeverWritesOverTheProfilesArchives) {
    dir.write("src/backup/Data1.zip", "an old archive");
    dir.write("src/backup/Data2.zip", "a stale version");
    dir.write("src/backup/Data1.zip.txt", "the user's own notes");
    ASSERT_EQ(0, runCommand("cd '" + dir.file("src") + "' && zip -qr ../all.zip . && rm " +
                            "backup/Data2.zip && mv ../all.zip backup/Data1.zip"));
    const std::string archive = read("src/backup/Data1.zip");
    fs::remove(dir.file("src/readme.txt"));
    fs::remove(dir.file("src/backup/Data1.zip.txt"));
    // Written by hand, because the target lies inside the source. loadProfiles then reads it back.
    TObjektZal record;
    record.Name = "Data";
    record.Masks = "*";
    record.SourceDir = dir.file("src") + "/";
    record.TargetDir = dir.file("src/backup") + "/";
    record.VersionsKept = 2;
    SaveProfile(record, dir.path());
    state.loadProfiles();
    create();

    // Incomplete: the two archive entries are refused while the rest are restored.
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Incomplete);
    EXPECT_EQ(read("src/backup/Data1.zip"), archive);
    EXPECT_FALSE(fs::exists(dir.file("src/backup/Data2.zip")));
    EXPECT_EQ(read("src/readme.txt"), "read me\n");
    // Data1.zip.txt does come back: only the profile's archive names are refused.
    EXPECT_EQ(read("src/backup/Data1.zip.txt"), "the user's own notes");
    const std::string log = read("Data.log");
    for (const std::string name : {"Data1.zip", "Data2.zip"})
        EXPECT_THAT(log, HasSubstr(run_log::padRight(dir.file("src/backup/" + name), 40) +
                                   "       nelze obnovit: archiv zálohy profilu se "
                                   "nepřepisuje\r\n"));
    EXPECT_THAT(log, HasSubstr("Nepodařilo se obnovit: 2\r\n"));
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_THAT(ui.shown.back().text, HasSubstr(dir.file("src/backup/Data2.zip") +
                                                ": archiv zálohy profilu se nepřepisuje"));
}
} // namespace
} // namespace kd::test

namespace kd::test {
namespace {

// The cancel button pressed while the first entry is extracted.
void cancelAtFirstEntry(TZipWriter& engine) {
    // The existing handler is captured by value and called after the cancel, so the usual
    // per-entry work still runs. engine is captured by reference and must outlive the handler.
    auto bound = engine.OnStartUnZip;
    engine.OnStartUnZip = [&engine, bound](TZipReader& sender, int index, std::string& name,
                                           bool& skip) {
        engine.CancelRunningOperation();
        bound(sender, index, name, skip);
    };
}

TEST_F(RestoreRunTest, CancelledRestoreSaysSoInTheProgramsLanguage) {
    backUp();
    addProfile();
    create();
    cancelAtFirstEntry(engine);
    try {
        // The cancel surfaces as SilentAbort, whose text is the message in the program's language.
        restore.RestoreBackup(0);
        FAIL() << "not cancelled";
    } catch (const SilentAbort& e) {
        EXPECT_STREQ(e.what(), "Obnova byla přerušena uživatelem.");
    }
    const std::vector<std::string> log = readTextLines(dir.file("Data.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Obnova byla přerušena uživatelem.");
    EXPECT_EQ(view.calls.back(), "ready");

    // In English, and through the "o" switch, whose box shows the same text.
    dir.write("Nastaven.txt", "LANGUAGE=EN\r\n");
    // Lower-case o and the name Data reach the same profile that O DATA does elsewhere.
    create({"o", "Data"});
    cancelAtFirstEntry(engine);
    state.FormActivate();
    // A cancelled run ends with exit status 1.
    EXPECT_EQ(state.ExitStatus, 1);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "The restore was cancelled by the user.");
    EXPECT_EQ(readTextLines(dir.file("Data.log")).back(), "The restore was cancelled by the user.");
}

// An earlier version of the program moved "Data.zip" aside while it wrote a new one; a
// run killed then left only the hidden copy. The restore puts it back and restores it.
TEST_F(RestoreRunTest, AnArchiveLeftAsideByAnEarlierVersionIsPutBackAndRestored) {
    // The archive exists only under the hidden aside name. With zero versions kept, the profile's
    // archive is Data.zip, which the restore recreates from it.
    backUp("", ".Data.zip.Xy12Ab");
    addProfile("", 0);
    create();
    changeTree();
    EXPECT_EQ(restore.RestoreBackup(0), RunResult::Complete);
    EXPECT_TRUE(treeRestored());
    EXPECT_TRUE(fs::exists(dir.file("target/Data.zip")));
    EXPECT_FALSE(fs::exists(dir.file("target/.Data.zip.Xy12Ab")));
}

} // namespace
} // namespace kd::test
