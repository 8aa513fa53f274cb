#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

// Writes the whole file to a temporary file beside it, flushes it to disk and
// renames it over the target, so a crash never leaves half a file. Throws
// kd::Exception on any failure; the old file is then untouched.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file; throws kd::Exception when it cannot be read.
std::string readWholeFile(const std::string& path);

// Reads a whole file of at most maxBytes; nullopt, having read no more than
// maxBytes + 1 bytes, when it is longer. Throws as readWholeFile.
std::optional<std::string> readFileUpTo(const std::string& path, std::size_t maxBytes);

} // namespace kd
