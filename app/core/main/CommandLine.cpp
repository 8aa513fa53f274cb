/*
 * Turns the program's arguments into a CommandLine. "a" and "o" take the next argument as a
 * profile to back up or to restore, "s" takes it as a delay in minutes, and "1" marks a start with
 * the system. Switches are compared after lowering ASCII letters, and any other argument is
 * ignored.
 */
#include "app/core/main/CommandLine.h"

#include <charconv>
#include <string_view>

namespace kd {
namespace {

// Minutes after "s": a decimal number with an optional sign; anything else, and a
// negative number, gives 0 (check at once). Huge values saturate at a year.
int delayMinutes(std::string_view text) {
    // 366 days of minutes, that is 527040.
    constexpr long long kMaxMinutes = 366LL * 24 * 60;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters such as "10m" give 0.
    if (text.empty() || end != text.data() + text.size())
        return 0;
    // An out-of-range value with a minus sign gives 0; without one it gives the year.
    if (ec == std::errc::result_out_of_range)
        return text.front() == '-' ? 0 : static_cast<int>(kMaxMinutes);
    if (ec != std::errc() || value < 0)
        return 0;
    return static_cast<int>(value > kMaxMinutes ? kMaxMinutes : value);
}

// Letters A-Z to a-z; everything else unchanged.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

CommandLine CommandLine::parse(const std::string& programPath,
                               const std::vector<std::string>& arguments) {
    CommandLine line;
    line.StartedWithSystem = programPath == "1";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = lowerAscii(arguments[i]);
        // The following argument is kept as it stands and is still read as a switch on the next
        // round; after the last argument it is empty.
        const std::string next = i + 1 < arguments.size() ? arguments[i + 1] : std::string();
        if (argument == "a" || argument == "o") {
            const bool restore = argument == "o";
            (restore ? line.RestoreSwitch : line.RunSwitch) = true;
            line.ProfileSwitches.push_back({restore, next});
        } else if (argument == "s") {
            line.DelaySwitch = true;
            line.DelayMinutes = delayMinutes(next);
        } else if (argument == "1") {
            line.StartedWithSystem = true;
        }
    }
    return line;
}

} // namespace kd
