/*
 * Tests the settings page of the main window, driving it by object name through the fixture's
 * widget and action lookups and reading back the Nastaven.txt it writes. The fixture's ui records
 * password prompts, shown messages and folder-dialog starts, and answers them from queued values.
 * Each test opens the page from MenuNastaven1, then leaves it with OK, Escape or the cancel
 * button. It checks which page is current, whether the browse toolbar is disabled, and what was
 * saved.
 */
#include "app/gui/SettingsPage.h"
#include "MainWindowFixture.h"
#include "platform/AtomicFile.h"
#include "platform/TextFile.h"
#include "widgets/buttons/TKitSpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace kd;
using namespace kd::test;

namespace {

class SettingsPageTest : public MainWindowFixture {
protected:
    // Shorthand for a line edit found by object name.
    QLineEdit* edit(const char* name) { return widget<QLineEdit>(name); }
    // Sends the key press directly to the widget, so focus and window activation do not decide
    // where it lands.
    void press(QWidget* target, Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    // The open page is the object name of the stacked widget's current page.
    std::string currentPage() {
        return widget<QStackedWidget>("PageControl1")->currentWidget()->objectName().toStdString();
    }
    // The settings page counts as busy while the browse toolbar is disabled, so browsing cannot
    // run alongside it.
    bool busy() { return !widget<QToolBar>("ToolBarBrowse")->isEnabled(); }
};

} // namespace

TEST_F(SettingsPageTest, MenuAsksThePasswordAndOkWritesTheSettings) {
    // HESLO_ADMIN sets a password for the page. TIMER is in milliseconds: 90000 is one and a half
    // minutes, which EditInterval below shows as whole minutes, "1".
    dir.write("Nastaven.txt", "HESLO_ADMIN=spravce\r\nPREPISOVAT=1\r\nTIMER=90000\r\n");
    open();
    // Queues the answer to the password prompt that the menu action raises.
    ui.inputNext("spravce");
    action("MenuNastaven1")->trigger();
    ASSERT_EQ(currentPage(), "TabSheetNastaven");
    EXPECT_TRUE(busy());
    // The service menu is disabled together with the toolbar while the page is open.
    EXPECT_FALSE(widget<QMenu>("MenuServis")->menuAction()->isEnabled());
    EXPECT_EQ(edit("EditInterval")->text(), "1");
    EXPECT_TRUE(widget<QRadioButton>("RGTypSpusteni2")->isChecked());
    auto* overwrite = widget<QComboBox>("Overwrite");
    // PREPISOVAT=1 from the file selects the first overwrite choice.
    EXPECT_EQ(overwrite->currentText(), QString::fromUtf8("Vždy"));

    // Translated item texts keep the choices.
    auto* language = widget<QComboBox>("cb_Language");
    // Selections are made first and the item texts renamed afterwards. The saved values must then
    // come from the indexes, not from the visible texts.
    overwrite->setCurrentIndex(4); // "Dotaz"
    language->setCurrentIndex(2);
    const char* const english[] = {"Always", "Newer", "Older", "Never", "Ask"};
    for (int i = 0; i < 5; ++i)
        overwrite->setItemText(i, english[i]);
    for (int i = 0; i < 3; ++i)
        language->setItemText(i, QString("Language %1").arg(i));
    // Renaming items keeps the selected index.
    EXPECT_EQ(overwrite->currentIndex(), 4);

    // Twenty minutes is saved as TIMER = 20 × 60000 = 1200000 ms, which the test checks both in
    // the file and in Timer1's interval.
    edit("EditInterval")->setText("20");
    widget<QLineEdit>("edt_PackLevel")->setText("3");
    widget<QPushButton>("ButtonOk")->click();
    EXPECT_EQ(currentPage(), "TabSheetBrowse");
    EXPECT_FALSE(busy());
    const auto lines = readTextLines(dir.file("Nastaven.txt"));
    // Saving writes the full set of 15 lines, not only the keys read in, so the indexes below are
    // fixed positions in that layout.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[5], "TIMER=1200000");
    // Overwrite index 4 is written as PREPISOVAT=0, and language index 2 (despite its text
    // "Language 2") as SK.
    EXPECT_EQ(lines[7], "PREPISOVAT=0");
    EXPECT_EQ(lines[8], "LEVEL=3");
    EXPECT_EQ(lines[10], "HESLO_ADMIN=spravce");
    EXPECT_EQ(lines[13], "LANGUAGE=SK");
    EXPECT_EQ(widget<QTimer>("Timer1")->interval(), 1200000);

    // Answered once, the password is not asked again.
    action("MenuNastaven1")->trigger();
    EXPECT_EQ(currentPage(), "TabSheetNastaven");
    // The password answered once for this window is not prompted for again.
    EXPECT_EQ(ui.prompts.size(), 1u);
}

TEST_F(SettingsPageTest, EscapeCancelsAndWritesNothing) {
    open();
    action("MenuNastaven1")->trigger();
    ASSERT_EQ(currentPage(), "TabSheetNastaven");
    // Without HESLO_ADMIN in the file, the page opens with no prompt.
    EXPECT_TRUE(ui.prompts.empty()); // no settings password
    edit("EditInterval")->setText("30");
    window->activateWindow();
    edit("EditInterval")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit("EditInterval"));
    // The status bar shows the hint for the focused edit, which mentions minutes.
    EXPECT_TRUE(widget<QStatusBar>("StatusBar3")->currentMessage().contains("minutách"));
    press(edit("EditInterval"), Qt::Key_Return); // moves on, saves nothing
    EXPECT_NE(QApplication::focusWidget(), edit("EditInterval"));
    EXPECT_EQ(currentPage(), "TabSheetNastaven");
    press(edit("EditInterval"), Qt::Key_Escape);
    EXPECT_EQ(currentPage(), "TabSheetBrowse");
    EXPECT_FALSE(busy());
    // Nothing is written, so the settings file reads as empty.
    EXPECT_EQ(readWholeFile(dir.file("Nastaven.txt")), "");
    // The default interval, 600000 ms (10 minutes), is unchanged by the cancelled 30.
    EXPECT_EQ(window->settings().TimerInterval, 600000);
}

