/*
 * Builds the backup log's lines about an updated archive: its faulty entries, a password change,
 * and a rebuilt directory, in Czech, English or Slovak. Each line comes from a row of kTexts
 * picked by the Text index, and fill() replaces the row's "%1", "%2" and "%3" slots with the
 * entry, the archive and the fault. An entry's line joins two rows, the EntryOf prefix and a
 * verdict row, which is why every verdict row begins with a space or with the text that continues
 * the sentence.
 */
#include "app/core/runs/ArchiveTexts.h"

#include "lang/EngineMessages.h"
#include "lang/Translations.h"
#include "zip/writer/ZipWriterTypes.h"

#include <array>

namespace kd::archive_text {
namespace {

// The values index kTexts and must follow its row order. TextCount sizes the table, while Count is
// a row of its own.
enum Text : std::size_t {
    EntryOf,
    StoredAfresh,
    KeptDamaged,
    KeptOtherPassword,
    Count,
    PasswordChanged,
    Rebuilding,
    Rebuilt,
    TextCount
};

// %1 stands for the entry, %2 for the archive, %3 for what was wrong.
constexpr std::array<Translations, TextCount> kTexts = {{
    {"Položka \"%1\" archivu \"%2\"", "The entry \"%1\" of the archive \"%2\"",
     "Položka \"%1\" archívu \"%2\""},
    {" byla poškozená (%3); je uložena znovu ze svého souboru",
     " was damaged (%3); it is stored afresh from its file",
     " bola poškodená (%3); je uložená znovu zo svojho súboru"},
    {" je poškozená (%3) a její soubor ve zdroji už není; zůstává v archivu, jak byla",
     " is damaged (%3) and its file is no longer in the source; it stays in the archive as it "
     "was",
     " je poškodená (%3) a jej súbor už v zdroji nie je; zostáva v archíve, ako bola"},
    {" zůstává pod dřívějším heslem profilu: její soubor ve zdroji už není",
     " stays under the profile's earlier password: its file is no longer in the source",
     " zostáva pod skorším heslom profilu: jej súbor už v zdroji nie je"},
    {"Poškozených položek archivu nebo položek pod jiným heslem (jsou uvedeny v protokolu): ",
     "Entries of the archive damaged or under another password (listed in the log): ",
     "Poškodených položiek archívu alebo položiek pod iným heslom (sú uvedené v protokole): "},
    {"Heslo profilu se změnilo: všechny soubory jsou v archivu uloženy znovu pod novým heslem.",
     "The profile's password has changed: every file is stored afresh in the archive under the "
     "new one.",
     "Heslo profilu sa zmenilo: všetky súbory sú v archíve uložené znovu pod novým heslom."},
    {"Archiv \"%2\" nemá na konci svůj adresář (je neúplný nebo poškozený); adresář se sestaví z "
     "jeho položek.",
     "The archive \"%2\" lacks its directory at its end (it is incomplete or damaged); the "
     "directory is rebuilt from its entries.",
     "Archív \"%2\" nemá na konci svoj adresár (je neúplný alebo poškodený); adresár sa zostaví "
     "z jeho položiek."},
    {"Archiv \"%2\" je zapsán znovu, celý i s adresářem.",
     "The archive \"%2\" has been written anew, whole, with its directory.",
     "Archív \"%2\" je zapísaný znovu, celý aj s adresárom."},
}};

std::string fill(std::string_view languageCode, Text id, const std::string& entry,
                 const std::string& archive, const std::string& fault) {
    std::string result = kTexts[id].in(languageCode);
    // Slots are filled in the order %1, %2, %3, each only at its first occurrence; a row without a
    // given slot simply leaves that value unused.
    const std::pair<const char*, const std::string*> slots[] = {
        {"%1", &entry}, {"%2", &archive}, {"%3", &fault}};
    for (const auto& [slot, value] : slots)
        if (const std::size_t at = result.find(slot); at != std::string::npos)
            result.replace(at, 2, *value);
    return result;
}

} // namespace

std::string oldEntryLine(std::string_view languageCode, const std::string& archive,
                         const std::string& entry, const std::string& fault,
                         TOldEntryAction action) {
    // Any action other than storing afresh or keeping a damaged entry reads as kept under the
    // earlier password. That row has no "%3", so the fault does not show in it.
    const Text verdict = action == TOldEntryAction::oaStoredAfresh  ? StoredAfresh
                         : action == TOldEntryAction::oaKeptDamaged ? KeptDamaged
                                                                    : KeptOtherPassword;
    // The fault is passed through EngineMessageText before filling. For example, "EN" with archive
    // "a.zip", entry "x.txt" and oaStoredAfresh gives: The entry "x.txt" of the archive "a.zip"
    // was damaged (translated fault); it is stored afresh from its file.
    return fill(languageCode, EntryOf, entry, archive, "") +
           fill(languageCode, verdict, entry, archive, EngineMessageText(fault));
}

std::string countLine(std::string_view languageCode, std::uint64_t count) {
    // The count is appended in plain decimal, without digit grouping.
    return kTexts[Count].in(languageCode) + std::to_string(count);
}

std::string passwordChangedLine(std::string_view languageCode) {
    return kTexts[PasswordChanged].in(languageCode);
}

std::string rebuildingLine(std::string_view languageCode, const std::string& archive) {
    // The rebuild rows contain only "%2", so the entry and the fault are passed empty.
    return fill(languageCode, Rebuilding, "", archive, "");
}

std::string rebuiltLine(std::string_view languageCode, const std::string& archive) {
    return fill(languageCode, Rebuilt, "", archive, "");
}

} // namespace kd::archive_text
