/*
 * Holds the profile messages in Czech, English and Slovak, one Translations entry per ProfileText
 * value. localText casts the enum value to an index into that table and returns the entry in the
 * requested language, so the table's order must follow the enum's order. Callers build full
 * messages by appending their own parts to these texts.
 */
#include "app/core/profiles/ProfileTexts.h"

#include "lang/Translations.h"

#include <array>

namespace kd {
namespace {

constexpr std::array<Translations, 19> kTexts = {{
    {"Heslo smí obsahovat jen písmena bez diakritiky, číslice, mezeru a běžné znaky "
     "(tisknutelné znaky ASCII).",
     "The password may contain only letters without accents, digits, blanks and common "
     "punctuation (printable ASCII characters).",
     "Heslo môže obsahovať iba písmená bez diakritiky, číslice, medzeru a bežné znaky "
     "(tlačiteľné znaky ASCII)."},
    {"Označení profilu nesmí být prázdné.", "The profile name must not be empty.",
     "Označenie profilu nesmie byť prázdne."},
    {"Označení profilu nesmí obsahovat znaky \"/\" a \"\\\".",
     "The profile name must not contain \"/\" or \"\\\".",
     "Označenie profilu nesmie obsahovať znaky \"/\" a \"\\\"."},
    {"Označení profilu nesmí obsahovat tečku.", "The profile name must not contain a dot.",
     "Označenie profilu nesmie obsahovať bodku."},
    {"Profil s tímto označením již existuje: ", "A profile with this name already exists: ",
     "Profil s týmto označením už existuje: "},
    {"Potvrzení hesla", "Confirm the password", "Potvrdenie hesla"},
    {"Zadejte heslo:", "Enter the password:", "Zadajte heslo:"},
    {"Filtr souborů je prázdný: zadejte alespoň jednu masku souborů (například *.*), jinak by "
     "záloha nic neuložila.",
     "The file filter is empty: enter at least one file mask (for example *.*), otherwise the "
     "backup would store nothing.",
     "Filter súborov je prázdny: zadajte aspoň jednu masku súborov (napríklad *.*), inak by "
     "záloha nič neuložila."},
    {"Profil nebyl načten, jeho soubor je větší než 1 MiB: ",
     "The profile was not loaded, its file is larger than 1 MiB: ",
     "Profil nebol načítaný, jeho súbor je väčší ako 1 MiB: "},
    {"Profil nebyl načten, hodnota v jeho souboru je delší než 64 KiB: ",
     "The profile was not loaded, a value in its file is longer than 64 KiB: ",
     "Profil nebol načítaný, hodnota v jeho súbore je dlhšia ako 64 KiB: "},
    {"řádek", "line", "riadok"},
    {"Profil nelze uložit: některá jeho hodnota je delší než 64 KiB.",
     "The profile cannot be saved: one of its values is longer than 64 KiB.",
     "Profil nie je možné uložiť: niektorá jeho hodnota je dlhšia ako 64 KiB."},
    {"Profil je přejmenován, ale jeho zálohy a protokol zůstaly pod původním označením \"",
     "The profile is renamed, but its backups and log stay under its former name \"",
     "Profil je premenovaný, ale jeho zálohy a protokol zostali pod pôvodným označením \""},
    {". Pod novým označením profil ještě neproběhl: spusťte zálohu ručně, plánované zálohy "
     "začnou až po ní.",
     ". Under its new name the profile has not run yet: start a backup by hand; scheduled "
     "backups begin after it.",
     ". Pod novým označením profil ešte neprebehol: spustite zálohu ručne, plánované zálohy "
     "začnú až po nej."},
    {"cílový adresář není dostupný: ", "the target directory cannot be reached: ",
     "cieľový adresár nie je dostupný: "},
    {"mění se i cílový adresář", "the target directory changes too",
     "mení sa aj cieľový adresár"},
    {"soubor již existuje: ", "a file exists already: ", "súbor už existuje: "},
    {"jméno patří archivu jiného profilu: ", "the name is that of another profile's archive: ",
     "meno patrí archívu iného profilu: "},
    {"soubor nelze přejmenovat: ", "a file cannot be renamed: ", "súbor nie je možné premenovať: "},
}};

} // namespace

// Only picks the entry; choosing among the languages is left to Translations::in.
std::string localText(std::string_view languageCode, ProfileText text) {
    return kTexts[static_cast<std::size_t>(text)].in(languageCode);
}

} // namespace kd
