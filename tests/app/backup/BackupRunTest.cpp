/*
 * Exercises single-archive backup runs through BackupRunFixture: each test writes source files,
 * sets fields of profile or settings, calls run() or backup.RunBackup, then checks the archive
 * with unzip or entries(), the profile log, the protocol, the last-run stamp, the boxes in
 * ui.shown and the view's calls and status texts. The runs cover masks and exclusions, backups by
 * age, since the last run and by archive attribute, encryption, numbered version rotation and the
 * protocol kept in a log directory. Tests that run more than once depend on the archives and stamp
 * the earlier runs left behind.
 */
#include "app/support/BackupRunFixture.h"

#include <algorithm>

using namespace kd;
using namespace kd::test;

namespace {

class BackupRunTest : public BackupRunFixture {};

TEST_F(BackupRunTest, FullRunPassesTheOraclesAndLogsEveryFile) {
    file("a.txt", std::string(5000, 'a'));
    file("sub/b.txt", "bbb");
    // Three files in two nested directories give five archive entries, because each directory is
    // stored as its own entry ending in '/'.
    file("sub/deep/c.bin", std::string(70000, '\x07'));
    // With questions allowed the run shows its closing box, so ui.shown holds exactly one message
    // below.
    settings.NoQuestions = false;
    ASSERT_TRUE(run());
    std::string output;
    EXPECT_EQ(runCommand("unzip -t -qq " + archive(), &output), 0) << output;
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt", "sub/", "sub/b.txt",
                                                            "sub/deep/", "sub/deep/c.bin"}));

    const auto lines = logLines(program + "/P.log");
    // Five lines: the separator, the header, and one line per stored file; the two directories get
    // no line of their own.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(36, '-'));
    EXPECT_EQ(lines[1], run_log::headerLine("P", clock.nowLocal()));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(source + "/"); }),
              3);
    // The protocol gets only the header ended by CRLF; the per-file lines go to P.log alone.
    EXPECT_EQ(protocol(), run_log::headerLine("P", clock.nowLocal()) + "\r\n");
    EXPECT_TRUE(stampExists());
    const LastRunStamp stamp = ReadLastRun(program, "P");
    // Date and Time are day-based values, so 1.0 / 86400 allows one second of difference.
    EXPECT_NEAR(stamp.Date + stamp.Time, clock.nowLocal(), 1.0 / 86400);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Záloha je dokončena, bylo zálohováno :3 souborů");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy", "ready"}));
    EXPECT_EQ(backup.lastOutcome().fileCount, 3u);
}

TEST_F(BackupRunTest, EncryptedArchiveOpensWithTheProfilesPassword) {
    file("secret.txt", "tajná data");
    profile.Password = encodeStoredPassword("Heslo1");
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive(), "Heslo1"), (std::vector<std::string>{"secret.txt"}));
    std::string output;
    EXPECT_EQ(runCommand("unzip -t -qq -P Heslo1 " + archive(), &output), 0) << output;
    EXPECT_NE(runCommand("unzip -t -qq -P wrong " + archive(), &output), 0);
}

TEST_F(BackupRunTest, AllMasksGoIntoOneArchive) {
    file("a.txt", "a");
    file("b.dat", "b");
    file("c.bin", "c");
    // Empty items, between the two semicolons and after the last one, are skipped, so the masks
    // are *.txt and *.dat and c.bin stays out.
    profile.Masks = "*.txt;;*.dat;";
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt", "b.dat"}));
}

