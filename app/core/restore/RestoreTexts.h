#pragma once
#include "app/core/restore/ArchiveNotes.h"
#include "zip/reader/ExtractFailure.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// The restore's own texts that the message table does not hold, in the language
// "CZ", "EN" or "SK" (others give Czech).
enum class RestoreText {
    NotRestored,     // a log line's verdict on an entry, followed by the reason
    RestoredCount,   // followed by the number of entries extracted
    FailedCount,     // followed by the number of entries that could not be
    NothingRestored, // the whole text
    Finished,        // the whole text
    KeptCount,       // followed by the number of files the overwrite rule kept
    RunFailed,       // followed by the error's message
    NoSourceDir,     // the whole text
    NotAZip,         // followed by the archive's path
    Zip64,           // followed by the archive's path
    AesEncrypted,    // an entry's whole reason
    Overlapping,     // an entry's whole reason
    NameTooLong,     // an entry's whole reason
    ReadFailed,      // followed by the engine's message in parentheses
    WriteFailed,     // likewise
    Incomplete,      // the whole text: the archive has no end record
    PartlyFinished,  // the whole text: some files were restored, some could not be
    // Why a restore kept an existing file rather than its entry: the log's verdict.
    KeptNewer,    // the file is newer than its entry
    KeptSameDate, // the file is as old as its entry
    UnnamedEntry, // stands for the name of an entry whose name is empty
    ArchiveUsed,       // followed by the path of an archive a restore reads
    ArchiveUnreadable, // followed by why: an archive of a chain that cannot be read
};
std::string restoreText(std::string_view languageCode, RestoreText text);

// The entry's stored name, or a text saying it has none.
std::string failureName(std::string_view languageCode, const TExtractFailure& failure);

// Why the entry could not be extracted, in the language where the kind of problem
// has a text, else the engine's message.
std::string failureText(std::string_view languageCode, const TExtractFailure& failure);

// The error an archive that cannot be read at all (not a ZIP file, a ZIP64 archive,
// a directory damaged beyond repair) is reported with, in the language, naming the
// archive; nullopt for other errors (cancel, a missing part, ...).
std::optional<std::string> archiveRefusal(std::string_view languageCode, const std::string& archive,
                                          const std::exception& error);

// The closing box of a restore or an extraction: that it finished (or that nothing
// at all came out of the archive), the files extracted, those that could not be and
// those the overwrite rule kept, what was amiss with the archive, then the first few
// failures with their reasons.
std::string extractionReport(std::string_view languageCode, int extracted, int kept,
                             const std::vector<TExtractFailure>& failures,
                             const ArchiveNotes& notes = {});

} // namespace kd
