/*
 * Tests the handlers a run attaches to the zip writer: the filter that decides which files a
 * profile leaves out, the progress and log lines they write, the names of further parts and disks,
 * and the checks that keep one extraction from overwriting what it wrote. A fixture ties the
 * handlers to a RunState, a view that records status and tray texts, and a scripted UI host. Czech
 * texts are loaded, so the expected strings are in that language. Later tests bind the handlers to
 * a real TZipWriter and drive its events directly.
 */
#include "app/core/runs/ZipEventHandlers.h"
#include "lang/TResourceStrings.h"
#include "platform/ArchiveAttributeStore.h"
#include "platform/AtomicFile.h"
#include "platform/FakeVolumeService.h"
#include "support/ScriptedUiHost.h"
#include "support/TempDir.h"
#include "zip/writer/TZipWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace kd;
using namespace kd::test;

namespace {

// Records the progress the handlers show.
class ProgressView : public MainWindowView {
public:
    void showProfilePage() override {}
    bool profilePageActive() const override { return true; }
    void focusProfileList() override {}
    void ShowBusy() override {}
    void ShowReady() override {}
    bool readyForWork() const override { return true; }
    void startTimers() override {}
    void setTimerInterval(std::chrono::milliseconds) override {}
    void minimizeApplication() override {}
    void terminateApplication() override {}
    // Only these two calls record anything; each text is kept in order, so tests can compare the
    // whole sequence.
    void showStatusText(const std::string& text) override { status.push_back(text); }
    void showTrayHint(const std::string& text) override { hints.push_back(text); }

    std::vector<std::string> status, hints;
};

// Dates count in days, so day(10) + 0.5 is noon on the tenth and subtracting 2 goes back exactly
// two days.
TDateTime day(int d) {
    return encodeDate(2024, 3, d);
}

TEST(SkipByProfile, YoungerThanNDays) {
    TObjektZal profile;
    profile.BackupKind = 1;
    profile.AgeDays = 2;
    const TDateTime now = day(10) + 0.5;
    // Modified on the ninth, 1.5 days before now, so younger than two days and kept.
    EXPECT_FALSE(skipByProfile(profile, "/d/f", day(9), now, 0));
    EXPECT_TRUE(skipByProfile(profile, "/d/f", now - 2, now, 0)); // exactly N days: too old
    // A file without a modification time is left out.
    EXPECT_TRUE(skipByProfile(profile, "/d/f", std::nullopt, now, 0));
    profile.AgeDays = 0; // everything dated before now goes
    EXPECT_TRUE(skipByProfile(profile, "/d/f", now - 0.0001, now, 0));
}

TEST(SkipByProfile, ChangedSinceTheLastRun) {
    TObjektZal profile;
    profile.BackupKind = 2;
    const TDateTime last = day(5) + 0.25;
    // A file changed exactly at the last run counts as unchanged; 1e-7 of a day later, about 9 ms,
    // it goes in.
    EXPECT_TRUE(skipByProfile(profile, "/d/f", last, day(10), last));
    EXPECT_FALSE(skipByProfile(profile, "/d/f", last + 1e-7, day(10), last));
    // Here too a file without a date is left out.
    EXPECT_TRUE(skipByProfile(profile, "/d/f", std::nullopt, day(10), last));
    EXPECT_FALSE(skipByProfile(profile, "/d/f", day(1), day(10), 0)); // never ran
}

TEST(SkipByProfile, ExcludedDirectoriesMatchWholeNamesAndCase) {
    TObjektZal profile;
    // Entries are separated by ';', and an empty entry or a trailing '/' is accepted. A path is
    // excluded only when an entry matches its leading directory names whole and in the same case,
    // so /data/ab and /data/A stay in.
    profile.ExcludedDirs = ";/data/a;/data/c/";
    EXPECT_TRUE(skipByProfile(profile, "/data/a/x.txt", day(1), day(2), 0));
    EXPECT_TRUE(skipByProfile(profile, "/data/a/sub/x.txt", day(1), day(2), 0));
    EXPECT_TRUE(skipByProfile(profile, "/data/c/x.txt", day(1), day(2), 0));
    EXPECT_FALSE(skipByProfile(profile, "/data/ab/x.txt", day(1), day(2), 0));
    EXPECT_FALSE(skipByProfile(profile, "/data/A/x.txt", day(1), day(2), 0));
    EXPECT_FALSE(skipByProfile(profile, "/data/x.txt", day(1), day(2), 0));
}

class ZipEventHandlersTest : public ::testing::Test {
protected:
    // Loading the Czech texts fixes the exact strings that the log and status tests compare
    // against.
    ZipEventHandlersTest() { ResourceStrings.LoadLanguage("CZ"); }

