#pragma once
#include <cstddef>

#include "zip/format/TZipHeaderInfo.h"

namespace kd {

// The longest link text an entry may hold: what a Linux path holds (PATH_MAX less its
// terminating zero).
inline constexpr std::size_t kMaxLinkText = 4095;

// True when the entry holds a symbolic link, as Linux backup tools, "zip -y", bsdtar,
// 7-Zip and Python write one: made on Unix, with the link type in the Unix mode of
// the external attributes' high 16 bits, and the link's text as its data.
bool IsLinkEntry(const TZipHeaderInfo& entry);

} // namespace kd
