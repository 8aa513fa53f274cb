/*
 * Tests drive MainState through the fixture. Each one writes profile and settings files into a
 * temporary directory, calls create with command-line arguments and then FormActivate. It then
 * checks the listed names, the messages the fake UI recorded, the calls the fake view logged by
 * name, and the runs the fake runner recorded. The switches covered are "a" (back up by name), "o"
 * (restore by name), "s" (first check time in minutes) and "1" (one scheduler pass, then end).
 * ExitStatus is 0 when runs complete, 2 when one is incomplete and 1 when one fails or a name
 * matches nothing.
 */
#include "app/support/MainFixture.h"

#include <filesystem>

using namespace kd;
using namespace kd::test;

namespace {

using Calls = std::vector<std::string>;
// Empty subclass that gives these tests their own suite name. The state, ui, view, runs, dir and
// clock members used below come from MainStateFixture.
class MainStateTest : public MainStateFixture {};

} // namespace

TEST_F(MainStateTest, FirstActivationLoadsEveryProfileAndGoesOnPastABrokenOne) {
    writeProfile("Mzdy");
    writeProfile("archiv");
    // Listed as "x", whose own file does not exist: reported and skipped.
    dir.write("x.y.lus", "popis\n");
    // "Mzdy.old.lus" names "Mzdy" again, which is listed once.
    dir.write("Mzdy.old.lus", "stary\n");
    // Neither a directory named like a profile file nor the .txt file becomes a row, and neither
    // adds a message: the only box shown is for "x".
    std::filesystem::create_directory(dir.file("adresar.lus"));
    dir.write("poznamky.txt", "");
    create();
    state.FormActivate();

    EXPECT_EQ(names(), (std::vector<std::string>{"archiv", "Mzdy"}));
    // Row 1 is Mzdy, and its description comes from Mzdy.lus. Mzdy.old.lus only repeats the name
    // before its first dot, so it does not add a row or replace the text.
    EXPECT_EQ(state.profiles.texts(1)[1], "popis Mzdy");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Chyba");
    EXPECT_NE(ui.shown[0].text.find("\"x\""), std::string::npos);
    // The busy and ready calls bracket the loading of the profiles, and the timers start last.
    EXPECT_EQ(view.calls, (Calls{"page", "focus", "busy", "ready", "page", "timers"}));
    EXPECT_FALSE(state.TerminateRequested);
    // With no admin password in the settings, the settings page counts as already unlocked;
    // HidesOnlyWhenTheSettingsSaySo shows the opposite case.
    EXPECT_TRUE(state.AdminPasswordEntered);

    // Later activations change nothing.
    state.FormActivate();
    // The count staying at 6 shows that the second FormActivate made no view call at all.
    EXPECT_EQ(view.calls.size(), 6u);
    EXPECT_EQ(state.profiles.count(), 2);
}

