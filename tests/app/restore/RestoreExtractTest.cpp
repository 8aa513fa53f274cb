/*
 * Drives extraction from the contents page. Each test opens the profile's newest archive, starts
 * from the options the reader gives, points them into out/, and then checks the files that came
 * out, the closing box, the status bar and the log. The constructor keeps a fixed order: backup,
 * profile, window, then OpenProfileArchive, and only after that are the options taken from the
 * engine. extractedFiles lists what landed as sorted paths relative to out/. rowOf turns a stored
 * name into the row index that ExtractFromContents takes for a selection. A parameterized suite at
 * the end runs each overwrite item against one file older and one newer than its entry.
 */
#include "app/core/logs/RunLogs.h"
#include "app/core/settings/OverwriteChoice.h"
#include "app/support/RestoreFixture.h"
#include "platform/TextFile.h"

#include <gmock/gmock.h>

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Extraction from the contents page with the dialog's options, into out/.
class RestoreExtractTest : public RestoreFixture {
protected:
    RestoreExtractTest() {
        backUp();
        addProfile();
        create();
        EXPECT_TRUE(restore.OpenProfileArchive(0));
        // false gives the All choice. The destination is then moved from the reader's default
        // (src, as DialogStartsFromTheReadersSettings shows) to out/, so extraction never writes
        // over the source tree.
        options = extractOptionsFromReader(engine, false);
        options.destDir = dir.file("out");
        // Keeps stored paths such as docs/deep/ under out/.
        // AllEntriesWithOrWithoutTheirDirectories clears it to flatten them.
        options.recreateDirs = true;
    }
    int rowOf(const std::string& storedName) {
        // Linear search over the engine's entries by full stored name. It returns -1 when no entry
        // carries that name.
        for (int i = 0; i < engine.GetEntryCount(); ++i)
            if (engine.Entry(i).FullName() == storedName)
                return i;
        return -1;
    }
    std::vector<std::string> extractedFiles() {
        std::vector<std::string> files;
        // Only regular files are listed, so recreated directories never appear, just as they are
        // not counted in ExtractFromContents' result.
        for (const auto& e : fs::recursive_directory_iterator(dir.file("out")))
            if (e.is_regular_file())
                files.push_back(fs::relative(e.path(), dir.file("out")).string());
        // Sorted so that comparisons do not depend on the order in which the filesystem walk
        // yields entries.
        std::sort(files.begin(), files.end());
        return files;
    }

    ExtractOptions options;
};

TEST_F(RestoreExtractTest, DialogStartsFromTheReadersSettings) {
    // Settings put on the engine must come back in the options built from it.
    engine.SetOverwriteMode(TUZOverwriteMode::ifOlder);
    engine.SetPassword("pw");
    const ExtractOptions shown = extractOptionsFromReader(engine, true);
    EXPECT_EQ(shown.choice, ExtractChoice::Selected);
    EXPECT_EQ(shown.destDir, dir.file("src"));
    // overwritePosition is an index into kOverwriteChoiceItems: ifOlder maps to the item "Starší".
    EXPECT_EQ(kOverwriteChoiceItems[static_cast<std::size_t>(shown.overwritePosition)], "Starší");
    EXPECT_EQ(shown.password, "pw");
    EXPECT_TRUE(shown.retainAttributes);
    // The bool chooses the starting choice: true gives Selected, false gives All.
    EXPECT_EQ(extractOptionsFromReader(engine, false).choice, ExtractChoice::All);
}

