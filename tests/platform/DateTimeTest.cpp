/*
 * Tests day-number dates: whole days since 1899-12-30 with the time of day as the fraction. Covers
 * known day numbers and weekdays, round trips of dates and local times, and how moments and values
 * beyond years 1 to 9999, or that are no number at all, are clamped.
 */
#include "platform/DateTime.h"
#include "platform/Exception.h"

#include "platform/LocalTimeCache.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kd;

TEST(DateTime, KnownDayNumbersAndWeekdays) {
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2.
    EXPECT_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(encodeDate(2000, 1, 1), 36526.0);
    // Weekdays count from Monday = 1 to Sunday = 7, so day 0 (a Saturday) gives 6.
    EXPECT_EQ(dayOfWeekMondayFirst(encodeDate(2026, 12, 7)), 1); // a Monday
    EXPECT_EQ(dayOfWeekMondayFirst(encodeDate(2026, 12, 13)), 7);
    EXPECT_EQ(dayOfWeekMondayFirst(encodeDate(1899, 12, 30)), 6);
}

TEST(DateTime, EncodeDecodeRoundTripAcrossLeapYears) {
    for (int year : {1980, 1999, 2000, 2024, 2100}) {
        for (int month = 1; month <= 12; ++month) {
            // The last day of each month checks the leap years: February has 29 days in 1980, 2000
            // and 2024, but not in 1999 or 2100.
            const int day = daysInMonth(year, month);
            const DateParts in{year, month, day, 23, 59, 58, 500};
            const DateParts out = decodeDateTime(encodeDateTime(in));
            EXPECT_EQ(out.year, year);
            EXPECT_EQ(out.month, month);
            EXPECT_EQ(out.day, day);
            EXPECT_EQ(out.hour, 23);
            EXPECT_EQ(out.minute, 59);
            EXPECT_EQ(out.second, 58);
            EXPECT_EQ(out.millisecond, 500);
        }
    }
    // A date or time that does not exist throws instead of rolling over.
    EXPECT_THROW(encodeDate(2023, 2, 29), Exception);
    EXPECT_THROW(encodeTime(24, 0, 0), Exception);
}

TEST(DateTime, LocalTimeConversionRoundTrips) {
    const std::time_t t = 1780000000; // summer time in Prague
    EXPECT_EQ(toTimeT(toDateTime(t)), t);
    const std::time_t winter = 1765000000;
    EXPECT_EQ(toTimeT(toDateTime(winter)), winter);
}

TEST(DateTime, MomentsAndValuesPastTheYearsADateHoldsStayAtTheirEnds) {
    // Local dates: the moments of any file or archive convert, far ones to the ends.
    const DateParts in2300 = decodeDateTime(toDateTime(std::time_t{10413792000}));
    EXPECT_EQ(in2300.year, 2300);
    LocalTimeCache cache;
    // Both the plain conversion and the cached one clamp far-future moments to December 9999.
    for (const std::time_t far : {std::numeric_limits<std::time_t>::max(), std::time_t{1} << 40})
        for (const TDateTime value : {toDateTime(far), toDateTime(far, cache)}) {
            const DateParts p = decodeDateTime(value);
            EXPECT_EQ(p.year, 9999);
            EXPECT_EQ(p.month, 12);
        }
    for (const std::time_t far : {std::numeric_limits<std::time_t>::min(), -(std::time_t{1} << 40)})
        EXPECT_EQ(decodeDateTime(toDateTime(far, cache)).year, 1);
    // Values that name no date at all.
    EXPECT_EQ(decodeDateTime(1e300).year, 9999);
    EXPECT_EQ(decodeDateTime(-1e300).year, 1);
    // NaN decodes as day 0's year.
    EXPECT_EQ(decodeDateTime(std::numeric_limits<double>::quiet_NaN()).year, 1899);
    EXPECT_EQ(dayOfWeekMondayFirst(std::numeric_limits<double>::infinity()), 5); // 9999-12-31
}
