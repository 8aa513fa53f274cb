// The modification time in extra fields: which field wins, how 32-bit times are
// read, and lengths that lie.
#include <gtest/gtest.h>

#include "zip/format/ExtraField.h"

using namespace kd;

namespace {

std::string le(std::uint64_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) // bytes past the value's eight are zero
        s += static_cast<char>(i < 8 ? value >> (8 * i) : 0);
    return s;
}

std::string field(std::uint16_t tag, const std::string& data, std::size_t claimed = 0) {
    return le(tag, 2) + le(claimed ? claimed : data.size(), 2) + data;
}

constexpr std::uint32_t kDos2020 = 40u << 25 | 7u << 21 | 1u << 16;
constexpr std::uint32_t kDos2040 = 60u << 25 | 1u << 21 | 1u << 16;

std::string ut(char flags, std::uint32_t modified) {
    return field(0x5455, flags + le(modified, 4));
}

// NTFS times: 100 ns since 1601; the attribute's size may be claimed otherwise.
std::string ntfs(std::int64_t unixTime, std::uint16_t size = 24) {
    const std::uint64_t ticks = unixTime * 10000000 + 116444736000000000 + 9999999;
    return field(0x000a, le(0, 4) + le(1, 2) + le(size, 2) + le(ticks, 8) + le(0, 16));
}

TEST(ExtraField, ExtendedTimestampThenNtfsElseNothingAndLengthsThatLieEndTheSearch) {
    constexpr std::int64_t t = 1593598830; // 2020-07-01 10:20:30 UTC
    const std::string other = field(0x7875, "\1\4");
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {other + ut(1, t), t},
        {field(0x5455, std::string(1, 3) + le(t, 4) + le(5, 4)), t}, // access time too
        {ntfs(t), t},                                                // the 100-ns rest dropped
        {ntfs(t + 50) + ut(1, t), t},                                // the extended timestamp wins
        {ut(2, 7) + ntfs(t), t},              // its flags name no modification
        {field(0x5455, "\1\1") + ntfs(t), t}, // cut short
        {ntfs(-86400), -86400},
        {other, std::nullopt},
        {field(0x7875, "", 200) + ut(1, t), std::nullopt}, // claims what follows
        {field(0x5455, "\1\1\2", 5), std::nullopt},
        {"\x55\x54\x05", std::nullopt},
        {ntfs(t, 240), std::nullopt},
        {ntfs(t, 0), std::nullopt},
    };
    for (const auto& [extra, expected] : cases)
        EXPECT_EQ(ExtraFieldModified(extra, kDos2020), expected) << testing::PrintToString(extra);
    EXPECT_EQ(ExtendedTimestampField(t), ut(1, t));
}

TEST(ExtraField, TheExtendedTimestampIsWrittenForEveryTimeIts32BitsHold) {
    constexpr std::int64_t moon = -14182940; // 1969-07-20 20:17:40 UTC
    constexpr std::int64_t first = -2147483648, last = 0xFFFFFFFF;
    // Before 1970 the DOS date stands at its first day, past 2038 at its own year.
    for (const std::int64_t t : {moon, std::int64_t{-1}, first, std::int64_t{0x80000000}, last}) {
        EXPECT_EQ(ExtendedTimestampField(t), ut(1, static_cast<std::uint32_t>(t))) << t;
        EXPECT_EQ(ExtraFieldModified(ExtendedTimestampField(t), t < 0 ? kDos2020 : kDos2040), t)
            << t;
    }
    EXPECT_EQ(ExtendedTimestampField(first - 1), "");
    EXPECT_EQ(ExtendedTimestampField(last + 1), "");
}

// The older Unix fields: Info-ZIP's (access and modification time, then user and group
// in a local header) and PKWARE's (the same, then link data).
std::string ux(std::uint32_t modified, bool local = true) {
    return field(0x5855, le(1000, 4) + le(modified, 4) + (local ? le(0, 4) : ""));
}
std::string pk(std::uint32_t modified) {
    return field(0x000d, le(1000, 4) + le(modified, 4) + le(0, 4) + "target");
}

TEST(ExtraField, TheUnixFieldsOfInfoZipAndPkwareComeAfterTheNewerOnes) {
    constexpr std::int64_t t = 1593598830;
    const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
        {ux(t), t},
        {ux(t, false), t},
        {pk(t), t},
        {pk(t + 9) + ux(t), t},
        {ux(t + 9) + ut(1, t), t},
        {ux(t + 9) + ntfs(t), t},
        {ut(2, 7) + ux(t), t},
        {field(0x5855, le(1000, 4)) + pk(t), t}, // cut short
        {field(0x5855, le(1000, 4) + le(t, 4), 40), std::nullopt},
    };
    for (const auto& [extra, expected] : cases)
        EXPECT_EQ(ExtraFieldModified(extra, kDos2020), expected) << testing::PrintToString(extra);
}

TEST(ExtraField, ThirtyTwoBitTimesAreSignedUnlessTheDosDateLiesPast2037) {
    constexpr std::uint32_t before1970 = 0xF0000000; // 1961-06-16
    constexpr std::uint32_t in2040 = 2208988800;     // 2040-01-01
    for (const std::string& extra : {ut(1, before1970), ux(before1970), pk(before1970)})
        EXPECT_EQ(ExtraFieldModified(extra, kDos2020), -268435456);
    // A writer that stores the time unsigned keeps a DOS date past 2037 beside it.
    for (const std::string& extra : {ut(1, in2040), ux(in2040), pk(in2040)})
        EXPECT_EQ(ExtraFieldModified(extra, kDos2040), in2040);
}


TEST(ExtraField, ALocalExtraFieldShowsUnixOnlyByWhatWritersOnWindowsNeverPutThere) {
    constexpr std::uint32_t t = 1593598830;
    const std::string threeTimes = field(0x5455, std::string(1, 7) + le(t, 12));
    const std::pair<std::string, bool> cases[] = {
        {ut(1, t), true}, // ours, Go's, Java's
        {field(0x5455, std::string(1, 3) + le(t, 8)) + field(0x7875, "\1\4"), true}, // Info-ZIP
        {threeTimes + field(0x7875, "\1\4"), true},                                  // bsdtar
        {field(0x5855, le(t, 8)), true},  // Info-ZIP's older field (macOS)
        {field(0x7855, ""), true},        // and its older user and group
        {field(0x000d, le(t, 12)), true}, // PKWARE's
        {threeTimes, false},              // Info-ZIP on Windows: a creation time
        {ut(1, t) + ntfs(t), false},      // NTFS times: a Windows writer
        {ntfs(t), false},
        {"", false},                     // 7-Zip, Python, Windows' own
        {field(0x5455, ""), false},      // no flags: nothing to judge by
        {field(0x7875, "", 200), false}, // a length that lies ends the search
    };
    for (const auto& [extra, onUnix] : cases)
        EXPECT_EQ(LocalExtraShowsUnix(extra), onUnix) << testing::PrintToString(extra);
}

} // namespace
