/*
 * Gives the restore's messages in the user's language from a fixed table that holds each text in
 * Czech, English and Slovak. restoreText is the single lookup, and every other function builds on
 * it. failureName and failureText make the line for an entry that was not extracted.
 * archiveRefusal turns the engine's refusal of an archive into a message. extractionReport joins
 * the counts, the archive's notes and at most ten failure lines into the closing box's text.
 */
#include "app/core/restore/RestoreTexts.h"

#include "lang/EngineMessages.h"
#include "lang/Translations.h"
#include "platform/PrintableText.h"
#include "zip/format/ZipExceptions.h"

#include <array>

namespace kd {
namespace {

// restoreText picks a row by the numeric value of RestoreText, so the rows must stay in that
// enum's order, and the size must cover each of its values.
constexpr std::array<Translations, 22> kTexts = {{
    {"nelze obnovit: ", "not restored: ", "nemožno obnoviť: "},
    {"Obnoveno souborů: ", "Files restored: ", "Obnovených súborov: "},
    {"Nepodařilo se obnovit: ", "Could not be restored: ", "Nepodarilo sa obnoviť: "},
    {"Ze zálohy nebyl obnoven žádný soubor.", "No file was restored from the backup.",
     "Zo zálohy nebol obnovený žiadny súbor."},
    {"Obnova je dokončena.", "The restore is finished.", "Obnova je dokončená."},
    {"Ponecháno stávajících souborů: ", "Existing files kept: ",
     "Ponechaných existujúcich súborov: "},
    {"Obnova nebyla dokončena: ", "The restore did not complete: ", "Obnova nebola dokončená: "},
    {"Profil nemá zdrojový adresář, není kam obnovit.",
     "The profile has no source directory to restore into.",
     "Profil nemá zdrojový adresár, nie je kam obnoviť."},
    {"Soubor není platný archiv ZIP: ", "Not a valid zip file: ",
     "Súbor nie je platný archív ZIP: "},
    {"Archiv ve formátu ZIP64 (nad 4 GiB nebo 65535 souborů) nelze číst: ",
     "ZIP64 archives (over 4 GiB or 65535 files) cannot be read: ",
     "Archív vo formáte ZIP64 (nad 4 GiB alebo 65535 súborov) nie je možné čítať: "},
    {"šifrování AES není podporováno", "AES encryption is not supported",
     "šifrovanie AES nie je podporované"},
    {"data se překrývají s jinou položkou archivu (možná zip bomba)",
     "its data overlap another entry of the archive (possible zip bomb)",
     "dáta sa prekrývajú s inou položkou archívu (možná zip bomba)"},
    {"jméno je delší než 65535 bajtů", "the name is longer than 65535 bytes",
     "meno je dlhšie ako 65535 bajtov"},
    {"archiv nelze dočíst, data souboru nejsou celá",
     "the archive cannot be read to the end of the file's data",
     "archív nie je možné dočítať, dáta súboru nie sú celé"},
    {"soubor nelze zapsat", "the file cannot be written", "súbor nie je možné zapísať"},
    {"Archiv je neúplný nebo poškozený: chybí jeho koncový záznam",
     "The archive is incomplete or damaged: its end record is missing",
     "Archív je neúplný alebo poškodený: chýba jeho koncový záznam"},
    {"Obnova skončila, ale některé soubory obnovit nešlo.",
     "The restore ended, but some files could not be restored.",
     "Obnova skončila, ale niektoré súbory nebolo možné obnoviť."},
    {"ponechán, soubor je novější než v záloze", "kept, the file is newer than in the backup",
     "ponechaný, súbor je novší ako v zálohe"},
    {"ponechán, soubor má stejné datum jako v záloze",
     "kept, the file has the same date as in the backup",
     "ponechaný, súbor má rovnaký dátum ako v zálohe"},
    {"(položka bez jména)", "(an entry without a name)", "(položka bez mena)"},
    {"Obnova z archivu: ", "Restoring from the archive: ", "Obnova z archívu: "},
    {"archiv nelze přečíst, jeho soubory nejsou obnoveny: ",
     "the archive cannot be read, its files are not restored: ",
     "archív nie je možné prečítať, jeho súbory nie sú obnovené: "},
}};

// Entries named in the box; the rest only counted.
constexpr std::size_t kListedFailures = 10;

} // namespace

// The enum value is the row index into kTexts, so with 22 rows the values run from 0 to 21.
std::string restoreText(std::string_view languageCode, RestoreText text) {
    return kTexts[static_cast<std::size_t>(text)].in(languageCode);
}

// An entry stored without a name shows as the translated placeholder, so the report never has a
// bare ": reason" line.
std::string failureName(std::string_view languageCode, const TExtractFailure& failure) {
    return failure.Name.empty() ? restoreText(languageCode, RestoreText::UnnamedEntry)
                                : failure.Name;
}

// Problems with a text of their own get it in the user's language. Read and write failures also
// append the engine's message, for example "the file cannot be written (" + message + ")".
std::string failureText(std::string_view languageCode, const TExtractFailure& failure) {
    switch (failure.Problem) {
    case TExtractProblem::AesEncrypted:
        return restoreText(languageCode, RestoreText::AesEncrypted);
    case TExtractProblem::Overlapping:
        return restoreText(languageCode, RestoreText::Overlapping);
    case TExtractProblem::NameTooLong:
        return restoreText(languageCode, RestoreText::NameTooLong);
    case TExtractProblem::ReadFailed:
        return restoreText(languageCode, RestoreText::ReadFailed) + " (" +
               EngineMessageText(failure.Message) + ")";
    case TExtractProblem::WriteFailed:
        return restoreText(languageCode, RestoreText::WriteFailed) + " (" +
               EngineMessageText(failure.Message) + ")";
    case TExtractProblem::Other:
        break;
    }
    // This is reached for Other and for any value the switch does not name, and it gives the
    // engine's message alone.
    return EngineMessageText(failure.Message);
}

std::optional<std::string> archiveRefusal(std::string_view languageCode, const std::string& archive,
                                          const std::exception& error) {
    // The ZIP64 check comes first because that refusal has its own lead text, while a bad archive
    // and a non-ZIP one share the NotAZip text.
    const bool zip64 = dynamic_cast<const EZip64NotSupported*>(&error) != nullptr;
    if (!zip64 && !dynamic_cast<const EBadZipFile*>(&error) &&
        !dynamic_cast<const ENotAZipFile*>(&error))
        return std::nullopt;
    // For example, in English: "Not a valid zip file: " followed by the archive's path.
    std::string text =
        restoreText(languageCode, zip64 ? RestoreText::Zip64 : RestoreText::NotAZip) + archive;
    // The engine's detail, when it says more than the plain refusal.
    if (std::string_view(error.what()) != kMsgNotValidZip)
        text += " (" + EngineMessageText(error.what()) + ")";
    // Any other exception gives nullopt, and readArchive then rethrows it unchanged.
    return text;
}

// The verdict is chosen in this order. Nothing extracted and nothing kept gives NothingRestored,
// even when there are failures. Otherwise it is Finished only with no failure and no rebuilt
// directory, and PartlyFinished in every other case. For example, 0 extracted, 3 kept and 1
// failure gives PartlyFinished.
std::string extractionReport(std::string_view languageCode, int extracted, int kept,
                             const std::vector<TExtractFailure>& failures,
                             const ArchiveNotes& notes) {
    // Never "finished" over files that could not be restored, or may be lost.
    const RestoreText verdict = extracted == 0 && kept == 0 ? RestoreText::NothingRestored
                                : failures.empty() && !notes.damaged
                                    ? RestoreText::Finished
                                    : RestoreText::PartlyFinished;
    // The verdict is followed by three labelled count lines. The failed count is the full number
    // of failures, including those beyond the listed ten.
    std::string text =
        restoreText(languageCode, verdict) + "\n" +
        restoreText(languageCode, RestoreText::RestoredCount) + std::to_string(extracted) + "\n" +
        restoreText(languageCode, RestoreText::FailedCount) + std::to_string(failures.size()) +
        "\n" + restoreText(languageCode, RestoreText::KeptCount) + std::to_string(kept);
    // The archive's notes come after the counts and before the failed entries' names.
    for (const std::string& line : notes.lines)
        text += "\n" + line;
    // Failures are listed in the order given, and at most kListedFailures of them are named.
    for (std::size_t i = 0; i < failures.size() && i < kListedFailures; ++i) {
        // One line each, as in the log, whatever the name holds.
        text += '\n';
        text += PrintableText(failureName(languageCode, failures[i]) + ": " +
                              failureText(languageCode, failures[i]));
    }
    // With 12 failures, for example, ten are named, then a line "...", while the count line still
    // says 12.
    if (failures.size() > kListedFailures)
        text += "\n...";
    return text;
}

} // namespace kd
