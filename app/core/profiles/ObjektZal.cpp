/*
 * Reads and writes a backup profile as a text file of 27 lines, one value per line in a fixed
 * order. Loading reads the file up to a byte limit and splits it both after decoding and as raw
 * bytes. It rejects any line past the field limit and only then maps each line to a field. Saving
 * turns every field back into one line in the same order, checks the same limit and writes the
 * lines with a byte order mark. The position of each value is the whole format, so recordFromLines
 * and linesFromRecord must change together.
 */
#include "app/core/profiles/ObjektZal.h"

#include "app/core/profiles/ProfileFileRules.h"
#include "app/core/profiles/ProfilePassword.h"
#include "app/core/profiles/ProfileTexts.h"
#include "lang/TResourceStrings.h"
#include "lang/Translations.h"
#include "platform/AtomicFile.h"
#include "platform/DateText.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace kd {
namespace {

// Index into both line lists; linesFromRecord puts Password at this same position.
constexpr std::size_t kPasswordLine = 14; // zero-based
constexpr std::size_t kProfileLines = 27;
// Upper bounds for integerInRange that equal the maximum of the field types, so a value within
// them fits its field when cast below.
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxInt16 = std::numeric_limits<std::int16_t>::max();

// Lines past the end of a shorter file read as empty.
class ProfileLines {
public:
    // The decoded lines serve every field; the raw lines keep the undecoded bytes, which only the
    // password of a file without the mark needs.
    explicit ProfileLines(const std::string& bytes)
        : lines_(splitLines(decodeTextBytes(bytes))), raw_(splitLines(bytes)),
          ours_(bytes.starts_with(Utf8Bom)) {}

    std::string_view text(std::size_t index) const { return at(lines_, index); }
    std::string_view raw(std::size_t index) const { return at(raw_, index); }
    // Written by this program (it starts with a byte order mark): UTF-8 for certain.
    bool ours() const { return ours_; }

private:
    // The returned view points into this object's vectors, so it must not outlive the ProfileLines
    // it came from.
    static std::string_view at(const std::vector<std::string>& lines, std::size_t index) {
        return index < lines.size() ? std::string_view(lines[index]) : std::string_view();
    }

    std::vector<std::string> lines_;
    std::vector<std::string> raw_;
    bool ours_;
};

TObjektZal recordFromLines(const std::string& name, const ProfileLines& in) {
    TObjektZal r;
    r.Name = name;
    r.Description = in.text(0);
    r.SourceDir = withTrailingSlash(std::string(in.text(1)));
    r.TargetDir = withTrailingSlash(std::string(in.text(2)));
    r.Masks = in.text(3);
    r.PeriodValue = static_cast<std::uint8_t>(integerInRange(in.text(4), 0, 255));
    r.VersionsKept = static_cast<std::uint8_t>(integerInRange(in.text(5), 0, 255));
    r.SplitMode = splitModeFromWord(in.text(6));
    r.FirstPartSize = static_cast<std::int32_t>(integerInRange(in.text(7), 0, kMaxInt32));
    r.NextPartSize = static_cast<std::int32_t>(integerInRange(in.text(8), 0, kMaxInt32));
    r.WipeDisk = parseYesNo(in.text(9));
    r.Recurse = parseYesNo(in.text(10));
    r.PeriodKind = periodKindFromDigit(in.text(11));
    // An empty or unreadable start time means midnight.
    r.StartTime = parseTime(in.text(12)).value_or(0.0);
    r.RunAfterStart = parseYesNo(in.text(13));
    // Only a file of the original program may need its raw bytes to find the password.
    r.Password = in.ours() ? std::string(in.text(kPasswordLine))
                           : storedPasswordFromLine(in.text(kPasswordLine), in.raw(kPasswordLine));
    r.Paused = parseYesNo(in.text(15));
    r.ExcludedMasks = in.text(16);
    r.BackupKind = backupKindFromLine(in.text(17));
    r.AgeDays = static_cast<std::int16_t>(integerInRange(in.text(18), 0, kMaxInt16));
    r.SelfExtract = parseYesNo(in.text(19));
    r.ArchiveBitOnly = parseYesNo(in.text(20));
    r.ResetArchiveBit = parseYesNo(in.text(21));
    r.ExcludedDirs = in.text(22);
    r.NewArchive = parseYesNo(in.text(23));
    r.MailTo = in.text(24);
    r.NetUser = in.text(25);
    r.NetPassword = in.text(26);
    return r;
}

// Emits the fields in exactly the order recordFromLines reads them. std::to_string on a
// std::uint8_t field promotes it to int, so a PeriodValue of 7 is written as "7", not as a control
// character.
std::vector<std::string> linesFromRecord(const TObjektZal& r) {
    return {
        singleLine(r.Description),
        singleLine(r.SourceDir),
        singleLine(r.TargetDir),
        singleLine(r.Masks),
        std::to_string(r.PeriodValue),
        std::to_string(r.VersionsKept),
        std::string(splitModeWord(r.SplitMode)),
        std::to_string(r.FirstPartSize),
        std::to_string(r.NextPartSize),
        std::string(yesNoWord(r.WipeDisk)),
        std::string(yesNoWord(r.Recurse)),
        std::string(periodKindDigit(r.PeriodKind)),
        formatTimeExact(r.StartTime),
        std::string(yesNoWord(r.RunAfterStart)),
        singleLine(r.Password),
        std::string(yesNoWord(r.Paused)),
        singleLine(r.ExcludedMasks),
        std::to_string(r.BackupKind),
        std::to_string(r.AgeDays),
        std::string(yesNoWord(r.SelfExtract)),
        std::string(yesNoWord(r.ArchiveBitOnly)),
        std::string(yesNoWord(r.ResetArchiveBit)),
        singleLine(r.ExcludedDirs),
        std::string(yesNoWord(r.NewArchive)),
        singleLine(r.MailTo),
        singleLine(r.NetUser),
        singleLine(r.NetPassword),
    };
}

} // namespace

