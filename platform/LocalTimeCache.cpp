/*
 * Converts moments to local date and time through localtime_r, and LocalTimeCache speeds up runs
 * of such conversions. It keeps 256 day slots, picked by day number, and each slot holds the UTC
 * offset learnt at the day's first and last second. A moment of an exact day is converted by the
 * file's own calendar arithmetic. Convert first clears every slot when tzname or timezone no
 * longer match what it saw. It then answers a repeated moment from its memo, then uses a known
 * exact day, and otherwise asks the C library.
 */
#include "platform/LocalTimeCache.h"

#include <time.h>

#include <algorithm>

namespace kd {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds toward minus infinity, where C++ division truncates, so moments before 1970 still give an
// in-day count of 0 to 86399: for -1 second, days is -1 and inDay 86399, which is 23:59:59 on the
// day before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

// The civil date and time of a count of seconds since 1970-01-01 00:00 taken as is.
LocalFields civil(std::int64_t seconds) {
    // Example: 90061 seconds gives day 1 and inDay 3661, so hour 1, minute 1, second 1.
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const auto inDay = static_cast<int>(seconds - days * kSecondsPerDay);
    // Days to year, month and day of the proleptic Gregorian calendar, in eras of
    // 400 years that start on 1 March.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const auto dayOfEra = static_cast<int>(z - era * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shifted = (5 * dayOfYear + 2) / 153; // months from March
    LocalFields f;
    f.day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    f.month = shifted < 10 ? shifted + 3 : shifted - 9;
    // shifted counts months from March, so 10 and 11 become January and February (1 and 2). Those
    // belong to the next calendar year, because the era year starts in March.
    f.year = static_cast<int>(yearOfEra + era * 400) + (f.month <= 2 ? 1 : 0);
    f.hour = inDay / 3600;
    f.minute = inDay / 60 % 60;
    f.second = inDay % 60;
    return f;
}

bool fromLibrary(std::time_t moment, LocalFields& fields, long* offset) {
    std::tm tm{};
    if (!::localtime_r(&moment, &tm))
        return false;
    fields = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    *offset = tm.tm_gmtoff;
    return true;
}

bool operator==(const LocalFields& a, const LocalFields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

} // namespace

std::time_t WithinDateRange(std::time_t moment) {
    return std::clamp(moment, kEarliestMoment, kLatestMoment);
}

bool LocalTimeOf(std::time_t moment, LocalFields& fields) {
    long offset = 0;
    return fromLibrary(WithinDateRange(moment), fields, &offset);
}

bool LocalTimeCache::sameZone() const {
    // Compares the pointers that tzname holds, not their text, and compares timezone as well. Any
    // difference counts as a new zone.
    return zoneNames_[0] == ::tzname[0] && zoneNames_[1] == ::tzname[1] &&
           zoneOffset_ == ::timezone;
}

bool LocalTimeCache::learn(Day& day, std::int64_t number) {
    const std::int64_t first = number * kSecondsPerDay, last = first + kSecondsPerDay - 1;
    LocalFields atFirst, atLast;
    long offsetFirst = 0, offsetLast = 0;
    if (!fromLibrary(static_cast<std::time_t>(first), atFirst, &offsetFirst) ||
        !fromLibrary(static_cast<std::time_t>(last), atLast, &offsetLast))
        return false;
    day.number = number;
    day.offset = offsetFirst;
    // The offset is taken from the first second only. The day is marked exact only if both ends
    // agree on it and the plain arithmetic reproduces the library's fields at both ends.
    day.exact = offsetFirst == offsetLast && civil(first + offsetFirst) == atFirst &&
                civil(last + offsetLast) == atLast;
    return true;
}

bool LocalTimeCache::Convert(std::time_t moment, LocalFields& fields) {
    moment = WithinDateRange(moment);
    if (!sameZone()) {
        last_ = false;
        days_.fill(Day{});
        zoneNames_[0] = ::tzname[0];
        zoneNames_[1] = ::tzname[1];
        zoneOffset_ = ::timezone;
    }
    if (last_ && moment == lastMoment_) {
        fields = lastFields_;
        return true;
    }
    const std::int64_t number = floorDiv(moment, kSecondsPerDay);
    // Two day numbers that fall on the same slot evict each other, so a slot must be checked by
    // its number before it is used.
    Day& day = days_[static_cast<std::size_t>(number) % days_.size()];
    // When learn fails, the slot is left untouched, and the short-circuit skips the exact test.
    // Such moments and inexact days go to the library on every call and never set the memo.
    if ((day.number != number && !learn(day, number)) || !day.exact)
        return LocalTimeOf(moment, fields);
    fields = civil(static_cast<std::int64_t>(moment) + day.offset);
    lastMoment_ = moment;
    lastFields_ = fields;
    last_ = true;
    return true;
}

} // namespace kd
