/*
 * Chooses, across a chain of archives, which entries to extract. add() is called for each readable
 * archive in rising index order and records the last index per landing place; select() then marks
 * only the entries that index still owns.
 */
#include "app/core/restore/RestorePlan.h"

#include "zip/extract/ExtractPath.h"
#include "zip/reader/TZipReader.h"

namespace kd {

std::string RestorePlan::placeOf(const TZipHeaderInfo& entry) const {
    const auto path = MakeExtractPath(entry, rootDir_, true);
    // A name the extraction refuses is told once, by the newest archive holding it.
    if (!path) {
        // The leading NUL keeps a refused name's key apart from a joined place with the same text.
        std::string marked(1, '\0');
        marked += entry.FullName();
        return marked;
    }
    // The trailing "/" for a directory keeps "docs/" apart from a file "docs".
    return path->JoinedTo("") + (path->Name.empty() ? "/" : "");
}

void RestorePlan::add(const TZipReader& reader, std::size_t index) {
    // A later call overwrites the index, so the map ends with the newest archive holding each
    // place.
    for (int i = 0; i < reader.GetEntryCount(); ++i)
        newest_[placeOf(reader.Entry(i))] = index;
}

int RestorePlan::select(TZipReader& reader, std::size_t index) const {
    int selected = 0;
    for (int i = 0; i < reader.GetEntryCount(); ++i) {
        const auto found = newest_.find(placeOf(reader.Entry(i)));
        const bool take = found == newest_.end() || found->second == index;
        reader.SetEntrySelected(i, take);
        selected += take ? 1 : 0;
    }
    return selected;
}

} // namespace kd