// A run without a mask stores nothing, so it keeps every archive as a run that finds
// nothing does: no version dropped or moved, both logs and a warning say so. It did not
// fail: its stamp is written.
TEST_F(BackupRunTest, EmptyMaskListKeepsEveryArchive) {
    file("a.txt", "a");
    profile.VersionsKept = 2;
    // Two complete runs with two versions kept leave P1.zip and P2.zip; their bytes are the
    // baseline the no-mask runs must not change.
    ASSERT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
    clock.advance(std::chrono::hours(1));
    ASSERT_EQ(backup.RunBackup(profile, 0), RunResult::Complete);
    const std::string first = readWholeFile(archive("P1.zip"));
    const std::string second = readWholeFile(archive("P2.zip"));
    const std::string noMasks = "Profil nemá žádnou masku souborů, nebylo co zálohovat; "
                                "dosavadní zálohy zůstávají beze změny.";

    settings.NoQuestions = false;
    for (const char* masks : {"", ";;"}) {
        profile.Masks = masks;
        clock.advance(std::chrono::hours(1));
        ui.shown.clear();
        // Each no-mask run, for "" and for ";;", ends Incomplete yet leaves both versions byte for
        // byte, writes no P3.zip and still stamps the current time.
        EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Incomplete) << masks;
        EXPECT_EQ(readWholeFile(archive("P1.zip")), first);
        EXPECT_EQ(readWholeFile(archive("P2.zip")), second);
        EXPECT_FALSE(std::filesystem::exists(archive("P3.zip")));
        const LastRunStamp written = ReadLastRun(program, "P");
        EXPECT_NEAR(written.Date + written.Time, clock.nowLocal(), 1.0 / 86400);
        EXPECT_TRUE(protocol().ends_with(noMasks + "\r\n"));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, noMasks);
        EXPECT_EQ(ui.shown[0].icon, MsgIcon::Warning);
    }

    // A new archive each run: the one there is stays.
    profile.VersionsKept = 0;
    // With no numbered versions and a new archive per run, the existing P.zip must keep its bytes
    // as they were.
    profile.NewArchive = true;
    dir.write("dst/P.zip", "the only archive");
    EXPECT_EQ(backup.RunBackup(profile, 0), RunResult::Incomplete);
    EXPECT_EQ(readWholeFile(archive()), "the only archive");
}

TEST_F(BackupRunTest, ExcludedMasksAndDirectories) {
    file("keep.txt", "k");
    file("skip.bak", "s");
    file("a/inside.txt", "x");
    file("ab/sibling.txt", "y");
    file("A2/other.txt", "z");
    profile.ExcludedMasks = "*.bak";
    // The exclusions match whole directory names and case: a goes out, while ab (a longer name)
    // and A2 (not equal to a2) stay in the archive.
    profile.ExcludedDirs = source + "/a;" + source + "/a2";
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"A2/", "A2/other.txt", "ab/",
                                                            "ab/sibling.txt", "keep.txt"}));
}

TEST_F(BackupRunTest, ByAgeTakesOnlyYoungFiles) {
    // Ages are set against AgeDays = 2: the file aged 10 is left out, the one aged 0.5 taken.
    file("old.txt", "o", 10);
    file("new.txt", "n", 0.5);
    profile.BackupKind = 1;
    profile.AgeDays = 2;
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"new.txt"}));
}

TEST_F(BackupRunTest, SinceTheLastRunTakesChangedFilesUnderATimedName) {
    file("old.txt", "o", 3);
    file("new.txt", "n", 0.5);
    // The stamp lies one day before now, so old.txt (aged 3) is older than it and new.txt (aged
    // 0.5) newer.
    WriteLastRun(program, "P", clock.nowLocal() - 1);
    profile.BackupKind = 2;
    ASSERT_TRUE(run());
    const DateParts p = decodeDateTime(clock.nowLocal());
    // The timed name joins year, month, day, hour, minute and second with underscores, none
    // zero-padded, since std::to_string adds no leading zeros.
    const std::string name = "P_" + std::to_string(p.year) + "_" + std::to_string(p.month) + "_" +
                             std::to_string(p.day) + "_" + std::to_string(p.hour) + "_" +
                             std::to_string(p.minute) + "_" + std::to_string(p.second) + ".zip";
    EXPECT_EQ(entries(archive(name)), (std::vector<std::string>{"new.txt"}));
    // The stamp now holds this run's start, so nothing is taken again.
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(run());
    EXPECT_EQ(backup.lastOutcome().fileCount, 0u);
}

