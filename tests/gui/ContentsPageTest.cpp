/*
 * Tests the main window's contents page on a profile whose archive holds a small source tree: what
 * the page lists, how it sorts, and how its extraction and restore end. Before each test the
 * fixture builds src/, zips it into target/Data1.zip and saves the profile. openContents then
 * focuses that profile's row and triggers the information action, after which list() and
 * shownNames() read the page's tree view. Extraction tests answer the modal dialog from a
 * zero-delay timer set before the button is clicked, then check the files on disk and the single
 * box recorded in ui.shown.
 */
#include "app/gui/ContentsPage.h"
#include "ChildProcess.h"
#include "MainWindowFixture.h"
#include "ProgramCopy.h"
#include "TestPaths.h"
#include "app/core/logs/RunLogs.h"
#include "app/gui/TExtractDlg.h"
#include "platform/AtomicFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <gmock/gmock.h>

using namespace kd;
using namespace kd::test;

namespace {

namespace fs = std::filesystem;

// A window whose profile "Data" has its source tree src/ zipped as target/Data1.zip.
class ContentsPageTest : public MainWindowFixture {
protected:
    ContentsPageTest() {
        dir.write("src/b.txt", "bee\n");
        dir.write("src/sub/a.txt", "ay\n");
        dir.write("src/c.log", "sea\n");
        // Zipped from inside src, so entries are stored relative to it (b.txt, sub/a.txt, c.log);
        // the archive is made one level up and only then moved into target.
        EXPECT_EQ(0, runCommand("cd '" + dir.file("src") +
                                "' && zip -qr ../Data1.zip . && "
                                "mkdir ../target && mv ../Data1.zip ../target/"));
        TObjektZal record;
        record.Name = "Data";
        record.SourceDir = dir.file("src") + "/";
        record.TargetDir = dir.file("target") + "/";
        record.VersionsKept = 2;
        SaveProfile(record, dir.path());
    }
    // focusRow(0) picks the fixture's only profile, so the triggered action shows the contents of
    // Data1.zip.
    void openContents() {
        open();
        window->listPage().focusRow(0);
        action("ActionInformaceOZalohovani")->trigger();
    }
    QTreeView& list() { return *window->contentsPage().ListBoxInfo(); }
    // Column 0 of each row converted to UTF-8; a directory row gives an empty string, as the
    // sorted list in the first test shows.
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (int row = 0; row < list().model()->rowCount(); ++row)
            names.push_back(list().model()->index(row, 0).data().toString().toStdString());
        return names;
    }
};

TEST_F(ContentsPageTest, ShowsTheNewestArchiveSortsItAndReturns) {
    openContents();
    EXPECT_EQ(widget<QStackedWidget>("PageControl1")->currentWidget(), &window->contentsPage());
    EXPECT_FALSE(widget<QToolBar>("ToolBarBrowse")->isEnabled());
    EXPECT_EQ(widget<QLabel>("LabelIndex")->text(), "1");
    EXPECT_EQ(list().header()->objectName(), "Header1");
    // The path column, index 7 ("Cesta" in the Czech captions), starts at 154 pixels.
    EXPECT_EQ(list().header()->sectionSize(7), 154);
    EXPECT_EQ(shownNames().size(), 4u); // three files and sub/

    action("MenuTrideniJmeno")->trigger();
    EXPECT_TRUE(action("MenuTrideniJmeno")->isChecked());
    EXPECT_FALSE(action("MenuTrideniBez")->isChecked());
    // Sorted by name, the empty name of the sub/ row comes first, and the file from sub/ is listed
    // by its file name alone.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"", "a.txt", "b.txt", "c.log"}));

    // Leaving the page brings back the profile page and re-enables the browse toolbar that was
    // disabled on entry.
    widget<QPushButton>("ButtonOkInfo")->click();
    EXPECT_TRUE(window->profilePageActive());
    EXPECT_TRUE(widget<QToolBar>("ToolBarBrowse")->isEnabled());
}