TEST_F(MainStateTest, ProfilePastTheLimitsIsRefusedAndTheOthersRun) {
    writeProfile("Mzdy");
    std::string masks = "popis\r\n/src\r\n/dst\r\n";
    // Appending four-byte masks until the file passes 10,000,000 bytes puts it far over the 1 MiB
    // file limit, while each single mask stays short.
    while (masks.size() < 10'000'000)
        masks += "*.a;";
    dir.write("Obrovsky.lus", masks + "\r\n");
    create({"a", "mzdy"});
    state.FormActivate();
    EXPECT_EQ(names(), (std::vector<std::string>{"Mzdy"}));
    EXPECT_EQ(runs.backups, (std::vector<std::string>{"Mzdy"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Profil nebyl načten, jeho soubor je větší než 1 MiB: " +
                                    dir.file("Obrovsky.lus"));
    // The refused profile is only a load message and not a run, and the named profile ran
    // complete, so the status stays 0.
    EXPECT_EQ(state.ExitStatus, 0);
}

TEST_F(MainStateTest, RunSwitchBacksTheProfileUpAndEndsTheProgram) {
    writeProfile("Mzdy");
    writeProfile("Sklad");
    // Both the switch and the name match in any case: "A" acts as "a" and "mZDY" finds Mzdy.
    create({"A", "mZDY"});
    state.FormActivate();
    EXPECT_EQ(runs.backups, (std::vector<std::string>{"Mzdy"}));
    EXPECT_TRUE(state.RunDone);
    EXPECT_TRUE(state.TerminateRequested);
    EXPECT_TRUE(ui.shown.empty());
    // The window still leaves the busy state and starts its timers before it ends.
    EXPECT_EQ(view.calls, (Calls{"page", "focus", "busy", "terminate", "ready", "page", "timers"}));
    // Entering the list again asks for nothing more.
    state.ListEnter();
    // Because RunDone is already set, ListEnter makes no further view call and the count stays at
    // 7.
    EXPECT_EQ(view.calls.size(), 7u);
}

TEST_F(MainStateTest, FailedRunIsReportedAndTheProgramStillEnds) {
    writeProfile("Mzdy");
    runs.failingProfile = "Mzdy";
    create({"a", "mzdy"});
    state.FormActivate();
    ASSERT_EQ(ui.shown.size(), 1u);
    // The failure text from the fake runner is shown exactly as it came, with no added wording.
    EXPECT_EQ(ui.shown[0].text, "disk full");
    EXPECT_TRUE(state.TerminateRequested);
    // Even after a failed run, the timers are started as the last view call.
    EXPECT_EQ(view.calls.back(), "timers");
}

TEST_F(MainStateTest, UnknownOrMissingProfileNameKeepsTheProgramOpen) {
    writeProfile("Mzdy");
    // Here "s" takes "1" as its value, so "a" is left with no name and the message quotes an empty
    // one.
    create({"s", "1", "a"});
    state.FormActivate();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Nenalezeno označení \"\", které si přejete zálohovat");
    // A name that matches nothing is shown with the warning caption, not the error caption, and
    // the program stays open.
    EXPECT_EQ(ui.shown[0].caption, "Upozornění");
    EXPECT_TRUE(runs.backups.empty());
    EXPECT_FALSE(state.TerminateRequested);

    // A second MainState over the same directory and fakes; like every such test, it is given the
    // runner before FormCreate and FormActivate.
    MainState other(ui, clock, dir.path(), view);
    other.setRuns(runs);
    other.FormCreate(CommandLine::parse("kd", {"o", "Sklad"}));
    other.FormActivate();
    // For "o" the same message ends in "obnovit" instead of "zálohovat".
    EXPECT_EQ(ui.shown.back().text, "Nenalezeno označení \"Sklad\", které si přejete obnovit");
    EXPECT_TRUE(runs.restores.empty());
}

TEST_F(MainStateTest, RestoreSwitchRestoresTheRowAndEndsTheProgram) {
    writeProfile("archiv");
    writeProfile("Mzdy");
    create({"o", "MZDY"});
    state.FormActivate();
    // Restores are recorded by row index: with archiv in row 0, Mzdy is row 1.
    EXPECT_EQ(runs.restores, (std::vector<int>{1}));
    EXPECT_TRUE(state.TerminateRequested);
    EXPECT_TRUE(ui.shown.empty());
}

// A cron line naming several profiles runs each, in its order; the status is the worst.
TEST_F(MainStateTest, EveryProfileNamedRunsInTheOrderGiven) {
    writeProfile("archiv");
    writeProfile("Mzdy");
    writeProfile("Sklad");
    runs.results["Mzdy"] = RunResult::Incomplete;
    create({"a", "sklad", "o", "MZDY", "a", "Mzdy", "a", "archiv"});
    state.FormActivate();
    // Backups are logged as "a <name>" with the profile's own spelling and restores as "o <row>".
    // Mzdy appears twice because repeated names are not merged.
    EXPECT_EQ(runs.order, (std::vector<std::string>{"a Sklad", "o 1", "a Mzdy", "a archiv"}));
    // The status is 2 because the Mzdy backup was incomplete, even though the other runs
    // completed.
    EXPECT_EQ(state.ExitStatus, 2);
    EXPECT_TRUE(state.TerminateRequested);
    EXPECT_TRUE(ui.shown.empty());

    // A name that matches nothing is told (as typed) and fails the call; the others run.
    runs.order.clear();
    // The runner is reused, so the Incomplete result for Mzdy is still set; the failing archiv run
    // outweighs it.
    runs.failingProfile = "archiv";
    MainState other(ui, clock, dir.path(), view);
    other.setRuns(runs);
    other.FormCreate(CommandLine::parse("kd", {"a", "ÚČETNICTVÍ", "a", "Sklad", "a", "archiv"}));
    other.FormActivate();
    EXPECT_EQ(runs.order, (std::vector<std::string>{"a Sklad", "a archiv"}));
    // The status is 1 from both the unknown name and the archiv failure, and the remaining
    // profiles still ran in order.
    EXPECT_EQ(other.ExitStatus, 1);
    EXPECT_TRUE(other.TerminateRequested);
    // Messages come in command-line order: first the unknown name, then the failure text from the
    // run.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Nenalezeno označení \"ÚČETNICTVÍ\", které si přejete zálohovat");
    EXPECT_EQ(ui.shown[1].text, "disk full");
}

TEST_F(MainStateTest, ProfileNamesMatchInAnyCaseOfCzechAndSlovakLetters) {
    writeProfile("Účetnictví");
    writeProfile("Ľudia");
    // Lower-case "účetnictví" and upper-case "ĽUDIA" match profiles written in other cases, so
    // case folding covers these non-ASCII letters.
    create({"a", "účetnictví", "o", "ĽUDIA"});
    state.FormActivate();
    EXPECT_EQ(runs.order, (std::vector<std::string>{"a Účetnictví", "o 1"})); // rows by bytes
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(state.ExitStatus, 0);
}

TEST_F(MainStateTest, HidesOnlyWhenTheSettingsSaySo) {
    // AUTSKRYT makes the first activation end with "minimize". An admin password made only of
    // spaces around "x" still counts as set, so the page is not unlocked.
    dir.write("Nastaven.txt", "AUTSPUST=AUTSKRYT\r\nHESLO_ADMIN= x \r\n");
    create();
    state.FormActivate();
    EXPECT_EQ(view.calls.back(), "minimize");
    // The flag is cleared once the window has been minimized.
    EXPECT_FALSE(state.MinimizeOnFirstActivate);
    EXPECT_FALSE(state.AdminPasswordEntered);
}

TEST_F(MainStateTest, StartedWithTheSystemAndSetToEndRunsOnePassAndEnds) {
    // AUTKONEC together with the "1" switch makes the program end after its pass; ZALOHA=BEZDOT is
    // the line the settings page writes for noQuestions.
    dir.write("Nastaven.txt", "AUTSPUST=AUTKONEC\r\nZALOHA=BEZDOT\r\n");
    writeDueProfile("Mzdy");
    create({"1"});
    state.FormActivate();
    // The scheduler's pass ran before the first check time and started the due backup.
    EXPECT_EQ(runs.backups, (std::vector<std::string>{"Mzdy"}));
    EXPECT_TRUE(state.TerminateRequested);
    state.ListEnter();
    // After ending, ListEnter starts no further backup.
    EXPECT_EQ(runs.backups.size(), 1u);

    // Without the "1" the program stays and runs nothing before the first check time.
    MainState manual(ui, clock, dir.path(), view);
    manual.setRuns(runs);
    manual.FormCreate(CommandLine::parse("kd", {}));
    manual.FormActivate();
    // The count is still 1, so this instance started nothing during activation.
    EXPECT_EQ(runs.backups.size(), 1u);
    EXPECT_FALSE(manual.TerminateRequested);
}

// The exit status tells a script what happened: a failure outweighs files left out,
// which outweigh complete runs; for "a", "o" and the "1" start alike.
TEST_F(MainStateTest, ExitStatusIsTheWorstOfTheRuns) {
    dir.write("Nastaven.txt", "AUTSPUST=AUTKONEC\r\nZALOHA=BEZDOT\r\n");
    writeDueProfile("Mzdy");
    writeDueProfile("Sklad");
    // Each call builds a fresh MainState over the same runner, so results set on runs between
    // calls carry into the later calls.
    const auto statusOf = [&](const std::vector<std::string>& arguments) {
        MainState main(ui, clock, dir.path(), view);
        main.setRuns(runs);
        main.FormCreate(CommandLine::parse("kd", arguments));
        main.FormActivate();
        return main.ExitStatus;
    };
    EXPECT_EQ(statusOf({"a", "mzdy"}), 0);
    // With "1", both due profiles run in one pass and both complete.
    EXPECT_EQ(statusOf({"1"}), 0);
    runs.results["Mzdy"] = RunResult::Incomplete;
    EXPECT_EQ(statusOf({"a", "mzdy"}), 2);
    EXPECT_EQ(statusOf({"1"}), 2);
    runs.results["Sklad"] = RunResult::Failed;
    // Sklad failing outweighs Mzdy being incomplete, so the pass gives 1.
    EXPECT_EQ(statusOf({"1"}), 1);
    EXPECT_EQ(statusOf({"a", "sklad"}), 1);

    // restoreResult applies to every restore, whatever name is given.
    runs.restoreResult = RunResult::Incomplete;
    EXPECT_EQ(statusOf({"o", "mzdy"}), 2);
    runs.restoreResult = RunResult::Failed;
    EXPECT_EQ(statusOf({"o", "mzdy"}), 1);
}

TEST_F(MainStateTest, TimerTickRunsASchedulerPassOnlyWhenIdleAndTheFirstCheckTimeHasCome) {
    // TIMER is in milliseconds: 120000 / 60000 gives the two-minute interval checked below.
    dir.write("Nastaven.txt", "ZALOHA=BEZDOT\r\nTIMER=120000\r\n");
    writeDueProfile("Mzdy");
    create({"s", "10"});
    state.FormActivate();
    Scheduler& scheduler = state.scheduler();
    clock.advance(std::chrono::minutes(9));
    // After 9 of the 10 minutes given by "s", the first check time has not come, so no pass runs.
    EXPECT_FALSE(scheduler.Timer1Timer().ran);
    EXPECT_EQ(view.interval, std::chrono::minutes(2));

    clock.advance(std::chrono::minutes(1));
    view.pageActive = false;
    // With the first check time reached, a pass is still skipped while the page is not active or
    // the window is not ready.
    EXPECT_FALSE(scheduler.Timer1Timer().ran);
    view.pageActive = true;
    view.ready = false;
    EXPECT_FALSE(scheduler.Timer1Timer().ran);
    EXPECT_TRUE(runs.backups.empty());

    view.ready = true;
    view.calls.clear();
    EXPECT_EQ(scheduler.Timer1Timer().started, 1);
    EXPECT_EQ(runs.backups, (std::vector<std::string>{"Mzdy"}));
    // The started backup sets the window busy and makes it ready again when done.
    EXPECT_EQ(view.calls.front(), "busy");
    EXPECT_EQ(view.calls.back(), "ready");
}

TEST_F(MainStateTest, FirstCheckTimeDefaultsToThreeMinutesAndANonNumberMeansAtOnce) {
    create();
    // With no "s", the first check is three minutes after creation.
    EXPECT_EQ(state.scheduler().NextCheckTime() - clock.now(), std::chrono::minutes(3));
    create({"s", "x"});
    // A value that is not a number puts the first check time at the moment of creation.
    EXPECT_EQ(state.scheduler().NextCheckTime(), clock.now());
}

TEST_F(MainStateTest, ListShowsTheLastRunFromTheStampFile) {
    writeProfile("Mzdy");
    writeProfile("Nove");
    WriteLastRun(dir.path(), "Mzdy", encodeDateTime({2024, 3, 5, 18, 30, 0, 0}));
    create();
    state.FormActivate();
    // Column 7 shows the stamped day and time in day.month.year form.
    EXPECT_NE(state.profiles.texts(0)[7].find("5.3.2024"), std::string::npos);
    EXPECT_NE(state.profiles.texts(0)[7].find("18:30"), std::string::npos);
    // A profile with no stamp shows a single space in column 7.
    EXPECT_EQ(state.profiles.texts(1)[7], " ");
}

TEST_F(MainStateTest, ProfilePasswordHoldsOnceAnsweredRight) {
    create();
    EXPECT_TRUE(state.grantProfileAccess()); // no password set: nothing asked
    EXPECT_TRUE(ui.prompts.empty());

    // The fixture's activation left the guard open, so it is closed again before a password is
    // set.
    state.ProfileUnlocked = false;
    state.settings.ProfilePassword = "Tajne";
    ui.inputNext("tajne");
    // The comparison is case-sensitive: "tajne" does not match "Tajne", and the refusal is shown.
    EXPECT_FALSE(state.grantProfileAccess());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Nesprávné heslo, nelze upravovat profily");
    ui.inputNext(std::nullopt);
    // A cancelled prompt also refuses and also shows the message.
    EXPECT_FALSE(state.grantProfileAccess());
    EXPECT_EQ(ui.shown.size(), 2u);
    ui.inputNext("Tajne");
    EXPECT_TRUE(state.grantProfileAccess());
    EXPECT_TRUE(state.grantProfileAccess());
    // Once the right answer is given, the guard stays open, so the second grant asks nothing:
    // three prompts in all.
    EXPECT_EQ(ui.prompts.size(), 3u);
}
