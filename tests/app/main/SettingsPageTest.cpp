/*
 * Settings-page tests. They cover the mapping between overwrite list positions and engine modes,
 * the checks settingsFromPage makes on each page value, and the flow of SettingsPageSession. The
 * page is entered through MenuNastaven1Click and TabSheetNastavenEnter, which marks the window
 * busy. ButtonOkClick that saves or fails to write, and ButtonZrusNastClick, make the window ready
 * and show the page again; a refused value keeps it busy. A save writes Nastaven.txt, replaces
 * state.settings, and reaches the timer interval, the language and the zip engine of the runner.
 */
#include "app/core/main/AppRuns.h"
#include "app/core/main/SettingsPageSession.h"
#include "app/core/settings/OverwriteChoice.h"
#include "app/core/settings/SettingsFile.h"
#include "app/support/MainFixture.h"
#include "platform/ArchiveAttributeFake.h"
#include "platform/AtomicFile.h"
#include "platform/FakeVolumeService.h"
#include "platform/TextFile.h"

#include <filesystem>

using namespace kd;
using namespace kd::test;

namespace {

using Lines = std::vector<std::string>;
using Field = EBadSettingsValue::Field;
using Outcome = SettingsPageSession::OkOutcome;

class SettingsPageTest : public MainStateFixture {
protected:
    // Each test starts after create and a first activation, with the view log cleared, so it sees
    // only its own calls.
    SettingsPageTest() {
        create();
        state.FormActivate();
        view.calls.clear();
    }
    // What the page shows after start-up and entering it.
    SettingsPageValues enter() {
        // The default settings have no admin password, so the menu opens without a prompt.
        EXPECT_TRUE(session.MenuNastaven1Click());
        return session.TabSheetNastavenEnter();
    }
    Lines fileLines() { return readTextLines(dir.file("Nastaven.txt")); }

    // Initialized before the constructor body runs, so it is built over state before create and
    // FormActivate.
    SettingsPageSession session{state};
};

// Runs settingsFromPage on empty base settings in the Czech language. It returns the field named
// by EBadSettingsValue, or nullopt when every value is accepted.
std::optional<Field> badField(const SettingsPageValues& page) {
    try {
        settingsFromPage({}, page, "CZ");
    } catch (const EBadSettingsValue& e) {
        return e.field();
    }
    return std::nullopt;
}

} // namespace

TEST(OverwriteChoiceTest, ItemsMapToTheEngineModesAndBack) {
    // "Vždy", "Mladší", "Starší", "Nikdy", "Dotaz"
    const std::vector<int> ordinals = {1, 3, 4, 2, 0};
    for (int position = 0; position < 5; ++position) {
        const auto mode = overwriteModeOfChoice(position);
        ASSERT_TRUE(mode);
        EXPECT_EQ(static_cast<int>(*mode), ordinals[static_cast<std::size_t>(position)]);
        // Going back from the mode gives the same position, so the two maps are inverse on
        // positions 0 to 4.
        EXPECT_EQ(overwriteChoiceOfMode(static_cast<int>(*mode)), position);
    }
    EXPECT_EQ(overwriteModeOfChoice(1), TUZOverwriteMode::ifNewer);
    // Positions outside 0 to 4 give no mode.
    for (int outside : {-1, 5})
        EXPECT_FALSE(overwriteModeOfChoice(outside));
    // Mode values with no position give -1.
    for (int outside : {-1, 5, 99})
        EXPECT_EQ(overwriteChoiceOfMode(outside), -1);
}

TEST(SettingsPageValuesTest, EveryValueIsCheckedBeforeAnythingIsTaken) {
    SettingsPageValues page;
    // Refused: an empty value, zero, a negative, above the 35791 limit, beyond integer range, a
    // fraction, text, a value with units and a lone sign.
    for (const char* bad : {"", "0", "-5", "35792", "99999999999", "1.5", "abc", "10 min", "+"}) {
        page.interval = bad;
        EXPECT_EQ(badField(page), Field::Interval) << bad;
    }
    // Spaces around the number and leading zeros are accepted.
    for (const char* good : {"1", " 10 ", "035791"}) {
        page.interval = good;
        EXPECT_EQ(badField(page), std::nullopt) << good;
    }
    page.interval = "35791";
    // 35791 minutes × 60000 = 2147460000 ms, just under the 32-bit limit of 2147483647; 35792
    // would give 2147520000, which is why it is refused.
    EXPECT_EQ(settingsFromPage({}, page, "CZ").TimerInterval, 2147460000);

    // The pack level must lie in 0 to 9.
    page.packLevel = 10;
    EXPECT_EQ(badField(page), Field::PackLevel);
    page.packLevel = -1;
    EXPECT_EQ(badField(page), Field::PackLevel);
    page.packLevel = 0;
    // A line break inside a text would start a new line in the settings file, so the value is
    // refused as Field::Text.
    page.adminPassword = "a\nHESLO=";
    EXPECT_EQ(badField(page), Field::Text);

    page.interval = "x";
    try {
        // The message language follows the language code passed in.
        settingsFromPage({}, page, "EN");
        FAIL();
    } catch (const EBadSettingsValue& e) {
        EXPECT_STREQ(e.what(),
                     "The backup interval must be a whole number of minutes from 1 to 35791.");
    }
}

