/*
 * Turns the entries of a TZipReader's view into text rows for the archive contents list, and maps
 * a sort order to its menu item. contentsRows reads every link text once. contentsRow then fills
 * nine cells per entry in the order of kContentsColumns, with compressionRateText giving the rate
 * cell. Names and directories pass through PrintableText before display.
 */
#include "app/core/restore/ArchiveContents.h"

#include "platform/DateText.h"
#include "platform/PrintableText.h"
#include "zip/format/LinkEntry.h"
#include "zip/reader/TZipReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kd {
namespace {

// The length of the traditional encryption header in front of an entry's data.
constexpr std::uint32_t kEncryptionHeaderSize = 12;

// snprintf cuts the output at 63 characters plus the terminator, which is ample for the short
// number formats used here.
template <class... Args> std::string format(const char* pattern, Args... args) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), pattern, args...);
    return text.data();
}

} // namespace

std::string compressionRateText(std::uint32_t compressedSize, std::uint32_t uncompressedSize,
                                bool encrypted) {
    // Guards the division below against zero.
    if (uncompressedSize == 0)
        return "0%";
    std::int64_t packed = compressedSize;
    // The encryption header is subtracted and clamped at 0. With 412 compressed, 1000 uncompressed
    // and encryption, packed is 400 and saved is 60.0, giving "60%"; without encryption it is
    // 58.8, giving "59%"; 1100 against 1000 gives "-10%".
    if (encrypted)
        packed = std::max<std::int64_t>(0, packed - kEncryptionHeaderSize);
    const double saved = 100.0 * static_cast<double>(std::int64_t{uncompressedSize} - packed) /
                         static_cast<double>(uncompressedSize);
    return std::to_string(std::lround(saved)) + "%";
}

ContentsRow contentsRow(const TZipReader& reader, int index,
                        const std::map<int, std::string>& linkTexts) {
    const TZipHeaderInfo& entry = reader.Entry(index);
    const TDateTime stamp = reader.GetEntryDateTime(index);
    const DateParts when = decodeDateTime(stamp);

    ContentsRow row;
    // Names as the logs show them: a Linux name that is not UTF-8 keeps its bytes
    // readable, and no control character reaches the list.
    row[0] = PrintableText(entry.FileName());
    if (IsLinkEntry(entry)) {
        const auto text = linkTexts.find(index);
        // A link whose index has no text shows "?" as its target.
        row[0] +=
            " -> " + (text == linkTexts.end() ? std::string("?") : PrintableText(text->second));
    }
    row[0] += std::string(entry.IsEncrypted() ? "+" : "") + (entry.HasComment() ? "$" : "");
    // The program's date and a 24-hour time, as its logs and windows show them.
    row[1] = formatShortDate(stamp);
    // The minute is zero-padded but the hour is not: 9 hours and 5 minutes give "9:05".
    row[2] = format("%d:%02d", when.hour, when.minute);
    // %8u pads sizes to eight characters, which suits the right-aligned size columns.
    row[3] = format("%8u", entry.UncompressedSize);
    row[4] = format("%8u", entry.CompressedSize);
    row[5] = compressionRateText(entry.CompressedSize, entry.UncompressedSize, entry.IsEncrypted());
    row[6] = reader.GetEntryMethodName(index);
    row[7] = PrintableText(entry.Directory());
    row[8] = std::to_string(reader.GetEntryDiskNumber(index));
    return row;
}

std::vector<ContentsRow> contentsRows(TZipReader& reader) {
    // Link texts are read once for the whole view and looked up by entry index in each row.
    const std::map<int, std::string> linkTexts = reader.ReadLinkTexts();
    std::vector<ContentsRow> rows;
    rows.reserve(static_cast<std::size_t>(reader.GetEntryCount()));
    for (int i = 0; i < reader.GetEntryCount(); ++i)
        rows.push_back(contentsRow(reader, i, linkTexts));
    return rows;
}

int sortMenuItemOf(TZipSortMode mode) {
    // A linear search returns the first matching item's index.
    for (std::size_t i = 0; i < kSortMenuItems.size(); ++i)
        if (kSortMenuItems[i].mode == mode)
            return static_cast<int>(i);
    return -1;
}

} // namespace kd
