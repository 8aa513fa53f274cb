#include "app/core/profiles/ProfileRename.h"

#include "app/core/profiles/ProfileName.h"
#include "app/core/profiles/ProfileTexts.h"
#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"
#include "platform/Exception.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/RenameNoReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace kd {
namespace {

namespace fs = std::filesystem;

// True when both names lead to one file (a file system that ignores letter case).
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Gives each file its new name, never over another file; on the first failure undoes
// the moves made and gives why. A move between two names of one file (only the letter
// case changes on a file system that ignores it) is a plain rename.
std::string moveTogether(const std::vector<FileMove>& moves) {
    for (std::size_t done = 0; done < moves.size(); ++done) {
        const FileMove& move = moves[done];
        const bool moved = sameFile(move.from, move.to)
                               ? std::rename(move.from.c_str(), move.to.c_str()) == 0
                               : renameNoReplace(move.from, move.to);
        if (moved)
            continue;
        const std::string why = localText(LanguageCode, ProfileText::CannotMove) + move.from +
                                " (" + EngineMessageText(std::strerror(errno)) + ")";
        while (done > 0) {
            --done;
            std::rename(moves[done].to.c_str(), moves[done].from.c_str());
        }
        return why;
    }
    return {};
}

} // namespace

MessageBoxText describeProfileFileProblem(const ProfileFileProblem& problem,
                                          const std::function<std::string(int)>& messageText) {
    switch (problem.kind) {
    case ProfileFileProblem::Kind::Missing:
        return {messageText(profile_msg::WarningCaption),
                messageText(profile_msg::MissingBefore) + problem.fileName +
                    messageText(profile_msg::MissingAfter)};
    case ProfileFileProblem::Kind::KeptUnderOldName:
        return {messageText(profile_msg::WarningCaption),
                localText(LanguageCode, ProfileText::KeptBefore) + problem.fileName + "\": " +
                    problem.reason + localText(LanguageCode, ProfileText::KeptAfter)};
    case ProfileFileProblem::Kind::CannotDelete:
        break;
    }
    return {messageText(profile_msg::ErrorCaption),
            messageText(profile_msg::CannotDelete) + problem.fileName};
}

std::vector<ProfileFileProblem> saveProfileRenamed(const TObjektZal& record, const std::string& dir,
                                                   const std::string& previousName,
                                                   const ArchiveMoves& archives) {
    if (previousName.empty() || previousName == record.Name) {
        SaveProfile(record, dir);
        return {};
    }
    if (checkProfileName(record.Name, {}) != ProfileNameProblem::None)
        throw Exception("Invalid profile name \"" + record.Name + "\"");
    const fs::path oldFile = profileFilePath(dir, previousName);
    const fs::path newFile = profileFilePath(dir, record.Name);
    const bool oldExists = pathExists(oldFile);
    const bool onlyCaseChanged = oldExists && sameFile(oldFile, newFile);
    if (!onlyCaseChanged && pathExists(newFile))
        throw Exception("A profile named \"" + record.Name + "\" already exists");

    // The archives, the log and the stamp go together or not at all: a stamp without
    // the archives it stands for would make an incremental run store only what changed
    // since, into a set without its full backup.
    std::vector<FileMove> moves = archives.moves;
    const std::string oldStamp = withTrailingSlash(dir) + previousName + ".txt";
    const bool hasStamp = entryExists(oldStamp);
    for (const char* extension : {".log", ".txt"}) {
        const std::string from = withTrailingSlash(dir) + previousName + extension;
        if (entryExists(from))
            moves.push_back({from, withTrailingSlash(dir) + record.Name + extension});
    }
    std::string obstacle = archives.obstacle;
    for (const FileMove& move : moves)
        if (obstacle.empty() && entryExists(move.to) && !sameFile(move.from, move.to))
            obstacle = localText(LanguageCode, ProfileText::NameTaken) + move.to;

    SaveProfile(record, dir);

    std::vector<ProfileFileProblem> problems;
    if (obstacle.empty())
        obstacle = moveTogether(moves);
    if (!obstacle.empty() && !moves.empty()) {
        problems.push_back({ProfileFileProblem::Kind::KeptUnderOldName, previousName, obstacle});
        std::error_code ec;
        if (hasStamp && !fs::remove(oldStamp, ec) && ec)
            problems.push_back({ProfileFileProblem::Kind::CannotDelete, previousName + ".txt"});
    }
    if (!oldExists) {
        problems.push_back({ProfileFileProblem::Kind::Missing, previousName});
    } else if (!onlyCaseChanged) {
        std::error_code ec;
        fs::remove(oldFile, ec);
        if (ec)
            problems.push_back({ProfileFileProblem::Kind::CannotDelete, previousName + ".lus"});
    }
    return problems;
}

} // namespace kd
