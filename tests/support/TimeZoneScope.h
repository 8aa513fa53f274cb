#pragma once
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace kd::test {

// The time zone for the scope (tests run with TZ set).
struct TimeZoneScope {
    explicit TimeZoneScope(const char* zone) : old(std::getenv("TZ") ? std::getenv("TZ") : "") {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneScope() {
        ::setenv("TZ", old.c_str(), 1);
        ::tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;
    std::string old;
};

// The file's modification time in seconds; -1 when it is not there.
inline std::time_t timeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

} // namespace kd::test
