#pragma once
#include <string>

namespace kd {

// text in single quotes for the shell, its own single quotes kept.
std::string ShellQuoted(const std::string& text);

// The archive's command as the shell runs it: every "><" of cmdLine stands for the
// destination directory (dest, "." when empty), put in quoted. The destination's own
// characters are never taken for "><".
std::string SfxCommandFor(const std::string& cmdLine, const std::string& dest);

} // namespace kd
