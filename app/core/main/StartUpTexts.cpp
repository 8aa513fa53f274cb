/*
 * Builds the messages a starting copy prints when it stops before any window exists: another copy
 * runs, no display is found, or the single-instance lock cannot be used. Each public function
 * reads the language code from the settings file in the program directory and picks that
 * language's form of a fixed three-language text. The lock message also fills in the lock path and
 * a reason taken from the guard, in that same language.
 */
#include "app/core/main/StartUpTexts.h"

#include "app/core/settings/SettingsFile.h"
#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"
#include "lang/Translations.h"
#include "platform/Paths.h"

#include <cstring>

namespace kd {
namespace {

// Reads the settings through a host that shows nothing, since there is no window yet to show a
// warning in; only the language code of the result is kept.
std::string settingsLanguage(const std::string& programDirectory) {
    SilentUiHost silent;
    return SettingsFile::read(withTrailingSlash(programDirectory) + SettingsFile::FileName, silent)
        .LanguageCode;
}

std::string inSettingsLanguage(const Translations& text, const std::string& programDirectory) {
    return text.in(settingsLanguage(programDirectory));
}

// Why the lock file cannot be used, in the language.
std::string lockProblemText(const InstanceGuard& guard, const std::string& language) {
    static constexpr Translations kLink{"je to symbolický odkaz", "it is a symbolic link",
                                        "je to symbolický odkaz"};
    static constexpr Translations kNotAFile{"není to obyčejný soubor", "it is not a regular file",
                                            "nie je to obyčajný súbor"};
    static constexpr Translations kOtherOwner{
        "patří jinému uživateli", "it belongs to another user", "patrí inému používateľovi"};
    switch (guard.problem()) {
    case InstanceGuard::Problem::Link:
        return kLink.in(language);
    case InstanceGuard::Problem::NotAFile:
        return kNotAFile.in(language);
    case InstanceGuard::Problem::OtherOwner:
        return kOtherOwner.in(language);
    // Any other problem comes with an error number from the guard, which strerror turns into
    // system text before it is translated through the engine's message table.
    default:
        // The copy ends after this text: the message table may take its language.
        ResourceStrings.LoadLanguage(language);
        return EngineMessageText(std::strerror(guard.problemError()));
    }
}

} // namespace

std::string alreadyRunningText(const std::string& programDirectory) {
    static constexpr Translations kText{
        "Kordyne už běží; nic nebylo zálohováno ani obnoveno (přidejte \"wait\", chcete-li "
        "počkat, až skončí).",
        "Kordyne is already running; nothing was backed up or restored (add \"wait\" to wait "
        "for it).",
        "Kordyne už beží; nič nebolo zálohované ani obnovené (pridajte \"wait\", ak chcete "
        "počkať, kým skončí)."};
    return inSettingsLanguage(kText, programDirectory);
}

std::string noDisplayText(const std::string& programDirectory) {
    static constexpr Translations kText{
        "Kordyne nenašel žádný displej. Spusťte jej i tak s QT_QPA_PLATFORM=offscreen, nebo "
        "spusťte jeden profil: kordyne a <profil>",
        "Kordyne found no display. Run it anyway with QT_QPA_PLATFORM=offscreen, or run one "
        "profile: kordyne a <profile>",
        "Kordyne nenašiel žiadny displej. Spustite ho aj tak s QT_QPA_PLATFORM=offscreen, alebo "
        "spustite jeden profil: kordyne a <profil>"};
    return inSettingsLanguage(kText, programDirectory);
}

std::string lockUnusableText(const std::string& programDirectory, const InstanceGuard& guard) {
    static constexpr Translations kText{
        "Kordyne nebyl spuštěn: zámek proti souběžnému spuštění \"%1\" nelze použít (%2). "
        "Bez něj by mohly dvě zálohy jednoho profilu běžet současně. Odstraňte ten soubor, nebo "
        "dejte adresáři ~/.cache taková práva, aby do něj směl zapisovat jen jeho vlastník.",
        "Kordyne did not run: the lock against running twice, \"%1\", cannot be used (%2). "
        "Without it two backups of one profile could run at once. Remove that file, or let only "
        "its owner write to the folder ~/.cache.",
        "Kordyne nebol spustený: zámok proti súbežnému spusteniu \"%1\" nemožno použiť (%2). "
        "Bez neho by mohli dve zálohy jedného profilu bežať súčasne. Odstráňte ten súbor, alebo "
        "dajte adresáru ~/.cache také práva, aby doň smel zapisovať iba jeho vlastník."};
    // The language is read once and passed on, so the sentence and the reason put into it come out
    // in the same language.
    const std::string language = settingsLanguage(programDirectory);
    std::string text = kText.in(language);
    // The lock path goes in first, then the reason; each of the three texts holds one %1 and one
    // %2. With the link problem, the English text ends "... cannot be used (it is a symbolic
    // link)."
    text.replace(text.find("%1"), 2, guard.lockPath());
    text.replace(text.find("%2"), 2, lockProblemText(guard, language));
    return text;
}

} // namespace kd
