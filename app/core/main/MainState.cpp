/*
 * Holds the main window's start-up and shared state without widgets. FormCreate takes the command
 * line and reads the settings; FormActivate then loads the profiles and runs the command-line
 * switches once; ListEnter decides whether the program ends. The scheduler is built over the same
 * settings, profile list and view. It reaches the runs only through runs_, so runs plugged in
 * later with setRuns are the ones it uses. The password checks keep their answer in
 * ProfileUnlocked and AdminPasswordEntered for later calls.
 */
#include "app/core/main/MainState.h"

#include "app/core/logs/LastRunStamp.h"
#include "app/core/main/MainMessages.h"
#include "app/core/profiles/ProfileName.h"
#include "app/core/profiles/ProfileTexts.h"
#include "app/core/settings/BuiltInAdverts.h"
#include "app/core/settings/SettingsFile.h"
#include "lang/TResourceStrings.h"
#include "platform/Exception.h"
#include "platform/Trim.h"

#include <algorithm>
#include <filesystem>

namespace kd {
namespace {

// The profile files of the directory in name order, so that start-up reads them in
// the same order every time.
std::vector<std::string> profileFileNames(const std::string& directory) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // A directory that cannot be opened or read stops the walk and yields the names found so far,
    // possibly none, instead of throwing.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // The length test leaves out a file called just ".lus"; a file whose type cannot be read
        // counts as not regular and is skipped.
        if (name.size() > 4 && name.ends_with(".lus") && it->is_regular_file(typeError))
            names.push_back(name);
    }
    // Sorting lets the first file of a name win in loadProfiles: "x.lus" sorts before "x.old.lus",
    // since 'l' comes before 'o'.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The row lookup gives null past the last row. The run lambda reads runs_ at each call, so the
// RunsNotAvailable default serves until setRuns replaces it.
MainState::MainState(UiHost& ui, const Clock& clock, std::string programDirectory,
                     MainWindowView& view)
    : ui_(ui), clock_(clock), programDirectory_(std::move(programDirectory)), view_(view),
      scheduler_(
          clock_, ui_, settings, programDirectory_,
          [this](int row) { return row < profiles.count() ? &profiles.record(row) : nullptr; },
          [this](TObjektZal& profile, int row) { return runs_->RunBackup(profile, row); },
          schedulerHooks()) {}

// Four view callbacks, in the order Scheduler::Hooks declares them: set the timer interval, tell
// whether a pass may run now (profile page showing and view ready for work), then mark the window
// busy and ready.
Scheduler::Hooks MainState::schedulerHooks() {
    return {
        [this](std::chrono::milliseconds interval) { view_.setTimerInterval(interval); },
        [this] { return view_.profilePageActive() && view_.readyForWork(); },
        [this] { view_.ShowBusy(); },
        [this] { view_.ShowReady(); },
    };
}

// Errors are shown with the error caption from the message table, so the box uses the language
// loaded last.
void MainState::reportError(const std::string& text) {
    ui_.messageBox(text, ResourceStrings.GetText(profile_msg::ErrorCaption), MsgButtons::Ok,
                   MsgIcon::Error);
}

void MainState::FormCreate(const CommandLine& line) {
    commandLine = line;
    // Without an "s" switch the first check comes three minutes after start. "s 10" gives now plus
    // 10 minutes, and "s" followed by no number gives 0, a check at once.
    const int delay = line.DelaySwitch ? line.DelayMinutes : 3;
    scheduler_.setNextCheckTime(clock_.now() + std::chrono::minutes(delay));
    // The settings are read before the language is loaded, because the language code comes from
    // them.
    settings =
        SettingsFile::read(programDirectory_ + "/" + SettingsFile::FileName, ui_, builtInAdverts());
    LanguageCode = settings.LanguageCode;
    ResourceStrings.LoadLanguage(LanguageCode, &ui_);
}

void MainState::loadProfiles() {
    for (const std::string& fileName : profileFileNames(programDirectory_)) {
        // The profile name is everything before the first dot: "home.old.lus" gives "home", and
        // ".a.lus" gives an empty name, which is skipped.
        const std::string name = fileName.substr(0, fileName.find('.'));
        // "x.lus" and "x.old.lus" both name the profile "x"; it is listed once.
        if (name.empty() || profiles.findByName(name) >= 0)
            continue;
        // The record joins the list only after it has loaded, so a failing file leaves no
        // half-filled row; its error box shows and the next file is tried.
        auto record = std::make_unique<TObjektZal>();
        try {
            LoadProfile(*record, programDirectory_, name);
        } catch (const std::exception& e) {
            reportError(e.what());
            continue;
        }
        profiles.add(std::move(record), lastRunOf(name));
    }
}

LastRun MainState::lastRunOf(const std::string& profileName) const {
    try {
        const LastRunStamp stamp = ReadLastRun(programDirectory_, profileName);
        return {stamp.Date, stamp.Time};
    } catch (const Exception&) {
        // An unreadable stamp shows as never run; the scheduler reports it.
        return {};
    }
}

void MainState::FormActivate() {
    if (Activated)
        return;
    Activated = true;
    view_.showProfilePage();
    // A password of blanks only counts as no password, so the settings page opens without asking.
    AdminPasswordEntered = trimBlanks(settings.AdminPassword).empty();
    loadProfiles();
    // ListEnter runs here, before the switches, while RunDone is still false. At this point it can
    // end the program only through the started-with-system pass.
    if (view_.profilePageActive()) {
        view_.focusProfileList();
        ListEnter();
    }
    // The window shows busy while the switches run in the order given; each one may already
    // request the end.
    view_.ShowBusy();
    for (const CommandLine::ProfileSwitch& profileSwitch : commandLine.ProfileSwitches)
        processSwitch(profileSwitch);
    view_.ShowReady();
    view_.showProfilePage();
    view_.startTimers();
    // Minimizing is tried only at the first activation and only in auto-start mode 1; the flag
    // clears either way.
    if (MinimizeOnFirstActivate) {
        if (settings.AutoStartMode == 1)
            view_.minimizeApplication();
        MinimizeOnFirstActivate = false;
    }
}

void MainState::processSwitch(const CommandLine::ProfileSwitch& profileSwitch) {
    // A switch whose name matched ends the program whatever its runs returned; the exit status
    // carries the result.
    if (runSwitch(profileSwitch)) {
        requestTerminate();
        return;
    }
    const int after = profileSwitch.restore ? main_msg::NotFoundRestore : main_msg::NotFoundRun;
    ui_.messageBox(
        ResourceStrings.GetText(main_msg::NotFoundBefore) + profileSwitch.name +
            ResourceStrings.GetText(after),
        ResourceStrings.GetText(profile_msg::WarningCaption), MsgButtons::Ok, MsgIcon::Warning);
    // A missing profile marks the start as failed, even when earlier switches succeeded.
    ExitStatus = 1;
    // Without a display nobody could pick another profile: end instead of waiting.
    if (!view_.interactive())
        requestTerminate();
}

bool MainState::runSwitch(const CommandLine::ProfileSwitch& profileSwitch) {
    const bool restore = profileSwitch.restore;
    // The runs may reorder the list; walk the records that matched at the start.
    std::vector<const TObjektZal*> matches;
    for (int row = 0; row < profiles.count(); ++row)
        if (sameProfileName(profiles.record(row).Name, profileSwitch.name))
            matches.push_back(&profiles.record(row));
    for (const TObjektZal* match : matches) {
        // A record gone from the list during an earlier run gives -1 and is skipped.
        const int row = profiles.rowOf(match);
        if (row < 0)
            continue;
        try {
            // A restore works by row alone; a backup run also gets the record.
            const RunResult result =
                restore ? runs_->RestoreBackup(row) : runs_->RunBackup(profiles.record(row), row);
            ExitStatus = combinedExitStatus(ExitStatus, result);
        } catch (const std::exception& e) {
            // A run that throws counts as failed, and the remaining matches still run.
            ExitStatus = 1;
            reportError(e.what());
        }
        // RunDone is set even after a failure, so the next ListEnter ends the program.
        RunDone = true;
    }
    // True when some name matched, even when every run failed.
    return !matches.empty();
}

void MainState::requestTerminate() {
    // The flag is set before the view is asked to end, so a ListEnter reached meanwhile returns at
    // once.
    TerminateRequested = true;
    view_.terminateApplication();
}

void MainState::ListEnter() {
    if (TerminateRequested)
        return;
    // AutoStartMode 0 together with the "1" switch means one scheduler pass, then the end.
    if (RunDone) {
        requestTerminate();
    } else if (settings.AutoStartMode == 0 && commandLine.StartedWithSystem) {
        // The pass reports its own errors.
        const Scheduler::PassReport pass = scheduler_.CheckSchedule();
        // A pass that ended early or had a backup fail gives 1; for example, started 3 and
        // succeeded 2. Otherwise incomplete runs are merged into the status.
        if (pass.ended || pass.succeeded < pass.started)
            ExitStatus = 1;
        else if (pass.incomplete > 0)
            ExitStatus = combinedExitStatus(ExitStatus, RunResult::Incomplete);
        requestTerminate();
    }
}

bool MainState::askPassword(const std::string& password, int wrongMessage) {
    const auto answer = ui_.passwordDialog();
    // A cancelled dialog yields no answer and counts as wrong; the comparison is exact, with no
    // trimming.
    const bool granted = answer && *answer == password;
    if (!granted)
        ui_.messageBox(ResourceStrings.GetText(wrongMessage),
                       ResourceStrings.GetText(profile_msg::ErrorCaption), MsgButtons::Ok,
                       MsgIcon::Error);
    return granted;
}

bool MainState::grantProfileAccess() {
    // The dialog appears only until one check has succeeded.
    return ProfileUnlocked || CheckProfilePassword();
}

bool MainState::CheckProfilePassword() {
    // The flag is overwritten on each check, so a wrong answer also withdraws an earlier unlock.
    ProfileUnlocked = settings.ProfilePassword.empty() ||
                      askPassword(settings.ProfilePassword, main_msg::WrongProfilePassword);
    return ProfileUnlocked;
}

bool MainState::grantAdminAccess() {
    return AdminPasswordEntered || CheckAdminPassword();
}

bool MainState::CheckAdminPassword() {
    // As with the profile password, an empty setting grants access without a dialog, and a wrong
    // answer clears the flag.
    AdminPasswordEntered = settings.AdminPassword.empty() ||
                           askPassword(settings.AdminPassword, main_msg::WrongAdminPassword);
    return AdminPasswordEntered;
}

} // namespace kd
