/*
 * Composes the log lines for files and directories a backup leaves out, plus fixed lines and
 * verdicts used by runs and restores, in Czech, English or Slovak. Most left-out lines are three
 * kTexts rows around the name: a Before row, the After row that follows it, then a verdict. line()
 * picks these rows from the skip reason and appends the system's detail through withDetail. A file
 * that could not be opened, with nothing of it kept, takes the message table's line from run_log
 * instead. Byte counts inside a text are grouped by byteCount.
 */
#include "app/core/runs/LeftOutTexts.h"

#include "app/core/logs/RunLogs.h"
#include "lang/EngineMessages.h"
#include "lang/Translations.h"
#include "zip/writer/ZipWriterTypes.h"

#include <array>

namespace kd::left_out {
namespace {

// Texts with the name in between: before the name, after it (what happened, without
// the verdict), then the verdicts.
enum Text : std::size_t {
    // line() finds each After row as the one right after its Before row, so every pair must stay
    // adjacent and in this order.
    DirectoryBefore,
    DirectoryAfter,
    ChangedBefore,
    ChangedAfter,
    SpecialBefore,
    SpecialAfter,
    TooLongBefore,
    TooLongAfter,
    NameTakenBefore, // the entry name, then NameTakenBetween, the file, NameTakenAfter
    NameTakenBetween,
    NameTakenAfter,
    ReadFailedBefore,
    ReadFailedAfter,
    TooLargeBefore,
    TooLargeAfter,
    NotOpenedBefore,
    NotOpenedAfter,
    // Three verdict rows exist because the Czech and Slovak wording differs after a directory, a
    // file and a path.
    ContentsNotBackedUp,
    FileNotBackedUp,
    PathNotBackedUp,
    EarlierCopyKept,
    // The rows from here on stand alone; kTexts must list every row in this enum's order, with
    // TextCount as its size.
    Count,
    EmptyRun,
    NoMasks,
    OwnArchive,
    SameName,
    NewFile,
    TextCount
};

constexpr std::array<Translations, TextCount> kTexts = {{
    {"Adresář \"", "Directory \"", "Adresár \""},
    {"\" nelze přečíst", "\" cannot be read", "\" nemožno prečítať"},
    {"Soubor \"", "File \"", "Súbor \""},
    {"\" se během čtení stále měnil", "\" kept changing while it was read",
     "\" sa počas čítania stále menil"},
    {"Soubor \"", "File \"", "Súbor \""},
    {"\" není obyčejný soubor (roura, soket nebo zařízení)",
     "\" is not a regular file (a pipe, socket or device)",
     "\" nie je obyčajný súbor (rúra, soket alebo zariadenie)"},
    {"Cesta \"", "Path \"", "Cesta \""},
    {"\" je pro systém příliš dlouhá", "\" is too long for the system",
     "\" je pre systém príliš dlhá"},
    {"Jméno \"", "The name \"", "Meno \""},
    {"\" má v archivu už jiný soubor, \"", "\" in the archive already belongs to another file, \"",
     "\" má v archíve už iný súbor, \""},
    {"\" nebude zálohován", "\" will not be backed up", "\" nebude zálohovaný"},
    {"Soubor \"", "File \"", "Súbor \""},
    {"\" nelze přečíst", "\" cannot be read", "\" nemožno prečítať"},
    {"Soubor \"", "File \"", "Súbor \""},
    {"\" je větší než %s bajtů, nejvíc, co pojme archiv ZIP bez ZIP64",
     "\" is larger than %s bytes, the most a ZIP archive without ZIP64 holds",
     "\" je väčší ako %s bajtov, najviac, čo pojme archív ZIP bez ZIP64"},
    {"Soubor \"", "File \"", "Súbor \""},
    {"\" nelze otevřít", "\" cannot be opened", "\" nemožno otvoriť"},
    {", jeho obsah nebude zálohován", ", its contents will not be backed up",
     ", jeho obsah nebude zálohovaný"},
    {", nebude zálohován", ", it will not be backed up", ", nebude zálohovaný"},
    {", nebude zálohována", ", it will not be backed up", ", nebude zálohovaná"},
    {"; v archivu zůstává jeho dřívější záloha", "; the archive keeps its earlier copy",
     "; v archíve zostáva jeho skoršia záloha"},
    {"Vynecháno souborů a adresářů (jsou uvedeny v protokolu): ",
     "Files and directories left out (listed in the log): ",
     "Vynechaných súborov a adresárov (sú uvedené v protokole): "},
    {"Ve zdroji nebylo nic k zálohování; dosavadní zálohy zůstávají beze změny.",
     "The source held nothing to back up; the existing backups are kept unchanged.",
     "V zdroji nebolo nič na zálohovanie; doterajšie zálohy zostávajú bez zmeny."},
    {"Profil nemá žádnou masku souborů, nebylo co zálohovat; dosavadní zálohy zůstávají beze "
     "změny.",
     "The profile has no file mask, there was nothing to back up; the existing backups are kept "
     "unchanged.",
     "Profil nemá žiadnu masku súborov, nebolo čo zálohovať; doterajšie zálohy zostávajú bez "
     "zmeny."},
    {"archiv zálohy profilu se nepřepisuje", "the profile's own backup archive is not overwritten",
     "archív zálohy profilu sa neprepisuje"},
    {"soubor stejného jména už tato obnova zapsala, nepřepisuje se",
     "this restore has already written a file of the same name, it is not overwritten",
     "súbor s rovnakým menom už táto obnova zapísala, neprepisuje sa"},
    {"obnoven ze zálohy", "restored from the backup", "obnovený zo zálohy"},
}};

std::string text(std::string_view languageCode, Text id) {
    return kTexts[id].in(languageCode);
}

std::string withDetail(const std::string& line, const std::string& detail) {
    // An empty detail adds nothing; otherwise the detail goes in parentheses after
    // EngineMessageText has rendered it.
    return detail.empty() ? line : line + " (" + EngineMessageText(detail) + ")";
}

// 4294967294 as "4 294 967 294" (Czech, Slovak) or "4,294,967,294" (English).
std::string byteCount(std::string_view languageCode, std::uint64_t count) {
    const std::string digits = std::to_string(count);
    const char separator = languageCode == "EN" ? ',' : ' ';
    std::string result;
    // A separator goes before digit i when the digits from i to the end number a multiple of
    // three. For "1234567" that happens at positions 1 and 4, giving "1,234,567" in "EN"; numbers
    // with fewer than four digits get no separator.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

} // namespace

bool isLeftOut(TSkipReason reason) {
    // srOpenFailed reaches line()'s default branch; each of the other reasons listed here has its
    // own case there.
    switch (reason) {
    case TSkipReason::srOpenFailed:
    case TSkipReason::srUnreadableDir:
    case TSkipReason::srFileChanged:
    case TSkipReason::srSpecialFile:
    case TSkipReason::srPathTooLong:
    case TSkipReason::srNameTaken:
    case TSkipReason::srReadFailed:
    case TSkipReason::srTooLarge:
        return true;
    default:
        return false;
    }
}

std::string line(std::string_view languageCode, TSkipReason reason, const std::string& name,
                 const std::string& detail, bool earlierCopyKept) {
    // What happened, and the verdict: nothing of the file goes in, or the archive
    // keeps the entry an earlier run made of it.
    Text before = NotOpenedBefore;
    // These defaults serve srOpenFailed, and any other reason that reaches the default branch when
    // an earlier copy is kept.
    Text verdict = FileNotBackedUp;
    switch (reason) {
    case TSkipReason::srUnreadableDir:
        before = DirectoryBefore;
        verdict = ContentsNotBackedUp;
        break;
    case TSkipReason::srFileChanged:
        before = ChangedBefore;
        break;
    case TSkipReason::srSpecialFile:
        before = SpecialBefore;
        break;
    case TSkipReason::srPathTooLong:
        before = TooLongBefore;
        verdict = PathNotBackedUp;
        break;
    // This line ignores earlierCopyKept and never adds a detail in parentheses.
    case TSkipReason::srNameTaken: // the detail is the entry name
        return text(languageCode, NameTakenBefore) + detail + text(languageCode, NameTakenBetween) +
               name + text(languageCode, NameTakenAfter);
    case TSkipReason::srReadFailed:
        before = ReadFailedBefore;
        break;
    case TSkipReason::srTooLarge:
        before = TooLargeBefore;
        break;
    default:
        // The message table's line when nothing of the file is kept.
        if (!earlierCopyKept)
            return withDetail(run_log::fileNotOpenedLine(name), detail);
        // When an earlier copy is kept, the NotOpened rows are used instead, so the line can say
        // that the archive keeps that copy.
        break;
    }
    std::string result = text(languageCode, before) + name;
    // This relies on each After row following its Before row directly in the enum.
    std::string after = text(languageCode, static_cast<Text>(before + 1));
    // Only TooLargeAfter holds "%s", which becomes kMaxZipSize grouped for the language.
    if (const std::size_t slot = after.find("%s"); slot != std::string::npos)
        after.replace(slot, 2, byteCount(languageCode, kMaxZipSize));
    // For example, "EN" with srFileChanged, name "a.txt", no detail and no earlier copy gives:
    // File "a.txt" kept changing while it was read, it will not be backed up.
    result += after + text(languageCode, earlierCopyKept ? EarlierCopyKept : verdict);
    // The system's reason says it all for a path too long.
    return reason == TSkipReason::srPathTooLong ? result : withDetail(result, detail);
}

std::string countLine(std::string_view languageCode, std::uint64_t count) {
    // The count is appended in plain decimal.
    return text(languageCode, Count) + std::to_string(count);
}

std::string emptyRunLine(std::string_view languageCode) {
    return text(languageCode, EmptyRun);
}

std::string noMasksLine(std::string_view languageCode) {
    return text(languageCode, NoMasks);
}

std::string ownArchiveText(std::string_view languageCode) {
    return text(languageCode, OwnArchive);
}

std::string sameNameText(std::string_view languageCode) {
    return text(languageCode, SameName);
}

std::string newFileText(std::string_view languageCode) {
    return text(languageCode, NewFile);
}

} // namespace kd::left_out