TEST_F(BackupRunTest, ArchiveAttributeTakesOnlyChangedFiles) {
    const std::string a = file("a.txt", "a");
    file("b.txt", "b");
    profile.ArchiveBitOnly = true;
    profile.ResetArchiveBit = true;
    profile.NewArchive = true;
    // The first run takes both files and, with ResetArchiveBit, clears their attribute, so only
    // a.txt, rewritten after it, is taken next; NewArchive makes that archive hold just a.txt.
    ASSERT_TRUE(run());
    EXPECT_EQ(backup.lastOutcome().fileCount, 2u);
    dir.write("src/a.txt", "changed");
    ASSERT_TRUE(run());
    EXPECT_EQ(entries(archive()), (std::vector<std::string>{"a.txt"}));
}

TEST_F(BackupRunTest, NumberedVersionsRotate) {
    file("a.txt", "a");
    profile.VersionsKept = 3;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(run());
    // Four runs with three kept leave P1.zip to P3.zip and no P4.zip; the newest run is always
    // written as P3.zip.
    EXPECT_TRUE(std::filesystem::exists(archive("P3.zip")));
    EXPECT_FALSE(std::filesystem::exists(archive("P4.zip")));
    EXPECT_EQ(backup.lastOutcome().archive, archive("P3.zip"));
    // The log starts anew with numbered versions.
    EXPECT_EQ(logLines(program + "/P.log").size(), 3u);

    std::filesystem::remove(archive("P2.zip")); // a gap
    ASSERT_TRUE(run());
    EXPECT_EQ(backup.lastOutcome().archive, archive("P3.zip"));
    EXPECT_FALSE(std::filesystem::exists(archive("P4.zip")));

    profile.VersionsKept = 1;
    ASSERT_TRUE(run());
    EXPECT_EQ(backup.lastOutcome().archive, archive("P3.zip")); // more than kept: all kept
}

// With one version kept, the run writes the version after the newest, which takes the
// newest's number at the end: progress names the archive as it will be called, also
// one split into parts.
TEST_F(BackupRunTest, ProgressNamesTheArchiveAsItWillBeCalled) {
    noise("a.bin", 50000);
    profile.VersionsKept = 1;
    // 50000 bytes of noise over 20000-byte parts make the split set reach a third part, P1.003,
    // checked below.
    profile.FirstPartSize = 20000;
    profile.NextPartSize = 20000;
    // True when some status text ends with " :" followed by the archive's full path in the target.
    const auto named = [this](const std::string& name) {
        return std::any_of(view.status.begin(), view.status.end(), [&](const std::string& text) {
            return text.ends_with(" :" + archive(name));
        });
    };
    for (const std::uint8_t split : {0, 1}) {
        profile.SplitMode = split;
        for (int i = 0; i < 2; ++i) {
            view.status.clear();
            ASSERT_TRUE(run());
            // Both runs of each mode, the first with no version in the target and the second with
            // one, must name P1 and never P2.
            EXPECT_TRUE(named("P1.zip")) << i << ::testing::PrintToString(view.status);
            EXPECT_FALSE(named("P2.zip")) << i;
        }
        EXPECT_TRUE(std::filesystem::exists(archive(split ? "P1.003" : "P1.zip")));
        EXPECT_FALSE(std::filesystem::exists(archive(split ? "P2.001" : "P2.zip")));
        // Takes the unsplit version out before the split round, so that round also starts with no
        // version.
        std::filesystem::remove(archive("P1.zip"));
    }
}

TEST_F(BackupRunTest, ProtocolInTheLogDirectoryIsAppended) {
    file("a.txt", "a");
    const std::string logs = dir.file("logs");
    std::filesystem::create_directories(logs);
    dir.write("logs/Protokol.txt", "earlier\r\n");
    settings.LogDirectory = logs;
    ASSERT_TRUE(run());
    // The earlier text stays at the start and the run's text follows it directly, after the
    // existing CRLF.
    EXPECT_TRUE(readWholeFile(logs + "/Protokol.txt").starts_with("earlier\r\nZálohování"));
}

} // namespace
