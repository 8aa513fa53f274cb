/*
 * Carries the settings page over MainState. The menu item checks the settings password and marks
 * the window busy, and entering the page reads the settings in effect. OK and Cancel both end in
 * close, which makes the window ready and shows the profile list again. OK builds new settings
 * from the page and the current ones, writes them, and only then puts them into effect.
 */
#include "app/core/main/SettingsPageSession.h"

#include "app/core/profiles/ProfileTexts.h"
#include "app/core/settings/SettingsFile.h"
#include "lang/TResourceStrings.h"

namespace kd {

bool SettingsPageSession::MenuNastaven1Click() {
    if (!state_.grantAdminAccess())
        return false;
    state_.view().ShowBusy();
    return true;
}

SettingsPageValues SettingsPageSession::TabSheetNastavenEnter() const {
    return settingsPageValues(state_.settings);
}

SettingsPageSession::OkResult SettingsPageSession::ButtonOkClick(const SettingsPageValues& page) {
    ProgramSettings next;
    try {
        // A bad value stops here, before anything is written, and returns without close, so the
        // page stays open.
        next = settingsFromPage(state_.settings, page, ResourceStrings.languageCode());
    } catch (const EBadSettingsValue& bad) {
        state_.ui().messageBox(bad.what(), ResourceStrings.GetText(profile_msg::WarningCaption),
                               MsgButtons::Ok, MsgIcon::Warning);
        return {OkOutcome::BadValue, bad.field()};
    }
    std::string error;
    try {
        SettingsFile::write(state_.programDirectory() + "/" + SettingsFile::FileName, next);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The running settings change only after the file was written, so a write failure leaves them
    // as they were.
    if (error.empty()) {
        state_.settings = next;
        // Windows and boxes take the new language at once: a box never mixes the texts
        // of one language with the buttons of another.
        LanguageCode = next.LanguageCode;
        ResourceStrings.LoadLanguage(LanguageCode, &state_.ui());
        state_.view().setTimerInterval(Scheduler::timerInterval(next));
        state_.runs().applySettings(state_.settings);
    }
    // Closing comes before the error box, so the box shows over the profile list.
    close();
    if (!error.empty()) {
        state_.reportError(error);
        return {OkOutcome::WriteFailed};
    }
    return {OkOutcome::Saved};
}

void SettingsPageSession::ButtonZrusNastClick() {
    close();
}

void SettingsPageSession::close() {
    state_.view().ShowReady();
    state_.view().showProfilePage();
}

} // namespace kd
