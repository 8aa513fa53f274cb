// The modification times of the older Unix extra fields (Info-ZIP's 0x5855, which
// macOS Archive Utility writes, and PKWARE's 0x000D) are the files' exact times, in
// the contents list and on the extracted files, whatever the time zone; times far in
// the future are listed and given as far as the file system takes them.
#include <gtest/gtest.h>

#include <ctime>

#include "support/TimeZoneScope.h"
#include "zip/support/ZipExtractTestSupport.h"
#include "zip/support/ZipReaderTestSupport.h"

namespace kd {

namespace {

constexpr std::time_t kTime = 1626344431;    // 2021-07-15 10:20:31 UTC
constexpr std::time_t kBefore = -268435456; // 1961-06-16, as a signed 32-bit time

// Entries made in California (DOS time 03:20:30 local), each field in its local and
// central form; the entries before 1970 carry the DOS date of 1980-01-01 that writers
// give such files.
const char* const kScript = R"(
import struct, sys, zlib
T, BEFORE = 1626344431, -268435456
def ux(t, local):
    return struct.pack('<HHIi', 0x5855, 12 if local else 8, 1000, t) + (bytes(4) if local else b'')
def pk(t):
    return struct.pack('<HHIiHH', 0x000D, 12, 1000, t, 0, 0)
DOS = (3 << 11 | 20 << 5 | 15) | (41 << 9 | 7 << 5 | 15) << 16
DOS_1980 = (1 << 5 | 1) << 16
entries = [('ux.txt', ux(T, True), ux(T, False), DOS), ('pk.txt', pk(T), pk(T), DOS),
           ('ux-local-only.txt', ux(T, True), b'', DOS),
           ('ux-old.txt', ux(BEFORE, True), ux(BEFORE, False), DOS_1980),
           ('pk-old.txt', pk(BEFORE), pk(BEFORE), DOS_1980)]
out, central = bytearray(), bytearray()
for name, local, cen, dos in entries:
    n, crc, at = name.encode(), zlib.crc32(name.encode()), len(out)
    out += struct.pack('<IHHHIIIIHH', 0x04034B50, 10, 0, 0, dos, crc, len(n), len(n), len(n),
                       len(local)) + n + local + n
    central += struct.pack('<IHHHHIIIIHHHHHII', 0x02014B50, 0x0315, 10, 0, 0, dos, crc, len(n),
                           len(n), len(n), len(cen), 0, 0, 0, 0o100644 << 16, at) + n + cen
out += central + struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(entries), len(entries),
                             len(central), len(out), 0)
open(sys.argv[1], 'wb').write(out)
)";

using test::TimeZoneScope;
using test::timeOf;

class ZipReaderUnixTimes : public test::ExtractTest {};

TEST_F(ZipReaderUnixTimes, InfoZipAndPkwareUnixFieldsGiveTheExactTime) {
    const std::string archive = t_.file("unix.zip");
    test::runPython(t_, kScript, "'" + archive + "'");
    const std::pair<const char*, std::time_t> expected[] = {{"ux.txt", kTime},
                                                            {"pk.txt", kTime},
                                                            {"ux-local-only.txt", kTime},
                                                            {"ux-old.txt", kBefore},
                                                            {"pk-old.txt", kBefore}};
    for (const std::string zone : {"Europe/Prague", "America/Los_Angeles"}) {
        const TimeZoneScope scope(zone.c_str());
        const std::string place = zone.substr(zone.find('/') + 1);
        // unzip takes the same times after 1970 (before, it keeps the DOS date).
        const std::string byUnzip = t_.file("unzip-" + place);
        test::mustRun("unzip -q '" + archive + "' -d '" + byUnzip + "'");
        for (const char* name : {"ux.txt", "pk.txt", "ux-local-only.txt"})
            EXPECT_EQ(timeOf(byUnzip + "/" + name), kTime) << zone << " " << name;
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(zone + " " + std::to_string(threads));
            const std::string dest = t_.file("dest-" + std::to_string(threads) + place);
            test::configureExtractAll(zip_, archive, dest);
            zip_.SetExtractThreads(threads);
            EXPECT_EQ(zip_.ExtractArchive(), 5);
            for (const auto& [name, when] : expected)
                EXPECT_EQ(timeOf(dest + "/" + name), when) << name;
            // The contents list shows the central header's time.
            for (int i = 0; i < zip_.GetEntryCount(); ++i) {
                if (zip_.GetEntryFileName(i) == "pk.txt") {
                    EXPECT_EQ(zip_.GetEntryDateTime(i), toDateTime(kTime));
                }
            }
        }
    }
}

TEST_F(ZipReaderUnixTimes, NtfsTimesPastTheYear2262ListAndExtract) {
    // 2300-01-01, and the last moment the field can hold (year 30828).
    const char* const script = R"(
import struct, sys, zlib
def ntfs(ticks):
    return struct.pack('<HHIHHQQQ', 0x000A, 32, 0, 1, 24, ticks, ticks, ticks)
entries = [('y2300.txt', ntfs((10413792000 + 11644473600) * 10000000)),
           ('far.txt', ntfs(2**63 - 1))]
out, central = bytearray(), bytearray()
for name, extra in entries:
    n, crc, at = name.encode(), zlib.crc32(name.encode()), len(out)
    out += struct.pack('<IHHHIIIIHH', 0x04034B50, 10, 0, 0, 0x59216000, crc, len(n), len(n),
                       len(n), len(extra)) + n + extra + n
    central += struct.pack('<IHHHHIIIIHHHHHII', 0x02014B50, 0x0315, 10, 0, 0, 0x59216000, crc,
                           len(n), len(n), len(n), len(extra), 0, 0, 0, 0o100644 << 16, at) + n + extra
out += central + struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, 2, 2, len(central), len(out), 0)
open(sys.argv[1], 'wb').write(out)
)";
    const std::string archive = t_.file("far.zip");
    test::runPython(t_, script, "'" + archive + "'");
    for (const int threads : {1, 4}) {
        const std::string dest = t_.file("dest" + std::to_string(threads));
        test::configureExtractAll(zip_, archive, dest);
        zip_.SetExtractThreads(threads);
        EXPECT_EQ(zip_.ExtractArchive(), 2);
        EXPECT_EQ(timeOf(dest + "/y2300.txt"), 10413792000);
        EXPECT_GE(timeOf(dest + "/far.txt"), 10413792000); // where the file system stops
        EXPECT_EQ(decodeDateTime(zip_.GetEntryDateTime(0)).year, 2300);
        EXPECT_EQ(decodeDateTime(zip_.GetEntryDateTime(1)).year, 9999);
        std::vector<std::string> lines;
        zip_.ListContents(lines);
        EXPECT_EQ(lines.size(), 2u);
    }
}

} // namespace
} // namespace kd
