/*
 * Supplies the restore's side of reading a split or spanned archive set. findLastPart points a
 * reader whose archive lacks its end record at the set's highest part. DiskRequests swaps in an
 * OnGetNextDisk handler that names each following part and, for spanned sets, asks the user for
 * the disk first. Both build their prompts and errors from kTexts through text(), and both end the
 * run by throwing EMissingVolume when a part cannot be had. A DiskRequests must be destroyed while
 * its reader still exists, since its destructor writes the earlier handler back.
 */
#include "app/core/restore/RestoreVolumes.h"

#include "app/core/runs/ZipEventHandlers.h"
#include "lang/Translations.h"
#include "zip/format/ZipExceptions.h"

#include <array>
#include <filesystem>
#include <utility>

namespace kd::restore_volumes {
namespace {

// The values index kTexts, so their order must match the table's rows.
enum class Text { InsertDisk, DiskNotInserted, InsertLastDisk, LastDiskNotInserted };

// "%1" stands for the disk's number, "%2" for the archive.
constexpr std::array<Translations, 4> kTexts = {{
    {"Vložte disk %1 sady archivu %2.", "Insert disk %1 of the archive set %2.",
     "Vložte disk %1 sady archívu %2."},
    {"Disk %1 sady archivu %2 nebyl vložen.", "Disk %1 of the archive set %2 was not inserted.",
     "Disk %1 sady archívu %2 nebol vložený."},
    {"Vložte poslední disk sady archivu %2: je na něm adresář archivu.",
     "Insert the last disk of the archive set %2: it holds the archive's directory.",
     "Vložte posledný disk sady archívu %2: je na ňom adresár archívu."},
    {"Poslední disk sady archivu %2 nebyl vložen: bez adresáře archivu nelze obnovit.",
     "The last disk of the archive set %2 was not inserted: without the archive's directory "
     "nothing can be restored.",
     "Posledný disk sady archívu %2 nebol vložený: bez adresára archívu nie je možné obnoviť."},
}};

// The highest number a part of a set may have.
constexpr int kLastPart = 999;

// Only the first "%1" and the first "%2" are replaced, and the last-disk texts have no "%1", so
// the disk passed with them never shows. For example, InsertDisk with disk 2 and set "/mnt/b" in
// "EN" gives "Insert disk 2 of the archive set /mnt/b."
std::string text(const std::string& languageCode, Text which, int disk, const std::string& set) {
    std::string t = kTexts[static_cast<std::size_t>(which)].in(languageCode);
    if (const std::size_t at = t.find("%1"); at != std::string::npos)
        t.replace(at, 2, std::to_string(disk));
    if (const std::size_t at = t.find("%2"); at != std::string::npos)
        t.replace(at, 2, set);
    return t;
}

// The part's number from its extension ".001" ... ".999"; 0 for another name.
int partNumber(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // Exactly three characters must follow the last dot, with no "/" after it: "/mnt/b.003" gives
    // 3, while "b.zip", "b.0003" and "dir.001/b" give 0.
    if (dot == std::string::npos || name.size() - dot != 4 || name.find('/', dot) != name.npos)
        return 0;
    int number = 0;
    for (const char c : name.substr(dot + 1)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The set as the user knows it: the part's name without its number.
std::string setName(const std::string& part) {
    // With no dot, rfind yields npos and the whole name is kept.
    return part.substr(0, part.rfind('.'));
}

bool isFile(const std::string& name) {
    std::error_code ec;
    // The error_code overload turns a failed check into false instead of an exception.
    return std::filesystem::is_regular_file(name, ec);
}

// The highest-numbered part of the set above number that is there; 0 when none is.
int highestPartAbove(const std::string& part, int number) {
    // The scan runs down from kLastPart, so the first hit is the highest; when nothing is there it
    // makes kLastPart minus number existence checks.
    for (int n = kLastPart; n > number; --n)
        if (isFile(nextDiskName(part, n)))
            return n;
    return 0;
}

} // namespace

void findLastPart(TZipReader& reader, UiHost& ui, const std::string& languageCode, bool spanned) {
    const std::string part = reader.ZipName();
    const int number = partNumber(part);
    const std::string set = setName(part);
    if (spanned) {
        // The disk in the drive is not the last: another one must come in.
        if (ui.messageBox(text(languageCode, Text::InsertLastDisk, 0, set), "", MsgButtons::OkCancel,
                          MsgIcon::Question) != MsgAnswer::Ok)
            throw EMissingVolume(text(languageCode, Text::LastDiskNotInserted, 0, set));
        // The search starts from 0 rather than from the current number, because the new disk may
        // carry any part.
        const int last = highestPartAbove(part, 0);
        // Finding only the part already named, still in place, counts as no other disk having come
        // in.
        if (last == 0 || (last == number && isFile(part)))
            throw EMissingVolume(text(languageCode, Text::LastDiskNotInserted, 0, set));
        reader.SetZipName(nextDiskName(part, last));
        return;
    }
    // Split part files need no prompt: only parts numbered after the current one are searched for.
    const int last = highestPartAbove(part, number);
    if (last == 0)
        throw EMissingVolume("Part " + std::to_string(number + 1) +
                             " of the multi-part archive is missing: " +
                             nextDiskName(part, number + 1));
    reader.SetZipName(nextDiskName(part, last));
}

DiskRequests::DiskRequests(TZipReader& reader, UiHost& ui, std::string languageCode)
    : reader_(reader) {
    // The lambda holds ui by reference and the language by value, so ui must outlive this object.
    // std::exchange keeps the previous handler so that the destructor can restore it.
    before_ = std::exchange(reader.OnGetNextDisk, [&ui, languageCode](TZipReader& sender,
                                                                      int disk, std::string& fName) {
        const std::string wanted = nextDiskName(fName, disk);
        // Only spanned sets prompt the user; for split files the next name is handed straight
        // back.
        if (sender.GetMultiMode() == TMultiMode::mmSpan &&
            ui.messageBox(text(languageCode, Text::InsertDisk, disk, setName(wanted)), "",
                          MsgButtons::OkCancel, MsgIcon::Question) != MsgAnswer::Ok)
            throw EMissingVolume(text(languageCode, Text::DiskNotInserted, disk, setName(wanted)));
        // Writing fName is how the handler tells the reader which file to open next.
        fName = wanted;
    });
}

DiskRequests::~DiskRequests() {
    reader_.OnGetNextDisk = std::move(before_);
}

} // namespace kd::restore_volumes
