#pragma once
#include <string>
#include <string_view>

namespace kd {

// A text (usually a file or entry name, whose bytes Linux does not restrict) as a
// log line or a window shows it: control characters (C0, DEL, C1, and the Unicode
// line and paragraph separators) and bytes that are not valid UTF-8 are written as
// escapes, so that a name can neither break a log line nor turn into replacement
// characters: "\n", "\r", "\t" for the usual three, "\xE9" for a byte (an invalid
// one, or any other C0 control or DEL) and "\u0085" for a C1 control or separator.
// "\" itself is written "\\" (as ls -b does), so that every result stands for one
// text only. Everything else stays as it is.
std::string PrintableText(std::string_view text);

} // namespace kd