std::string profileFilePath(const std::string& dir, const std::string& name) {
    return withTrailingSlash(dir) + name + ".lus";
}

void LoadProfile(TObjektZal& record, const std::string& dir, const std::string& name) {
    // find_last_of gives npos when there is no slash, and npos + 1 wraps to 0, so "Daily" stays
    // "Daily" while "sub/Daily" becomes "Daily".
    const std::string baseName = name.substr(name.find_last_of('/') + 1);
    const std::string path = profileFilePath(dir, baseName);
    std::optional<std::string> bytes;
    try {
        bytes = readFileUpTo(path, kMaxProfileFileBytes);
    } catch (const Exception& e) {
        throw Exception("Cannot load the profile \"" + baseName + "\": " + e.what());
    }
    // An empty result here is taken as a file past kMaxProfileFileBytes, apart from the read
    // errors caught above.
    if (!bytes)
        throw Exception(localText(LanguageCode, ProfileText::FileTooLarge) + path);
    const ProfileLines lines(*bytes);
    for (std::size_t line = 0; line < kProfileLines; ++line)
        if (lines.text(line).size() > kMaxProfileFieldBytes)
            throw Exception(localText(LanguageCode, ProfileText::FieldTooLong) + path + ", " +
                            localText(LanguageCode, ProfileText::LineWord) + " " +
                            std::to_string(line + 1));
    // The record is assigned only after every check has passed, so any throw above leaves the
    // caller's record as it was.
    record = recordFromLines(baseName, lines);
}

void SaveProfile(const TObjektZal& record, const std::string& dir) {
    // The name becomes a file name beside the executable and must stay there.
    if (record.Name.empty() || record.Name.find('/') != std::string::npos)
        throw Exception("Cannot save the profile \"" + record.Name + "\": invalid name");
    // Never a file that the next start would refuse to load (values within their limit
    // keep the whole file far below its own).
    const std::vector<std::string> lines = linesFromRecord(record);
    // Checked before anything is written, so an oversized value leaves the existing file
    // untouched.
    if (std::any_of(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.size() > kMaxProfileFieldBytes; }))
        throw Exception(localText(LanguageCode, ProfileText::SaveTooLarge));
    try {
        // The byte order mark tells the file from one of the original program (whose
        // password line may need its raw bytes) and keeps a description starting with
        // U+FEFF from being taken for one.
        writeTextLines(profileFilePath(dir, record.Name), lines, true);
    } catch (const Exception& e) {
        throw Exception("Cannot save the profile \"" + record.Name + "\": " + e.what());
    }
}

std::string PeriodKindText(const TObjektZal& record, std::string_view languageCode) {
    static constexpr Translations kKinds[] = {
        {"Ručně", "Manual", "Ručne"}, {"Den", "Day", "Deň"},           {"Týden", "Week", "Týždeň"},
        {"Měsíc", "Month", "Mesiac"}, {"Minuty", "Minutes", "Minúty"},
    };
    // PeriodKind values above 4 are clamped to the last entry, so a stored 9 shows the minutes
    // text instead of reading past the table.
    return kKinds[std::min<std::size_t>(record.PeriodKind, 4)].in(languageCode);
}

} // namespace kd
