/*
 * Builds the localized lines that report what was amiss in an archive the reader could still read.
 * archiveNotes asks the reader whether it rebuilt the directory and whether the end record states
 * a count. It turns each finding into a line from kTexts. unaccountedEntriesLine gives the line
 * for entries a restore left unaccounted. Every line goes through text, which fills the numeric
 * placeholders.
 */
#include "app/core/restore/ArchiveNotes.h"

#include "lang/Translations.h"
#include "zip/reader/TZipReader.h"

#include <array>

namespace kd {
namespace {

// Each enumerator's value indexes kTexts, so the two orders must stay matched.
enum class Note { Rebuilt, CountDiffers, Unaccounted };

// "%1" and "%2" stand for numbers.
constexpr std::array<Translations, 3> kTexts = {{
    {"Adresář archivu je poškozený: seznam souborů byl sestaven z lokálních hlaviček, "
     "některé soubory mohou chybět.",
     "The archive's directory is damaged: the list of files was rebuilt from the local "
     "headers, some files may be missing.",
     "Adresár archívu je poškodený: zoznam súborov bol zostavený z lokálnych hlavičiek, "
     "niektoré súbory môžu chýbať."},
    {"Koncový záznam archivu uvádí počet položek %1, adresář archivu jich obsahuje %2: "
     "obnovují se položky adresáře.",
     "The archive's end record gives %1 entries, its directory holds %2: the directory's "
     "entries are restored.",
     "Koncový záznam archívu uvádza počet položiek %1, adresár archívu ich obsahuje %2: "
     "obnovujú sa položky adresára."},
    {"Položek archivu, které nebyly obnoveny ani uvedeny výše: %1",
     "Entries of the archive neither restored nor named above: %1",
     "Položiek archívu, ktoré neboli obnovené ani uvedené vyššie: %1"},
}};

std::string text(std::string_view languageCode, Note note, int first, int second = 0) {
    std::string t = kTexts[static_cast<std::size_t>(note)].in(languageCode);
    // Each placeholder is replaced once, at its first occurrence; a text without it is unchanged,
    // so the 0 passed for Rebuilt never appears. CountDiffers with 5 and 4 reads "...gives 5
    // entries, its directory holds 4...".
    for (const auto& [slot, value] : {std::pair{"%1", first}, std::pair{"%2", second}})
        if (const std::size_t at = t.find(slot); at != std::string::npos)
            t.replace(at, 2, std::to_string(value));
    return t;
}

} // namespace

ArchiveNotes archiveNotes(std::string_view languageCode, const TZipReader& reader) {
    ArchiveNotes notes;
    if (reader.DirectoryRebuilt()) {
        notes.lines.push_back(text(languageCode, Note::Rebuilt, 0));
        // Only a rebuilt directory marks the notes damaged; a differing count is reported but does
        // not.
        notes.damaged = true;
    }
    // A line is added whenever the reader returns a stated count, which is paired with the entries
    // actually read.
    if (const auto stated = reader.StatedEntryCount())
        notes.lines.push_back(
            text(languageCode, Note::CountDiffers, *stated, reader.GetEntryCount()));
    return notes;
}

std::string unaccountedEntriesLine(std::string_view languageCode, int entries) {
    return text(languageCode, Note::Unaccounted, entries);
}

} // namespace kd