    TempDir dir;
    RunState state;
    ProgressView view;
    ScriptedUiHost ui;
    // Declared after the objects it refers to, so those are built before it.
    ZipEventHandlers handlers{state, view, ui};
};

TEST_F(ZipEventHandlersTest, ProgressNeverGoesBack) {
    // The 5 after 10 is dropped, so only two texts appear, and each is also shown as a tray hint.
    for (int percent : {10, 5, 20})
        handlers.ZipEngineTotalPercentDone(percent, "/t/P.zip");
    EXPECT_EQ(view.status, (std::vector<std::string>{"Dokončeno :10% zálohy :/t/P.zip",
                                                     "Dokončeno :20% zálohy :/t/P.zip"}));
    EXPECT_EQ(view.hints, view.status);
}

TEST_F(ZipEventHandlersTest, LogLinesGoToTheirLogs) {
    state.logs.ProtocolFile.open(dir.file("Protokol.txt"), false);
    state.logs.ProfileLogFile.open(dir.file("P.log"), false);
    const std::string file = dir.write("a.txt", "hello");
    // The line for a finished file, with the numbers 5 and 7, goes only to the profile log: the
    // protocol holds exactly the two lines checked below.
    handlers.ZipEngineEndZip(file, 5, 7, fileModified(file));
    TObjektZal profile;
    state.CurrentProfile = &profile;
    bool retry = true;
    // A file that cannot be opened is not retried, is counted once in LeftOut and is written to
    // both logs.
    handlers.ZipEngineSkippingFile(TSkipReason::srOpenFailed, "/locked", "", retry);
    EXPECT_FALSE(retry);
    EXPECT_EQ(state.LeftOut, 1u);
    // A file skipped because it already exists adds no line to the protocol, whose whole content
    // is checked below.
    handlers.ZipEngineSkippingFile(TSkipReason::srFileExists, "/twice", "", retry);
    TIncompleteZipMode mode = TIncompleteZipMode::izAssumeMulti;
    // An archive without its closing directory is switched from being taken as a multi-part set to
    // being taken as damaged.
    handlers.ZipEngineInCompleteZip(mode, "/t/P.zip");
    EXPECT_EQ(mode, TIncompleteZipMode::izAssumeBad);
    state.logs.closeAll();

    const std::string profileLog = readWholeFile(dir.file("P.log"));
    // The entry line opens the profile log: the name padded to 40 columns, then the two numbers at
    // fixed widths.
    EXPECT_EQ(profileLog.find(run_log::padRight(file, 40) + std::string(17, ' ') + "5" +
                              std::string(12, ' ') + "7  "),
              0u);
    // Not that the run is unfinished: that the directory is rebuilt.
    const std::string rebuilding = "Archiv \"/t/P.zip\" nemá na konci svůj adresář (je neúplný "
                                   "nebo poškozený); adresář se sestaví z jeho položek.\r\n";
    EXPECT_NE(profileLog.find(rebuilding), std::string::npos);
    EXPECT_EQ(readWholeFile(dir.file("Protokol.txt")),
              run_log::fileNotOpenedLine("/locked") + "\r\n" + rebuilding);
    EXPECT_NE(profileLog.find(run_log::fileNotOpenedLine("/locked")), std::string::npos);
}

TEST_F(ZipEventHandlersTest, NextDiskNamesThePartAndMayCancel) {
    // The extension gives way to the part number in three digits; without one, as when only the
    // directory has a dot, the number is appended.
    EXPECT_EQ(nextDiskName("/t/P.zip", 12), "/t/P.012");
    EXPECT_EQ(nextDiskName("/t.d/P", 2), "/t.d/P.002");

    TZipWriter writer;
    std::string name = "/t/P.zip";
    // With the writer not in span mode, the next name comes without a question.
    handlers.ZipEngineGetNextDisk(writer, 2, name); // part files: no question
    EXPECT_EQ(name, "/t/P.002");
    EXPECT_TRUE(ui.shown.empty());
    writer.SetMultiMode(TMultiMode::mmSpan);
    // In span mode the user is asked once for a blank disk; even with No answered, the name still
    // moves on to the next part.
    ui.answerNext(MsgAnswer::No);
    handlers.ZipEngineGetNextDisk(writer, 3, name);
    EXPECT_EQ(name, "/t/P.003");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Vlož prázdnou disketu");
}

} // namespace

