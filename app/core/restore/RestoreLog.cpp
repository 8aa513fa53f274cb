/*
 * Builds the lines a restore writes to the profile's log: a header with date and time, a line per
 * entry not extracted or file kept, and closing counts. Texts come from the resource string table
 * or from restoreText in the given language. The entry lines pad their name to 40 characters and
 * add 7 blanks, so the reasons line up.
 */
#include "app/core/restore/RestoreLog.h"

#include "app/core/logs/RunLogs.h"
#include "app/core/logs/RunMessages.h"
#include "app/core/restore/RestoreTexts.h"
#include "lang/TResourceStrings.h"
#include "platform/DateText.h"

namespace kd::restore_log {
namespace {

constexpr int kRestoreHeader = 11041; // "Obnova souborů :"

} // namespace

std::string headerLine(TDateTime when) {
    // No separator is added between the header text and the date.
    return ResourceStrings.GetText(kRestoreHeader) + formatShortDate(when) +
           ResourceStrings.GetText(run_msg::HeaderAt) + " " + formatTime(when);
}

std::string notRestoredLine(const std::string& languageCode, const TExtractFailure& failure) {
    // failureText is appended directly after the NotRestored text, with no separator added.
    return run_log::padRight(failureName(languageCode, failure), 40) + std::string(7, ' ') +
           restoreText(languageCode, RestoreText::NotRestored) + failureText(languageCode, failure);
}

std::string keptLine(const std::string& languageCode, const std::string& path, bool newer) {
    return run_log::padRight(path, 40) + std::string(7, ' ') +
           restoreText(languageCode, newer ? RestoreText::KeptNewer : RestoreText::KeptSameDate);
}

std::string countsLine(const std::string& languageCode, int extracted, std::size_t failed) {
    std::string line =
        restoreText(languageCode, RestoreText::RestoredCount) + std::to_string(extracted);
    // The failed count and its comma are left out entirely when nothing failed.
    if (failed > 0)
        line += ", " + restoreText(languageCode, RestoreText::FailedCount) + std::to_string(failed);
    return line;
}

} // namespace kd::restore_log
