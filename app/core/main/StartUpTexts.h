#pragma once
#include "platform/InstanceGuard.h"

#include <string>

namespace kd {

// What a copy says on standard error when it ends before any window exists: in the
// language of the settings file in programDirectory (Czech without one). Read that
// early, the settings report nothing.

// Another copy runs, and this one, asked to back up or restore, did nothing.
std::string alreadyRunningText(const std::string& programDirectory);
// No display for a start that needs a window.
std::string noDisplayText(const std::string& programDirectory);
// The single-instance lock cannot be trusted, so this copy did not run.
std::string lockUnusableText(const std::string& programDirectory, const InstanceGuard& guard);

} // namespace kd
