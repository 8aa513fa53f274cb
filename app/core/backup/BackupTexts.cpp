/*
 * Builds the backup run's log sentences in the run's language. Each sentence comes from a row of
 * three-language templates picked by the Text index. Each public function takes the row for its
 * case, passes any system reason through EngineMessageText, and lets filled() put its values into
 * the "%s" slots in order.
 */
#include "app/core/backup/BackupTexts.h"

#include "lang/EngineMessages.h"
#include "lang/Translations.h"

#include <array>
#include <initializer_list>

namespace kd::backup_text {
namespace {

// Each enumerator indexes a row of kTexts and TextCount sizes the array. The rows must therefore
// stay in enumerator order, and a new text needs an enumerator before TextCount and a row at the
// same position.
enum Text : std::size_t {
    CannotDelete,
    CannotRename,
    Wiped,
    NotWiped,
    WipedNothingStored,
    NothingChanged,
    NothingYoung,
    NoArchiveFlag,
    OldestVersionRoom,
    TextCount
};

// Each row holds the Czech, English and Slovak form, in that order. The number of "%s" in a row
// matches the values its function passes: two for CannotDelete, three for CannotRename, none for
// WipedNothingStored and NoArchiveFlag.
constexpr std::array<Translations, TextCount> kTexts = {{
    {"Nejstarší verzi zálohy \"%s\" nelze smazat (%s); zůstává více verzí, než je nastaveno.",
     "The oldest version \"%s\" of the backup cannot be deleted (%s); more versions than set "
     "are kept.",
     "Najstaršiu verziu zálohy \"%s\" nemožno zmazať (%s); zostáva viac verzií, než je "
     "nastavené."},
    {"Verzi zálohy \"%s\" nelze přejmenovat na \"%s\" (%s); verze zůstávají pod svými čísly.",
     "The backup version \"%s\" cannot be renamed to \"%s\" (%s); the versions keep their "
     "numbers.",
     "Verziu zálohy \"%s\" nemožno premenovať na \"%s\" (%s); verzie zostávajú pod svojimi "
     "číslami."},
    {"Výměnný disk %s byl smazán.", "The removable disk %s was wiped.",
     "Vymeniteľný disk %s bol zmazaný."},
    {"Výměnný disk %s nebyl smazán: nebylo co zálohovat.",
     "The removable disk %s was not wiped: there was nothing to back up.",
     "Vymeniteľný disk %s nebol zmazaný: nebolo čo zálohovať."},
    {"Nic nebylo uloženo, přestože výměnný disk byl smazán: dřívější zálohy na něm již nejsou.",
     "Nothing was stored, although the removable disk had been wiped: the earlier backups on it "
     "are gone.",
     "Nič nebolo uložené, hoci vymeniteľný disk bol zmazaný: skoršie zálohy na ňom už nie sú."},
    {"Od minulé zálohy (%s) se žádný soubor nezměnil; dosavadní zálohy zůstávají beze změny.",
     "No file has changed since the last backup (%s); the existing backups are kept unchanged.",
     "Od minulej zálohy (%s) sa žiadny súbor nezmenil; doterajšie zálohy zostávajú bez zmeny."},
    {"Žádný soubor nebyl změněn v posledních %s dnech; dosavadní zálohy zůstávají beze změny.",
     "No file was changed within the last %s days; the existing backups are kept unchanged.",
     "Žiadny súbor nebol zmenený v posledných %s dňoch; doterajšie zálohy zostávajú bez zmeny."},
    {"Žádný soubor nemá nastaven archivní příznak (od poslední zálohy se nezměnil); dosavadní "
     "zálohy zůstávají beze změny.",
     "No file has its archive flag set (none changed since it was backed up); the existing "
     "backups are kept unchanged.",
     "Žiadny súbor nemá nastavený archívny príznak (od poslednej zálohy sa nezmenil); doterajšie "
     "zálohy zostávajú bez zmeny."},
    {"Cíl musí pojmout o jeden archiv více, než kolik verzí se uchovává: nejstarší verze se maže "
     "až po dokončení nového archivu. Místo by uvolnilo smazání nejstarší verze (%s).",
     "The target needs room for one archive more than the versions kept: the oldest version is "
     "deleted only once the new archive is complete. Deleting the oldest version (%s) would make "
     "room.",
     "Cieľ musí pojať o jeden archív viac, než koľko verzií sa uchováva: najstaršia verzia sa "
     "maže až po dokončení nového archívu. Miesto by uvoľnilo zmazanie najstaršej verzie (%s)."},
}};

// The text with each "%s" replaced by the next value, in order.
std::string filled(std::string_view languageCode, Text id,
                   std::initializer_list<std::string> values) {
    std::string result = kTexts[id].in(languageCode);
    // The search starts past each inserted value, so a value that itself holds "%s" is never
    // filled in turn.
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = result.find("%s", from);
        // Values beyond the slots are dropped. Slots beyond the values stay as a literal "%s".
        if (at == std::string::npos)
            break;
        result.replace(at, 2, value);
        // For example, a value of four characters put in at position 10 moves the search on to
        // position 14.
        from = at + value.size();
    }
    return result;
}

std::string reasonText(const std::string& reason) {
    // The raw system reason is not shown as it stands; it goes through EngineMessageText before it
    // enters the sentence.
    return EngineMessageText(reason);
}

} // namespace

std::string cannotDeleteVersion(std::string_view languageCode, const std::string& path,
                                const std::string& reason) {
    // The values come in the template's slot order: path, then reason.
    return filled(languageCode, CannotDelete, {path, reasonText(reason)});
}

std::string cannotRenameVersion(std::string_view languageCode, const std::string& from,
                                const std::string& to, const std::string& reason) {
    // Order matters: the old name, the new name, then the reason fill the three slots left to
    // right.
    return filled(languageCode, CannotRename, {from, to, reasonText(reason)});
}

std::string diskWiped(std::string_view languageCode, const std::string& root) {
    return filled(languageCode, Wiped, {root});
}

std::string diskNotWiped(std::string_view languageCode, const std::string& root) {
    return filled(languageCode, NotWiped, {root});
}

std::string wipedAndNothingStored(std::string_view languageCode) {
    return filled(languageCode, WipedNothingStored, {});
}

std::string nothingChangedSince(std::string_view languageCode, const std::string& lastRun) {
    return filled(languageCode, NothingChanged, {lastRun});
}

std::string nothingYoungerThan(std::string_view languageCode, int days) {
    // The count is turned into text with std::to_string, so 7 shows as "7".
    return filled(languageCode, NothingYoung, {std::to_string(days)});
}

std::string nothingWithArchiveFlag(std::string_view languageCode) {
    return filled(languageCode, NoArchiveFlag, {});
}

std::string roomOfOldestVersion(std::string_view languageCode, const std::string& oldest) {
    return filled(languageCode, OldestVersionRoom, {oldest});
}

} // namespace kd::backup_text