TEST_F(RestoreExtractTest, AllEntriesWithOrWithoutTheirDirectories) {
    // Four regular files. docs and docs/deep are created, but they are not in the count.
    EXPECT_EQ(restore.ExtractFromContents(options, {}), 4); // files, not directories
    EXPECT_EQ(extractedFiles(), (std::vector<std::string>{"docs/deep/table.csv", "docs/letter.txt",
                                                          "photo.jpg", "readme.txt"}));
    fs::remove_all(dir.file("out"));
    // Without recreateDirs every file lands directly in out/, so table.csv and letter.txt lose
    // their folders and the sorted list reorders.
    options.recreateDirs = false;
    restore.ExtractFromContents(options, {});
    EXPECT_EQ(extractedFiles(),
              (std::vector<std::string>{"letter.txt", "photo.jpg", "readme.txt", "table.csv"}));
}

TEST_F(RestoreExtractTest, SelectedRowsOnly) {
    options.choice = ExtractChoice::Selected;
    // Rows are looked up by stored name, so the selection does not rely on the order of the
    // archive's entries.
    EXPECT_EQ(
        restore.ExtractFromContents(options, {rowOf("docs/deep/table.csv"), rowOf("photo.jpg")}),
        2);
    EXPECT_EQ(extractedFiles(), (std::vector<std::string>{"docs/deep/table.csv", "photo.jpg"}));
    // The extraction ends with its closing box, also when all went well.
    ASSERT_EQ(ui.shown.size(), 1u);
    // Even a fully successful extraction shows the summary, with zero failed and zero kept. The
    // empty caption and the Information icon set it apart from the warning box in
    // NothingChosenIsReported.
    EXPECT_EQ(ui.shown[0].text, "Obnova je dokončena.\nObnoveno souborů: 2\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 0");
    EXPECT_EQ(ui.shown[0].caption, "");
    EXPECT_EQ(ui.shown[0].icon, MsgIcon::Information);
}

TEST_F(RestoreExtractTest, MaskChoosesEntriesAndRelativeDirectoryIsLeftOut) {
    options.choice = ExtractChoice::Mask;
    options.mask = "*.txt";
    // docs is cut from stored paths, so docs/letter.txt lands as letter.txt. *.txt picks
    // letter.txt and readme.txt and leaves out table.csv and photo.jpg.
    options.relDir = "docs";
    EXPECT_EQ(restore.ExtractFromContents(options, {}), 2);
    EXPECT_EQ(extractedFiles(), (std::vector<std::string>{"letter.txt", "readme.txt"}));
}

// Each extraction shows its own progress from the start, and none is left in the
// status bar when it ends.
TEST_F(RestoreExtractTest, EachExtractionShowsItsProgressAndClearsIt) {
    // Two rounds show that the second extraction starts its progress afresh instead of carrying on
    // from the first one's final text.
    for (int extraction = 0; extraction < 2; ++extraction) {
        fs::remove_all(dir.file("out"));
        // status records each text the status bar gets. Clearing it makes front() the first text
        // of this round.
        view.status.clear();
        restore.ExtractFromContents(options, {});
        ASSERT_GE(view.status.size(), 2u) << extraction;
        // rfind at position 0 is a prefix test: the first text must begin with the progress label.
        EXPECT_EQ(view.status.front().rfind("Dokončeno :", 0), 0u) << view.status.front();
        EXPECT_EQ(view.status.back(), "");
    }
}