TEST_F(ContentsPageTest, TheCzechPageHasCzechCaptionsAndTheProgramsDates) {
    openContents();
    QStringList captions;
    for (int column = 0; column < list().model()->columnCount(); ++column)
        captions << list().model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions.join('|'),
              QString::fromUtf8("Soubor|Datum|Čas|Velikost|Komprim.|Poměr|Metoda|Cesta|Disk č."));
    EXPECT_EQ(widget<QPushButton>("ButtonExtract")->text(), "Rozbalit");
    EXPECT_EQ(window->extractDialog().windowTitle(), "Rozbalit soubory");
    // Day.month.year and a 24-hour time, as the archive's own date above the list.
    const QString date = list().model()->index(0, 1).data().toString();
    const QString time = list().model()->index(0, 2).data().toString();
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$").match(date).hasMatch())
        << date.toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d{2}$").match(time).hasMatch())
        << time.toStdString();
}

TEST_F(ContentsPageTest, ExtractsTheSelectedRowsWithTheDialogsOptions) {
    openContents();
    action("MenuTrideniJmeno")->trigger();
    // After sorting, row 1 is sub/a.txt; with a selection present the dialog is expected to offer
    // extracting the selected files.
    list().selectionModel()->select(list().model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    TExtractDlg& dialog = window->extractDialog();
    bool selectedOffered = false;
    bool directoriesOffered = false;
    // With zero delay the callback runs on the next pass of the event loop, which comes inside the
    // dialog opened by the click below, so it reads the dialog's defaults and accepts before
    // click() returns.
    QTimer::singleShot(0, &dialog, [&] {
        selectedOffered = dialog.findChild<QRadioButton*>("SelectedFiles")->isChecked();
        directoriesOffered = dialog.findChild<QCheckBox*>("RecreateDir")->isChecked();
        dialog.findChild<QLineEdit*>("DestDir")->setText(QString::fromStdString(dir.file("out")));
        // Index 0 of the overwrite list is the choice that the zip engine later reports as Always.
        dialog.findChild<QComboBox*>("Overwrite")->setCurrentIndex(0);
        dialog.accept();
    });
    widget<QPushButton>("ButtonExtract")->click();
    EXPECT_TRUE(selectedOffered);
    EXPECT_TRUE(directoriesOffered); // a tree comes back as a tree unless asked otherwise
    EXPECT_TRUE(fs::exists(dir.file("out/sub/a.txt")));
    // b.txt was not selected, so it must stay out of the destination.
    EXPECT_FALSE(fs::exists(dir.file("out/b.txt")));
    EXPECT_EQ(window->zipEngine().OverwriteMode(), TUZOverwriteMode::Always);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Obnova je dokončena.\nObnoveno souborů: 1\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 0");
}

// Two files of one name in two folders, extracted without their folders: the second
// never replaces the first, and the box and the log say so.
TEST_F(ContentsPageTest, FlatExtractionNeverLetsOneFileReplaceAnother) {
    dir.write("src/sub/b.txt", "another bee\n");
    // The archive is rebuilt with b.txt listed before sub, so the top-level b.txt is extracted
    // first and the one from sub/ is the one refused.
    ASSERT_EQ(0, runCommand("cd '" + dir.file("src") + "' && rm ../target/Data1.zip && " +
                            "zip -qr ../target/Data1.zip b.txt sub"));
    openContents();
    TExtractDlg& dialog = window->extractDialog();
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QLineEdit*>("DestDir")->setText(QString::fromStdString(dir.file("flat")));
        dialog.findChild<QComboBox*>("Overwrite")->setCurrentText(QString::fromUtf8("Vždy"));
        // Without folders, both b.txt files map to flat/b.txt; overwriting is set to always, so
        // only the rule against replacing a file this extraction already wrote keeps the first
        // one.
        dialog.findChild<QCheckBox*>("RecreateDir")->setChecked(false);
        dialog.accept();
    });
    widget<QPushButton>("ButtonExtract")->click();
    EXPECT_EQ(readWholeFile(dir.file("flat/b.txt")), "bee\n"); // the first one stays
    EXPECT_EQ(readWholeFile(dir.file("flat/a.txt")), "ay\n");
    ASSERT_EQ(ui.shown.size(), 1u);
    const std::string why = "soubor stejného jména už tato obnova zapsala, nepřepisuje se";
    EXPECT_THAT(ui.shown[0].text, ::testing::HasSubstr("Nepodařilo se obnovit: 1\n"
                                                       "Ponecháno stávajících souborů: 0\n" +
                                                       dir.file("flat/b.txt") + ": " + why));
    // In the log, the path is padded to 40 characters before the reason.
    EXPECT_THAT(readWholeFile(dir.file("Data.log")),
                ::testing::HasSubstr(run_log::padRight(dir.file("flat/b.txt"), 40) +
                                     "       nelze obnovit: " + why));
}

