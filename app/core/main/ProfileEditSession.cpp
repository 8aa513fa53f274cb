/*
 * Drives one opening of the profile editor over the shared MainState. NewProfileDefaults or
 * LoadProfileEditor opens it, ConfirmPassword may run any number of times, and SaveProfileEditor
 * or Cancel ends it. The edited profile is kept as a record pointer and turned back into a row at
 * save, because the list may have changed meanwhile. A new profile lives in newRecord_ until it is
 * saved. The typed password is compared with the one loaded and with the last confirmed one, so an
 * unchanged password never needs confirming.
 */
#include "app/core/main/ProfileEditSession.h"

#include "app/core/main/MainMessages.h"
#include "app/core/main/RenamedArchives.h"
#include "app/core/profiles/ProfileName.h"
#include "app/core/profiles/ProfilePassword.h"
#include "app/core/profiles/ProfileRename.h"
#include "app/core/profiles/ProfileTexts.h"
#include "app/core/profiles/TargetSharing.h"
#include "lang/TResourceStrings.h"

namespace kd {
namespace {

// Why the editor's values cannot be saved; empty when they can.
std::string refusalOf(const ProfileEditorValues& values,
                      const std::vector<std::string>& otherNames) {
    // The name is checked first, so a box names a single problem; the mask test comes only when
    // the name is acceptable.
    const ProfileNameProblem problem = checkProfileName(values.name, otherNames);
    if (problem != ProfileNameProblem::None)
        return profileNameProblemText(problem, values.name, LanguageCode);
    if (!hasFileMask(values.masks))
        return localText(LanguageCode, ProfileText::NoFileMask);
    return {};
}

} // namespace

// Each opening forgets the previous confirmation, so a password confirmed for one profile is never
// taken for another.
void ProfileEditSession::start(const std::string& plainPassword) {
    PasswordConfirmed = false;
    originalPassword_ = plainPassword;
    confirmedPassword_.clear();
}

ProfileEditorValues ProfileEditSession::NewProfileDefaults() {
    edited_ = nullptr;
    newRecord_ = std::make_unique<TObjektZal>();
    EditedProfileName.clear();
    start({});
    const ProgramSettings& s = state_.settings;
    // A new profile takes nothing from the one the editor showed before: excluded
    // folders kept from it would silently leave them out of the new backup.
    return newProfileEditorValues(ProfileEditorValues{}, s.InitDestDir, s.InitRootDir,
                                  state_.clock().nowLocal());
}

ProfileEditorValues ProfileEditSession::LoadProfileEditor(int row) {
    newRecord_.reset();
    // The values are read now, but the pointer rather than the row is kept, because rows can move
    // before saving.
    edited_ = &state_.profiles.record(row);
    EditedProfileName = edited_->Name;
    ProfileEditorValues values = editorValuesFromProfile(*edited_);
    // The loaded password becomes the unchanged one, which saving accepts without asking.
    start(values.password);
    return values;
}

bool ProfileEditSession::ConfirmPassword(const std::string& typed) {
    // The flag is cleared first, so a rejected password leaves the session unconfirmed.
    PasswordConfirmed = false;
    if (!isValidPasswordText(typed)) {
        state_.ui().messageBox(passwordRuleText(LanguageCode),
                               ResourceStrings.GetText(profile_msg::WarningCaption), MsgButtons::Ok,
                               MsgIcon::Warning);
        return false;
    }
    // A cancelled question counts as an empty answer.
    const auto answer =
        state_.ui().inputBox(localText(LanguageCode, ProfileText::ConfirmCaption),
                             localText(LanguageCode, ProfileText::ConfirmPrompt), "", true);
    PasswordConfirmed = answer.value_or(std::string()) == typed;
    // The typed text is remembered even when the answers differ; confirmed() also needs the flag,
    // so it counts only after a match.
    confirmedPassword_ = typed;
    if (!PasswordConfirmed)
        state_.ui().messageBox(ResourceStrings.GetText(main_msg::PasswordNotConfirmed),
                               ResourceStrings.GetText(profile_msg::WarningCaption), MsgButtons::Ok,
                               MsgIcon::Warning);
    return PasswordConfirmed;
}

ProfileEditSession::SaveResult
ProfileEditSession::SaveProfileEditor(const ProfileEditorValues& values) {
    ProfileList& list = state_.profiles;
    // A record removed from the list meanwhile gives -1. With no new record either, saving is
    // refused without a box.
    const int editedRow = edited_ ? list.rowOf(edited_) : -1;
    TObjektZal* record = newRecord_       ? newRecord_.get()
                         : editedRow >= 0 ? &list.record(editedRow)
                                          : nullptr;
    if (!record)
        return {SaveOutcome::Refused};

    // The edited profile's own row is left out of the names, so keeping its name is no clash.
    if (const std::string refusal = refusalOf(values, list.namesExcept(editedRow));
        !refusal.empty()) {
        state_.ui().messageBox(refusal, ResourceStrings.GetText(profile_msg::WarningCaption),
                               MsgButtons::Ok, MsgIcon::Warning);
        return {SaveOutcome::Refused};
    }
    // A password typed without confirming it is neither dropped nor taken unasked.
    if (values.password != originalPassword_ && !confirmed(values.password) &&
        !ConfirmPassword(values.password))
        return {SaveOutcome::PasswordNotConfirmed};
    // The warning box does not stop the save.
    warnOfNumberedNames(values, editedRow);

    // Work is done on a copy: if applying or writing throws, the list's record stays as it was.
    TObjektZal updated = *record;
    std::vector<ProfileFileProblem> problems;
    try {
        applyEditorValues(values, confirmed(values.password), updated);
        // A new profile has an empty EditedProfileName, so only an existing profile whose name
        // changed moves its archives.
        const bool renamed = edited_ && !EditedProfileName.empty() &&
                             EditedProfileName != updated.Name;
        problems = saveProfileRenamed(updated, state_.programDirectory(), EditedProfileName,
                                      renamed ? renamedArchives(*record, updated, list)
                                              : ArchiveMoves{});
    } catch (const std::exception& e) {
        state_.reportError(e.what());
        return {SaveOutcome::Refused};
    }
    // Each file problem gets its own box, but the profile still counts as saved.
    for (const ProfileFileProblem& p : problems) {
        const MessageBoxText box =
            describeProfileFileProblem(p, [](int id) { return ResourceStrings.GetText(id); });
        state_.ui().messageBox(box.text, box.caption, MsgButtons::Ok, MsgIcon::Warning);
    }

    *record = updated;
    // The new record joins the list only here. Moving it out empties newRecord_, and with edited_
    // cleared the session is no longer active.
    int row = newRecord_ ? list.add(std::move(newRecord_)) : editedRow;
    edited_ = nullptr;
    try {
        // The row may change when the item is reloaded, so the returned row is the one reported; a
        // reload error is shown, but the save stands.
        row = list.LoadProfileItem(
            row, state_.programDirectory(), updated.Name,
            [this](const std::string& name) { return state_.lastRunOf(name); });
    } catch (const std::exception& e) {
        state_.reportError(e.what());
    }
    return {SaveOutcome::Saved, row};
}

void ProfileEditSession::warnOfNumberedNames(const ProfileEditorValues& values, int editedRow) {
    // All clashes go into one box, separated by a blank line.
    std::string text;
    for (const std::string& other :
         numberedNameClashes(state_.profiles, editedRow, values.name, values.targetDir))
        text += (text.empty() ? "" : "\n\n") + numberedNameClashText(LanguageCode, values.name, other);
    if (!text.empty())
        state_.ui().messageBox(text, ResourceStrings.GetText(profile_msg::WarningCaption),
                               MsgButtons::Ok, MsgIcon::Warning);
}

// Nothing is written; a new profile is dropped, and the list never had a row for it.
void ProfileEditSession::Cancel() {
    newRecord_.reset();
    edited_ = nullptr;
}

} // namespace kd