// What the contents page extracts is in the profile's log as a restore is: the
// header, a line for each file, new or replaced (a file the overwrite rule keeps has
// none), and the counts.
TEST_F(RestoreExtractTest, ExtractionIsLoggedAsARestore) {
    // An existing file in out/ gives readme.txt something to replace or keep.
    dir.write("out/readme.txt", "mine\n");
    options.choice = ExtractChoice::Mask;
    options.mask = "*.txt";
    // Picks the overwrite item by its label, deletes the log so that each call reads only its own
    // run, extracts, and returns the log's lines without their line ends. If no label matches,
    // overwritePosition stays as it was.
    const auto extract = [&](std::string_view overwrite) {
        for (std::size_t i = 0; i < kOverwriteChoiceItems.size(); ++i)
            if (kOverwriteChoiceItems[i] == overwrite)
                options.overwritePosition = static_cast<int>(i);
        fs::remove(dir.file("Data.log"));
        restore.ExtractFromContents(options, {});
        return readTextLines(dir.file("Data.log"));
    };
    const std::string readme = run_log::padRight(dir.file("out/readme.txt"), 40);
    const std::string letter = run_log::padRight(dir.file("out/docs/letter.txt"), 40);

    // Six lines: separator, header, two for readme.txt (its former time, then the replacement),
    // one for letter.txt as new, and the count. table.csv is not *.txt.
    std::vector<std::string> log = extract("Vždy");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], std::string(36, '-'));
    EXPECT_EQ(log[1], "Obnova souborů :7.3.2024 v 10:00:00");
    // Only a prefix is compared, because the line ends with the replaced file's own time.
    EXPECT_EQ(log[2].rfind(readme + "        soubor přepsán, pův.datum a čas : ", 0), 0u);
    EXPECT_EQ(log[3], readme + "       přepisován zálohou");
    EXPECT_EQ(log[4], letter + "       obnoven ze zálohy");
    EXPECT_EQ(log[5], "Obnoveno souborů: 2");

    // letter.txt is now in out/ from the first call as well, so Nikdy keeps both files and logs
    // only the separator, the header and a zero count.
    log = extract("Nikdy");
    EXPECT_EQ(log,
              (std::vector<std::string>{std::string(36, '-'), "Obnova souborů :7.3.2024 v 10:00:00",
                                        "Obnoveno souborů: 0"}));
}

TEST_F(RestoreExtractTest, NothingChosenIsReported) {
    options.choice = ExtractChoice::Mask;
    options.mask = "*.doc";
    // *.doc matches no entry, so nothing is extracted and the box becomes a warning.
    EXPECT_EQ(restore.ExtractFromContents(options, {}), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, ::testing::StartsWith("Ze zálohy nebyl obnoven žádný soubor.\n"));
    EXPECT_EQ(ui.shown[0].caption, "Upozornění");
}

// The user asked for it by a click: the box says what came out also without questions,
// and an error that ended the extraction is told in it, with what came out before.
TEST_F(RestoreExtractTest, AnExtractionAlwaysEndsWithTheBoxThatSaysWhatCameOut) {
    // NoQuestions does not silence this box, unlike RestoreBackup in
    // NoQuestionsLeavesTheReportToTheLog.
    state.settings.NoQuestions = true;
    EXPECT_EQ(restore.ExtractFromContents(options, {}), 4);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text,
                ::testing::StartsWith("Obnova je dokončena.\nObnoveno souborů: 4\n"));

    dir.write("plain", "");
    // plain is a regular file, so no directory can be made beneath it. The extraction must then
    // end with its error in the box rather than as an exception.
    options.destDir = dir.file("plain/out");
    int files = -1;
    EXPECT_NO_THROW(files = restore.ExtractFromContents(options, {}));
    EXPECT_EQ(files, 0);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].caption, "Upozornění");
    EXPECT_THAT(ui.shown[1].text, ::testing::StartsWith("Ze zálohy nebyl obnoven žádný soubor.\n"));
    EXPECT_THAT(ui.shown[1].text, ::testing::HasSubstr("\nObnova nebyla dokončena: "));
    EXPECT_THAT(ui.shown[1].text, ::testing::HasSubstr(": není to adresář"));
    // completed marks the run as cut off, apart from the zero count.
    EXPECT_FALSE(restore.LastOutcome().completed);
}