TEST_F(SettingsPageTest, EnteringShowsTheSettingsInEffect) {
    // The interval shows in whole minutes, rounded down: 90000 ms is 1.5 minutes, which shows as
    // "1".
    state.settings.TimerInterval = 90000; // one and a half minutes
    state.settings.AutoStartMode = 7;
    state.settings.InitDestDir = "/mnt/cil";
    const SettingsPageValues shown = enter();
    EXPECT_EQ(shown.interval, "1");
    EXPECT_EQ(shown.startMode, 2);
    EXPECT_EQ(shown.initDestDir, "/mnt/cil");
    // The default engine mode ifNewer shows as "Mladší".
    EXPECT_EQ(shown.overwritePosition, 1);
    EXPECT_EQ(shown, settingsPageValues(state.settings));
}

TEST_F(SettingsPageTest, OkWritesTheFifteenLinesAndPutsThemIntoEffect) {
    SettingsPageValues page = enter();
    // Entering the page only marks the window busy.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy"}));
    page.startMode = 0;
    page.noQuestions = true;
    page.interval = "15";
    page.initDestDir = "/mnt/zalohy";
    page.tempDir = "/var/tmp";
    page.overwritePosition = 2; // "Starší"
    page.packLevel = 9;
    page.profilePassword = " tajne ";
    page.adminPassword = "admin";
    page.languagePosition = 1;
    page.keepTime = true;
    EXPECT_EQ(session.ButtonOkClick(page).outcome, Outcome::Saved);

    // The file holds fifteen lines in a fixed order. From this page, 15 minutes becomes
    // TIMER=900000 (15 × 60000), " tajne " is written trimmed, and position 2 is written as
    // PREPISOVAT=4, the ifOlder value in the table above. Language position 1 becomes EN,
    // noQuestions becomes BEZDOT and start mode 0 becomes AUTKONEC.
    EXPECT_EQ(fileLines(), (Lines{"AUTSPUST=AUTKONEC", "ZALOHA=BEZDOT", "INFO_ZIP=ANO",
                                  "INIT_DEST_DIR=/mnt/zalohy", "INIT_ROOT_DIR=", "TIMER=900000",
                                  "TEMPADRESAR=/var/tmp", "PREPISOVAT=4", "LEVEL=9", "HESLO=tajne",
                                  "HESLO_ADMIN=admin", "LOG_ADRESAR=", "FULLPATH=NE", "LANGUAGE=EN",
                                  "DODRZ_CAS=ANO"}));
    EXPECT_EQ(state.settings.AutoStartMode, 0);
    EXPECT_EQ(state.settings.OverwriteMode, static_cast<int>(TUZOverwriteMode::ifOlder));
    EXPECT_EQ(view.interval, std::chrono::minutes(15));
    // A successful OK makes the window ready and shows the page again.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy", "ready", "page"}));
    // The guard keeps the password as typed until the next start.
    EXPECT_EQ(state.settings.ProfilePassword, " tajne ");
    // Forms and message boxes follow the new language at once.
    EXPECT_EQ(LanguageCode, "EN");
    // A resource string looked up after the save already comes out in English.
    EXPECT_EQ(ResourceStrings.GetText(10009), "Warning");

    // Read back, the page shows the same choices.
    const ProgramSettings reread = SettingsFile::read(dir.file("Nastaven.txt"), ui);
    EXPECT_EQ(settingsPageValues(reread).overwritePosition, 2);
    EXPECT_EQ(settingsPageValues(reread).languagePosition, 1);
}