TEST_F(SettingsPageTest, BadValueKeepsThePageAndBrowseStartsInTheEditsDirectory) {
    open();
    action("MenuNastaven1")->trigger();
    edit("edt_TemAdresar")->setText("/var/tmp");
    // The folder dialog takes only an existing directory.
    ui.chooseNext(dir.path());
    widget<TKitSpeedButton>("edt_TemAdresarButton")->Click();
    // The dialog starts in the directory typed into the edit, not in the chosen one.
    EXPECT_EQ(ui.chooseStarts, (std::vector<std::string>{"/var/tmp"}));
    EXPECT_EQ(edit("edt_TemAdresar")->text(), QString::fromStdString(dir.path()));

    // An interval of 0 is rejected on OK: one message is shown, and the page stays open and busy
    // with nothing saved.
    edit("EditInterval")->setText("0");
    widget<QPushButton>("ButtonOk")->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(currentPage(), "TabSheetNastaven");
    EXPECT_TRUE(busy());
    EXPECT_EQ(readWholeFile(dir.file("Nastaven.txt")), "");

    widget<QPushButton>("ButtonZrusNast")->click();
    EXPECT_FALSE(busy());
    action("MenuNastaven1")->trigger();
    // After cancelling, reopening shows the values in effect: no temporary directory and the
    // default 10 minutes.
    EXPECT_EQ(edit("edt_TemAdresar")->text(), "");
    EXPECT_EQ(edit("EditInterval")->text(), "10");
}

// Each time the page opens it shows the settings in effect: what was typed and then
// cancelled is neither shown again nor saved by the next OK.
TEST_F(SettingsPageTest, CancelledEditsAreNeitherShownAgainNorSaved) {
    // No LANGUAGE key is given, so the CZ written later is the language in effect by default.
    dir.write("Nastaven.txt", "HESLO=stare\r\nLOG_ADRESAR=/var/log\r\nLEVEL=5\r\n");
    open();
    action("MenuNastaven1")->trigger();
    // Snapshot of the page's values right after opening, compared after the cancel and reopen
    // below.
    const SettingsPageValues inEffect = window->findChild<SettingsPage*>()->values();
    edit("edt_Heslo")->setText("nove");
    edit("edt_PasswordAdmin")->setText("spravce");
    edit("edt_TemAdresar")->setText("/var/tmp");
    edit("edt_LogZalohy")->setText("/tmp");
    edit("EditNastCilZal")->setText("/mnt");
    edit("edt_PackLevel")->setText("1");
    widget<QComboBox>("Overwrite")->setCurrentIndex(3);
    widget<QComboBox>("cb_Language")->setCurrentIndex(1);
    press(edit("edt_Heslo"), Qt::Key_Escape);
    ASSERT_EQ(currentPage(), "TabSheetBrowse");

    action("MenuNastaven1")->trigger();
    ASSERT_EQ(currentPage(), "TabSheetNastaven");
    EXPECT_TRUE(window->findChild<SettingsPage*>()->values() == inEffect);
    EXPECT_EQ(edit("edt_Heslo")->text(), "stare");
    widget<QPushButton>("ButtonOk")->click();
    const auto lines = readTextLines(dir.file("Nastaven.txt"));
    ASSERT_EQ(lines.size(), 15u);
    // The temporary directory typed and then cancelled is saved empty, while keys from the file
    // keep their values.
    EXPECT_EQ(lines[6], "TEMPADRESAR=");
    EXPECT_EQ(lines[8], "LEVEL=5");
    EXPECT_EQ(lines[9], "HESLO=stare");
    EXPECT_EQ(lines[10], "HESLO_ADMIN=");
    EXPECT_EQ(lines[11], "LOG_ADRESAR=/var/log");
    EXPECT_EQ(lines[13], "LANGUAGE=CZ");
    // The profile password in effect on the window is still the one from the file.
    EXPECT_EQ(window->settings().ProfilePassword, "stare");
}
