/*
 * Converts between the program's settings and the values the settings page shows.
 * settingsPageValues fills each control from the settings, turning the timer's milliseconds into
 * whole minutes and an unknown start mode or language into a default position. settingsFromPage
 * checks the interval, the compression level and six texts before it copies anything, so a bad
 * value throws EBadSettingsValue and no settings are built.
 */
#include "app/core/settings/SettingsPageValues.h"

#include "app/core/settings/OverwriteChoice.h"
#include "lang/Translations.h"
#include "platform/Trim.h"

#include <charconv>
#include <optional>

namespace kd {
namespace {

constexpr int kMsPerMinute = 60000;

enum class PageText { Interval, PackLevel, LineBreak };

// Indexed by PageText's ordinal, so the rows must stay in the enum's order.
constexpr std::array<Translations, 3> kTexts = {{
    {"Interval zálohování musí být celý počet minut od 1 do 35791.",
     "The backup interval must be a whole number of minutes from 1 to 35791.",
     "Interval zálohovania musí byť celý počet minút od 1 do 35791."},
    {"Stupeň komprese musí být číslo od 0 do 9.",
     "The compression level must be a number from 0 to 9.",
     "Stupeň kompresie musí byť číslo od 0 do 9."},
    {"Adresáře a hesla v nastavení nesmí obsahovat konec řádku.",
     "Directories and passwords in the settings must not contain a line break.",
     "Adresáre a heslá v nastavení nesmú obsahovať koniec riadku."},
}};

std::string pageText(std::string_view languageCode, PageText text) {
    return kTexts[static_cast<std::size_t>(text)].in(languageCode);
}

// Whole minutes in range, blanks allowed around the digits; nullopt for anything else.
std::optional<int> intervalMinutes(std::string_view text) {
    // Trimming lets " 15 " give 15. from_chars stops at the first non-digit, so "15x" leaves end
    // short of the text and is refused. An empty text and "0" are refused too.
    text = trimBlanks(text);
    int minutes = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        minutes < kMinIntervalMinutes || minutes > kMaxIntervalMinutes)
        return std::nullopt;
    return minutes;
}

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

int languagePosition(const std::string& code) {
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (kLanguageCodes[i] == code)
            return static_cast<int>(i);
    // An unknown or empty code shows as position 0, "CZ".
    return 0;
}

bool inRange(int position, std::size_t count) {
    return position >= 0 && position < static_cast<int>(count);
}

} // namespace

SettingsPageValues settingsPageValues(const ProgramSettings& s) {
    SettingsPageValues page;
    // Any stored mode other than 0 or 1 shows as 2.
    page.startMode = s.AutoStartMode == 0 || s.AutoStartMode == 1 ? s.AutoStartMode : 2;
    page.noQuestions = s.NoQuestions;
    page.detailedInfo = s.DetailedInfo;
    page.initDestDir = s.InitDestDir;
    page.initRootDir = s.InitRootDir;
    // Integer division truncates: 90000 ms shows as "1" and saves back as 60000.
    page.interval = std::to_string(s.TimerInterval / kMsPerMinute);
    page.fullPath = s.FullPath;
    page.keepTime = s.KeepTime;
    page.tempDir = s.TempPath;
    page.overwritePosition = overwriteChoiceOfMode(s.OverwriteMode);
    page.packLevel = s.PackLevel;
    page.profilePassword = s.ProfilePassword;
    page.adminPassword = s.AdminPassword;
    page.logDir = s.LogDirectory;
    page.languagePosition = languagePosition(s.LanguageCode);
    return page;
}

ProgramSettings settingsFromPage(const ProgramSettings& current, const SettingsPageValues& page,
                                 std::string_view languageCode) {
    using Field = EBadSettingsValue::Field;
    // All three checks run before the copy below, so a throw leaves current as the only settings
    // in play.
    const auto minutes = intervalMinutes(page.interval);
    if (!minutes)
        throw EBadSettingsValue(Field::Interval, pageText(languageCode, PageText::Interval));
    if (page.packLevel < 0 || page.packLevel > kMaxPackLevel)
        throw EBadSettingsValue(Field::PackLevel, pageText(languageCode, PageText::PackLevel));
    for (const std::string* text : {&page.initDestDir, &page.initRootDir, &page.tempDir,
                                    &page.profilePassword, &page.adminPassword, &page.logDir})
        if (hasLineBreak(*text))
            throw EBadSettingsValue(Field::Text, pageText(languageCode, PageText::LineBreak));

    ProgramSettings s = current;
    // A position of -1 or past the items keeps the current mode; the language is handled the same
    // way below.
    if (inRange(page.startMode, kStartModeItems.size()))
        s.AutoStartMode = page.startMode;
    s.NoQuestions = page.noQuestions;
    s.DetailedInfo = page.detailedInfo;
    s.InitDestDir = page.initDestDir;
    s.InitRootDir = page.initRootDir;
    // Cannot overflow: the largest allowed value, 35791 × 60000 = 2147460000, is below 2147483647.
    s.TimerInterval = *minutes * kMsPerMinute;
    s.TempPath = page.tempDir;
    // The file keeps the mode's ordinal, which reading turns back into both.
    if (const auto mode = overwriteModeOfChoice(page.overwritePosition))
        s.OverwriteMode = static_cast<int>(*mode);
    s.PackLevel = page.packLevel;
    s.ProfilePassword = page.profilePassword;
    s.AdminPassword = page.adminPassword;
    s.LogDirectory = page.logDir;
    s.FullPath = page.fullPath;
    if (inRange(page.languagePosition, kLanguageCodes.size()))
        s.LanguageCode = kLanguageCodes[static_cast<std::size_t>(page.languagePosition)];
    s.KeepTime = page.keepTime;
    return s;
}

} // namespace kd