namespace {

void setModified(const std::string& path, std::time_t seconds, long nanoseconds) {
    // Access and modification times are both set to the same second and nanoseconds, so that
    // fractions of a second can be tested.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

// The writer hands the handlers the time it saw on the open file: a backup of files
// changed since the last run tells apart changes within one second of it.
TEST_F(ZipEventHandlersTest, ChangedSinceTheLastRunToFractionsOfASecond) {
    // before.txt is 0.3 s before the last run and after.txt 0.3 s after it (0.5/86400 of a day is
    // half a second), so only a comparison finer than whole seconds tells them apart.
    const std::time_t second = 1'700'000'000;
    setModified(dir.write("tree/before.txt", "b"), second, 200'000'000);
    setModified(dir.write("tree/after.txt", "a"), second, 800'000'000);
    TObjektZal profile;
    profile.BackupKind = 2;
    state.CurrentProfile = &profile;
    state.LastRun = toDateTime(second) + 0.5 / 86400;
    state.RunStarted = state.LastRun + 1;

    FakeVolumeService volumes;
    ArchiveAttributeStore attributes(dir.file("state/archived.idx"));
    TZipWriter zip(ui, volumes, attributes);
    // Binding routes the writer's events to the handlers, so the profile's changed-since filter
    // decides which files go in.
    handlers.bind(zip);
    zip.SetRootDir(dir.file("tree"));
    zip.SetRelativePaths(true);
    zip.SetZipName(dir.file("out.zip"));
    zip.SetFilesList({"*.*"});
    // Only after.txt passes the filter, giving one entry stored under its path relative to the
    // root.
    EXPECT_EQ(zip.AddFilesToArchive(), 1);
    EXPECT_EQ(zip.GetEntryFileName(0), "after.txt");
    EXPECT_FALSE(zip.SourceModified()); // nothing outside the file's events
}

namespace {

TEST_F(ZipEventHandlersTest, EachExtractionLooksAtItsTargetsAfresh) {
    state.logs.ProfileLogFile.open(dir.file("P.log"), false);
    FakeVolumeService volumes;
    ArchiveAttributeStore attributes(dir.file("state/archived.idx"));
    TZipWriter zip(ui, volumes, attributes);
    handlers.bind(zip);
    // One extraction of a single entry: announce one entry in total, then the start and end events
    // for entry 0 at the target.
    const auto extractOne = [&](const std::string& target) {
        bool stop = false, skip = false;
        zip.OnStartUnZipInfo(zip, 1, 1, stop);
        std::string name = target;
        zip.OnStartUnZip(zip, 0, name, skip);
        zip.OnEndUnZip(zip, 0, target);
    };
    const std::string target = dir.file("out/a.txt");
    setModified(dir.write("out/a.txt", "old"), 1'600'000'000, 0);
    extractOne(target);
    // The directory moves away between two runs; another takes its place.
    std::filesystem::rename(dir.file("out"), dir.file("moved"));
    setModified(dir.write("out/a.txt", "new"), 1'700'000'000, 0);
    // The same path now names a different file, and the handlers must look at it anew.
    extractOne(target);
    state.logs.closeAll();
    const std::string log = readWholeFile(dir.file("P.log"));
    // Each overwrite is logged with the time of the file it replaced: 1,600,000,000 for the first,
    // 1,700,000,000 for the second.
    EXPECT_NE(log.find(run_log::overwrittenFileLine(target, toDateTime(1'600'000'000))),
              std::string::npos);
    EXPECT_NE(log.find(run_log::overwrittenFileLine(target, toDateTime(1'700'000'000))),
              std::string::npos);
}

// What one extraction has written is never written again by it: not under the same
// name, nor under a second name of the same file (as "A.TXT" is of "a.txt" on a disk
// that ignores letter case); the next extraction starts afresh.
TEST_F(ZipEventHandlersTest, AnExtractionNeverWritesOverAFileItWrote) {
    FakeVolumeService volumes;
    ArchiveAttributeStore attributes(dir.file("state/archived.idx"));
    TZipWriter zip(ui, volumes, attributes);
    handlers.bind(zip);
    bool stop = false;
    // Plays one entry: if the handlers do not skip the target, it writes the file as the writer
    // would and reports the end; it returns whether the entry was written.
    const auto written = [&](int index, std::string target) {
        bool skip = false;
        zip.OnStartUnZip(zip, index, target, skip);
        if (!skip)
            zip.OnEndUnZip(zip, index, dir.write("out/a.txt", "entry " + std::to_string(index)));
        return !skip;
    };
    const std::string first = dir.file("out/a.txt");
    const std::string alias = dir.file("out/A.TXT");
    // Announcing an extraction of three entries starts a fresh record of what has been written.
    zip.OnStartUnZipInfo(zip, 3, 3, stop);
    EXPECT_TRUE(written(0, first));
    // A hard link gives the written file a second name, as a disk that ignores letter case would.
    std::filesystem::create_hard_link(first, alias);
    // Entry 1 has the same name as entry 0, and entry 2 reaches the same file under another name;
    // both are skipped.
    EXPECT_FALSE(written(1, first));
    EXPECT_FALSE(written(2, alias));
    EXPECT_EQ(readWholeFile(first), "entry 0");
    // Each skipped entry is recorded in LeftAlone with its target name and the reason it was not
    // written.
    ASSERT_EQ(state.LeftAlone.size(), 2u);
    EXPECT_EQ(state.LeftAlone[1].Name, alias);
    EXPECT_EQ(state.LeftAlone[1].Message,
              "soubor stejného jména už tato obnova zapsala, nepřepisuje se");

    // A new extraction forgets earlier targets, so the same file may be written again.
    zip.OnStartUnZipInfo(zip, 1, 1, stop);
    EXPECT_TRUE(written(0, first));
}

// A link at a target is the link itself: one to a file the extraction wrote is not
// that file, and it is replaced by its entry, never followed.
TEST_F(ZipEventHandlersTest, ALinkAtATargetIsLookedAtItself) {
    FakeVolumeService volumes;
    ArchiveAttributeStore attributes(dir.file("state/archived.idx"));
    TZipWriter zip(ui, volumes, attributes);
    handlers.bind(zip);
    bool stop = false, skip = false;
    zip.OnStartUnZipInfo(zip, 2, 2, stop);
    std::string target = dir.file("out/a.txt");
    zip.OnStartUnZip(zip, 0, target, skip);
    zip.OnEndUnZip(zip, 0, dir.write("out/a.txt", "entry 0"));
    // A relative symlink b.txt that points at the a.txt just written.
    std::filesystem::create_symlink("a.txt", dir.file("out/b.txt"));
    target = dir.file("out/b.txt");
    zip.OnStartUnZip(zip, 1, target, skip);
    // Judged as the link and not as a.txt, the target is not skipped and nothing is left alone.
    EXPECT_FALSE(skip);
    EXPECT_TRUE(state.LeftAlone.empty());
}

} // namespace