TEST_F(SettingsPageTest, BadIntervalLeavesTheFileAndTheStateAlone) {
    dir.write("Nastaven.txt", "AUTSPUST=AUTSKRYT\r\nPLAC_REKLAMA=x\r\n");
    const ProgramSettings before = state.settings;
    SettingsPageValues page = enter();
    page.interval = "40000";
    // Toggling noQuestions means any partial save would show up in the file or the state.
    page.noQuestions = !page.noQuestions;
    const auto result = session.ButtonOkClick(page);
    EXPECT_EQ(result.outcome, Outcome::BadValue);
    EXPECT_EQ(result.field, Field::Interval);
    // The file is unchanged byte for byte, including its unknown key.
    EXPECT_EQ(readWholeFile(dir.file("Nastaven.txt")), "AUTSPUST=AUTSKRYT\r\nPLAC_REKLAMA=x\r\n");
    EXPECT_EQ(state.settings, before);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Interval zálohování musí být celý počet minut od 1 do 35791.");
    // The page stays open, so the window stays busy until OK or Cancel.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy"}));
    session.ButtonZrusNastClick();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy", "ready", "page"}));
    EXPECT_EQ(state.settings, before);
}

TEST_F(SettingsPageTest, WriteErrorIsReportedAndTheWindowIsReadyAgain) {
    // Replacing the settings file with a directory makes the write fail.
    std::filesystem::remove(dir.file("Nastaven.txt"));
    std::filesystem::create_directory(dir.file("Nastaven.txt"));
    const ProgramSettings before = state.settings;
    SettingsPageValues page = enter();
    page.interval = "5";
    EXPECT_EQ(session.ButtonOkClick(page).outcome, Outcome::WriteFailed);
    EXPECT_EQ(state.settings, before);
    // Even when the write fails, the window is made ready and the page shown again.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"busy", "ready", "page"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Chyba");
    // The error message names the settings file.
    EXPECT_NE(ui.shown[0].text.find("Nastaven.txt"), std::string::npos) << ui.shown[0].text;
}

TEST_F(SettingsPageTest, SettingsPasswordIsAskedUntilAnsweredOnce) {
    state.AdminPasswordEntered = false;
    state.settings.AdminPassword = "Spravce";
    // A wrong-case answer is refused.
    ui.inputNext("spravce");
    EXPECT_FALSE(session.MenuNastaven1Click());
    ui.inputNext(std::nullopt);
    EXPECT_FALSE(session.MenuNastaven1Click());
    // A cancelled prompt shows the refusal too, which makes two messages.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text, "Nesprávné heslo, nelze editovat nastavení");
    // No view call was made, so the page was never entered.
    EXPECT_TRUE(view.calls.empty());

    ui.inputNext("Spravce");
    EXPECT_TRUE(session.MenuNastaven1Click());
    session.ButtonZrusNastClick();
    EXPECT_TRUE(session.MenuNastaven1Click());
    // After one right answer, later entries ask nothing: three prompts in all.
    EXPECT_EQ(ui.prompts.size(), 3u);
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST_F(SettingsPageTest, SavedEngineSettingsReachTheRunsWriterAtOnce) {
    FakeVolumeService volumes;
    AutomountNetworkTarget network;
    ArchiveAttributeFake attributes;
    // The real runner over fake platform services, so the test can check the zip engine it holds.
    AppRuns appRuns{state, RunPlatform{volumes, network, attributes}};
    state.setRuns(appRuns);
    SettingsPageValues page = enter();
    page.interval = "10";
    page.packLevel = 2;
    page.overwritePosition = 3; // "Nikdy"
    page.tempDir = dir.file("tmp");
    EXPECT_EQ(session.ButtonOkClick(page).outcome, Outcome::Saved);
    // After OK, the pack level, the overwrite mode and the temporary path are already set on the
    // engine, with no restart.
    EXPECT_EQ(appRuns.ZipEngine().PackLevel(), 2);
    EXPECT_EQ(appRuns.ZipEngine().OverwriteMode(), TUZOverwriteMode::Never);
    EXPECT_EQ(appRuns.ZipEngine().TempPath(), dir.file("tmp"));

    // A value refused leaves the writer as it was.
    page.packLevel = 5;
    page.interval = "x";
    EXPECT_EQ(session.ButtonOkClick(page).outcome, Outcome::BadValue);
    // A refused OK leaves the engine's pack level at the last saved value.
    EXPECT_EQ(appRuns.ZipEngine().PackLevel(), 2);
}
