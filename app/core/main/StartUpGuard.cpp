/*
 * Decides at start-up whether this copy may run, using an InstanceGuard lock named after the
 * program path.
 */
#include "app/core/main/StartUpGuard.h"

namespace kd {

StartUpGuard::StartUpGuard(const std::string& programPath, std::vector<std::string> arguments,
                           const std::string& lockDirectory)
    : arguments_(std::move(arguments)),
      guard_(InstanceGuard::lockNameFor(programPath), lockDirectory) {}

StartUpGuard::Outcome StartUpGuard::StartUp() {
    InstanceGuard::Acquired acquired = guard_.tryAcquire();
    if (acquired == InstanceGuard::Acquired::OtherCopy) {
        if (!asksToWait(arguments_))
            return Outcome::OtherCopyRuns;
        acquired = guard_.acquireWaiting();
    }
    // Any result other than Held, including one after waiting, is LockUnusable.
    return acquired == InstanceGuard::Acquired::Held ? Outcome::Run : Outcome::LockUnusable;
}

bool StartUpGuard::asksToWait(const std::vector<std::string>& arguments) {
    for (std::string argument : arguments) {
        // Only A to Z are lowered, byte by byte, on a copy: "/WAIT" becomes "/wait" and matches,
        // and "await" matches too.
        for (char& c : argument)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (argument.find("wait") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace kd