TEST_F(ContentsPageTest, ExtractionKeepingFilesSaysSo) {
    openContents();
    TExtractDlg& dialog = window->extractDialog();
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QLineEdit*>("DestDir")->setText(QString::fromStdString(dir.file("src")));
        // Extracting over the unchanged source with "Nikdy" (never) keeps all three existing files
        // and restores none.
        dialog.findChild<QComboBox*>("Overwrite")->setCurrentText("Nikdy");
        dialog.findChild<QCheckBox*>("RecreateDir")->setChecked(true);
        dialog.accept();
    });
    widget<QPushButton>("ButtonExtract")->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Obnova je dokončena.\nObnoveno souborů: 0\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 3");
}

TEST_F(ContentsPageTest, RestoreActionEndsWithItsClosingBox) {
    countRuns = false;
    open();
    fs::remove(dir.file("src/b.txt"));
    window->listPage().focusRow(0);
    // The restore action asks first; the queued Yes answers that question, which becomes the first
    // recorded box.
    ui.answerNext(MsgAnswer::Yes);
    action("ActionObnovitData")->trigger();
    EXPECT_TRUE(fs::exists(dir.file("src/b.txt")));
    ASSERT_EQ(ui.shown.size(), 2u); // the question, then how the restore ended
    // The two files still as they were backed up are kept.
    EXPECT_EQ(ui.shown[1].text, "Obnova je dokončena.\nObnoveno souborů: 1\n"
                                "Nepodařilo se obnovit: 0\nPonecháno stávajících souborů: 2");
    EXPECT_TRUE(widget<QToolBar>("ToolBarBrowse")->isEnabled());
}

// The lowercase switch argument "data" still selects the profile named Data, and the program
// restores and ends on its own.
TEST_F(ContentsPageTest, RestoreSwitchRestoresAndTheProgramEnds) {
    fs::remove(dir.file("src/b.txt"));
    dir.write("src/sub/a.txt", "changed\n");
    // Older than the backup's copy, which therefore replaces it.
    ASSERT_EQ(0, runCommand("touch -d '-3 hours' '" + dir.file("src/sub/a.txt") + "'"));
    const ProgramCopy program(dir.path());
    ChildProcess process(program.path(), {program.path(), "o", "data"},
                         {"XDG_CONFIG_HOME=" + config.path(), "QT_QPA_PLATFORM=offscreen"});
    // A hang past the default limit gives nullopt, which fails this comparison instead of blocking
    // the test.
    EXPECT_EQ(process.waitForExit(), 0);
    EXPECT_TRUE(fs::exists(dir.file("src/b.txt")));
    std::string restored;
    // The changed copy was made older than the archive's, so the restore must have put back the
    // archived "ay".
    runCommand("cat '" + dir.file("src/sub/a.txt") + "'", &restored);
    EXPECT_EQ(restored, "ay\n");
    EXPECT_TRUE(fs::exists(dir.file("Data.log")));
}

} // namespace
