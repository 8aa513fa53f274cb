#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "zip/base/TLFNFileStream.h"
#include "zip/format/TZipHeaderInfo.h"

namespace kd {

class TZipReader;

// One reading of an archive's directory into a TZipReader: the end record (or the
// ".zfc" side file), the multi-volume mode, the central headers across volumes, and
// the repair from local headers when the central directory is damaged.
class ZipDirectoryReader {
public:
    explicit ZipDirectoryReader(TZipReader& zip) : zip_(zip) {}

    void Read();

private:
    bool findEndRecord();
    void rejectZip64End();
    void decideMultiMode();
    void positionAtDirectory();
    void handleMissingEndRecord();
    // Reads the central headers one behind the other: at least as many as the end
    // record counts and as fill the size it gives, and any that follow.
    void readEntries();
    void rejectZip64Entry(const TZipHeaderInfo& entry);
    void mergeIntoRebuilt(const TZipHeaderInfo& central);
    // The rebuilt entry whose local header lies at offset, unless a central header
    // claimed it already.
    TZipHeaderInfo* unclaimedAt(std::int64_t offset) const;
    // The first rebuilt entry of the same CRC and sizes that no central header claimed.
    TZipHeaderInfo* unclaimedWithSameData(const TZipHeaderInfo& central) const;
    // True when the record at offset of the archive (the stream's place kept) has the
    // signature.
    bool signatureAt(std::int64_t offset, std::uint32_t signature);
    // Rebuilds from the local headers and stands where the central headers to merge
    // begin: where the end record's size puts the directory, in front of the end
    // record, when a central header is there, else where the scan stopped.
    bool rebuild();
    void loadEntryComment(TZipHeaderInfo& entry);
    void loadArchiveComment();
    Stream& source();
    Stream& nextVolume();
    [[noreturn]] void fail(const std::string& message);

    TZipReader& zip_;
    std::unique_ptr<TLFNFileStream> side_; // the ".zfc" file, when it is used
    bool endFound_ = false;
    int statedEntries_ = 0;                  // as the end record counts them
    std::int64_t prefixShift_ = 0;           // bytes in front of the archive's offsets
    std::set<const TZipHeaderInfo*> merged_; // entries a central header claimed or added
    // The rebuilt entries by CRC and sizes, in stored order.
    std::multimap<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, TZipHeaderInfo*> byData_;
};

} // namespace kd
