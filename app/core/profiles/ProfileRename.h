#pragma once
#include "app/core/profiles/ObjektZal.h"

#include <functional>
#include <string>
#include <vector>

namespace kd {

// A profile file that could not be cleaned up, or files that stayed under the old
// name. The save itself went through; the caller shows each problem in a box (see
// describeProfileFileProblem).
struct ProfileFileProblem {
    enum class Kind {
        CannotDelete,     // fileName could not be deleted
        Missing,          // the profile's old file was not there (fileName: the profile name)
        KeptUnderOldName, // the archives, log and stamp could not follow the profile
                          // (fileName: the old name; reason: why, in the program's language)
    };
    Kind kind;
    std::string fileName;
    std::string reason = {};

    bool operator==(const ProfileFileProblem&) const = default;
};

struct MessageBoxText {
    std::string caption;
    std::string text;
};

// Builds a problem's box from the message table (messageText gives a text by its id)
// and, for the files kept under the old name, the profile texts of the language.
MessageBoxText describeProfileFileProblem(const ProfileFileProblem& problem,
                                          const std::function<std::string(int)>& messageText);

// A file that goes with a profile to its new name.
struct FileMove {
    std::string from;
    std::string to;

    bool operator==(const FileMove&) const = default;
};

// A renamed profile's archives: each file with its new name, or why they cannot
// follow the profile (obstacle, in the program's language; empty when they can).
struct ArchiveMoves {
    std::vector<FileMove> moves;
    std::string obstacle;
};

// Saves the record in <dir>/<record.Name>.lus. When previousName is not empty and
// differs from record.Name, the profile is renamed: the new file is written first;
// then the archives (as given), the log <previousName>.log and the last-run stamp
// <previousName>.txt take the new name together, never over a file that is there, or
// (when there is an obstacle, a new name is taken or a move fails, whose moves are
// undone) all stay under the old name, the stamp is dropped, so that the profile
// starts again as one that never ran, and a problem says so. Then <previousName>.lus
// is removed. Throws kd::Exception, touching nothing, when the new name is not a
// valid profile name, when another profile's file already has it, or when writing
// fails.
std::vector<ProfileFileProblem> saveProfileRenamed(const TObjektZal& record, const std::string& dir,
                                                   const std::string& previousName,
                                                   const ArchiveMoves& archives = {});

} // namespace kd
