#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

namespace kd {

class TZipReader;
class TZipHeaderInfo;

// Which entries a restore takes from a chain of archives applied oldest first: of the
// entries that come to the same place below the destination, only the one of the
// newest archive holding it, so that every file comes back as of that archive and no
// place is written twice.
class RestorePlan {
public:
    // rootDir: the leading directory the extraction strips from stored names.
    explicit RestorePlan(std::string rootDir) : rootDir_(std::move(rootDir)) {}

    // Notes the entries of the archive the reader holds, number index of the chain.
    void add(const TZipReader& reader, std::size_t index);
    // Marks (SetEntrySelected) the entries of the archive the reader holds, number
    // index, that no later archive holds; gives how many it marked.
    int select(TZipReader& reader, std::size_t index) const;

private:
    // Where the entry lands below the destination ("docs/a.txt", "docs/" for a
    // directory); its stored name, marked apart, when that leads nowhere.
    std::string placeOf(const TZipHeaderInfo& entry) const;

    std::string rootDir_;
    std::unordered_map<std::string, std::size_t> newest_; // place: the last archive holding it
};

} // namespace kd
