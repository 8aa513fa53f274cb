#pragma once
#include <string>
#include <vector>

namespace kd {

// The switches the main window reads from its command line:
//   a <name>  back the profile up and end the program,
//   o <name>  restore the profile and end the program,
//   s <n>     first schedule check n minutes after the start (0 when n is no number),
//   1         the program was started with the system.
// Switch letters match in any letter case (A-Z only); "a" and "o" may come several
// times, each naming a profile (matched as sameProfileName does).
struct CommandLine {
    // One "a" or "o" with the profile name after it, as typed (empty when none follows).
    struct ProfileSwitch {
        bool restore = false;
        std::string name;

        bool operator==(const ProfileSwitch&) const = default;
    };

    bool RunSwitch = false;     // some "a" was given
    bool RestoreSwitch = false; // some "o" was given
    bool DelaySwitch = false;
    std::vector<ProfileSwitch> ProfileSwitches; // every "a" and "o", in the order given
    int DelayMinutes = 0;                       // never negative
    bool StartedWithSystem = false; // some argument, the program path included, is "1"

    // programPath is argument 0; arguments are the rest, in order. Every argument is
    // examined as a switch, also the one following a switch.
    static CommandLine parse(const std::string& programPath,
                             const std::vector<std::string>& arguments);
};

} // namespace kd