// A wrong password leaves every file out: the box names each with the reason.
TEST_F(RestoreFixture, AWrongPasswordOnTheContentsPageEndsInTheBox) {
    backUp("-P heslo");
    addProfile();
    create();
    state.settings.NoQuestions = true;
    ASSERT_TRUE(restore.OpenProfileArchive(0));
    ExtractOptions options = extractOptionsFromReader(engine, false);
    options.destDir = dir.file("out");
    // The password in the options, not the profile's, is tried against every entry. All four files
    // fail and none are written.
    options.password = "spatne";
    EXPECT_EQ(restore.ExtractFromContents(options, {}), 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, ::testing::StartsWith("Ze zálohy nebyl obnoven žádný soubor.\n"
                                                        "Obnoveno souborů: 0\n"
                                                        "Nepodařilo se obnovit: 4\n"));
    EXPECT_THAT(ui.shown[0].text, ::testing::HasSubstr("readme.txt: Chybné heslo"));
}

// Each overwrite item against a file older and one newer than the archive's entry
// (the entries are two hours old).
struct OverwriteCase {
    // Printed by PrintTo and used as each instance's name.
    const char* name;
    // Label looked up in kOverwriteChoiceItems.
    std::string_view item;
    // Expected result for readme.txt, older than its entry, and photo.jpg, newer.
    bool replacesOlder, replacesNewer;
    // Answer queued for the Dotaz item's questions. Empty for items that ask nothing.
    std::optional<MsgAnswer> prompt;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const OverwriteCase& c, std::ostream* os) {
    *os << c.name;
}

class RestoreOverwriteTest : public RestoreExtractTest,
                             public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(RestoreOverwriteTest, ExistingFilesFollowTheChoice) {
    const OverwriteCase& c = GetParam();
    // Writes "mine" into out/ and dates it back. readme.txt at 30 hours is older than the
    // two-hour-old entries, and photo.jpg at one minute is newer.
    const auto setAge = [this](const std::string& name, auto age) {
        fs::last_write_time(dir.write("out/" + name, "mine\n"),
                            fs::file_time_type::clock::now() - age);
    };
    setAge("readme.txt", std::chrono::hours(30));
    setAge("photo.jpg", std::chrono::minutes(1));
    for (std::size_t i = 0; i < kOverwriteChoiceItems.size(); ++i)
        if (kOverwriteChoiceItems[i] == c.item)
            options.overwritePosition = static_cast<int>(i);
    // Two answers, one for each existing file that the prompt item asks about.
    if (c.prompt) {
        ui.answerNext(*c.prompt);
        ui.answerNext(*c.prompt);
    }
    options.choice = ExtractChoice::Selected;
    restore.ExtractFromContents(options, {rowOf("readme.txt"), rowOf("photo.jpg")});
    // A file counts as replaced exactly when its content is no longer "mine".
    EXPECT_EQ(read("out/readme.txt") != "mine\n", c.replacesOlder);
    EXPECT_EQ(read("out/photo.jpg") != "mine\n", c.replacesNewer);
    // The closing box counts the files kept apart from those that failed.
    const int replaced = int{c.replacesOlder} + int{c.replacesNewer};
    EXPECT_EQ(restore.LastOutcome().kept, 2 - replaced);
    EXPECT_EQ(restore.LastOutcome().failed, 0);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_THAT(ui.shown.back().text,
                ::testing::HasSubstr("Obnoveno souborů: " + std::to_string(replaced) +
                                     "\nNepodařilo se obnovit: 0\nPonecháno stávajících souborů: " +
                                     std::to_string(2 - replaced)));
}

// The last argument names each instance by its case, as in
// EveryItem/RestoreOverwriteTest.ExistingFilesFollowTheChoice/IfOlder.
INSTANTIATE_TEST_SUITE_P(
    EveryItem, RestoreOverwriteTest,
    ::testing::Values(OverwriteCase{"Always", "Vždy", true, true, {}},
                      OverwriteCase{"IfNewer", "Mladší", true, false, {}},
                      OverwriteCase{"IfOlder", "Starší", false, true, {}},
                      OverwriteCase{"Never", "Nikdy", false, false, {}},
                      OverwriteCase{"PromptYes", "Dotaz", true, true, MsgAnswer::Yes},
                      OverwriteCase{"PromptNo", "Dotaz", false, false, MsgAnswer::No}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace kd::test
