/*
 * Builds the shell text of the archive's command, with the destination quoted into it.
 */
#include "sfx/SfxCommand.h"

namespace kd {

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

std::string SfxCommandFor(const std::string& cmdLine, const std::string& dest) {
    const std::string where = ShellQuoted(dest.empty() ? std::string(".") : dest);
    std::string command;
    std::size_t from = 0;
    for (std::size_t at = cmdLine.find("><"); at != std::string::npos;
         at = cmdLine.find("><", from)) {
        command.append(cmdLine, from, at - from).append(where);
        // The search resumes in cmdLine past the marker, so the inserted destination is never
        // searched.
        from = at + 2;
    }
    return command.append(cmdLine, from);
}

} // namespace kd
