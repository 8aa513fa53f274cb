/*
 * Tests how a file's modification time, taken from stat, is packed into a signed 64-bit nanosecond
 * count. Times that do not fit saturate at the count's ends, and the unpacked seconds and
 * nanoseconds round-trip.
 */
#include "platform/FileStamp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <sys/stat.h>

using namespace kd;

TEST(FileStamp, TimesTheNanosecondCountCannotHoldStayAtItsEnds) {
    struct stat st {};
    st.st_mtim = {1700000000, 123456789};
    // 1700000000 s × 1e9 + 123456789 ns.
    EXPECT_EQ(FileStampOf(st).modifiedNs, 1700000000123456789);
    EXPECT_EQ(ModificationTime(FileStampOf(st)).tv_nsec, 123456789);
    // Seconds before 1970 are negative while the nanoseconds stay positive, and both come back
    // unchanged.
    st.st_mtim = {-2, 5}; // before 1970
    EXPECT_EQ(ModificationTime(FileStampOf(st)).tv_sec, -2);
    EXPECT_EQ(ModificationTime(FileStampOf(st)).tv_nsec, 5);
    st.st_mtim = {10413792000, 0}; // 2300
    // 10413792000 × 1e9 is about 1.04e19, past int64's 9.22e18 (about year 2262), so the count
    // saturates at the maximum.
    EXPECT_EQ(FileStampOf(st).modifiedNs, std::numeric_limits<std::int64_t>::max());
    st.st_mtim = {std::numeric_limits<time_t>::max(), 999999999};
    EXPECT_EQ(FileStampOf(st).modifiedNs, std::numeric_limits<std::int64_t>::max());
    st.st_mtim = {-10413792000, 0};
    EXPECT_EQ(FileStampOf(st).modifiedNs, std::numeric_limits<std::int64_t>::min());

    // A file touched to 2300, as a user may.
    test::TempDir dir;
    const std::string file = dir.write("far.txt", "far");
    // Uses the touch utility to set a real file's time past that range, as a user could.
    ASSERT_EQ(std::system(("touch -d 2300-01-01 '" + file + "'").c_str()), 0);
    EXPECT_EQ(FileStampOf(file)->modifiedNs, std::numeric_limits<std::int64_t>::max());
}
