#include "app/core/backup/BackupRun.h"

#include "app/core/backup/BackupTexts.h"
#include "app/core/backup/RemovableWipe.h"
#include "app/core/backup/VersionRotation.h"
#include "app/core/logs/LastRunStamp.h"
#include "app/core/logs/RunMessages.h"
#include "app/core/profiles/ProfilePassword.h"
#include "app/core/runs/ArchiveTexts.h"
#include "app/core/runs/CancelTexts.h"
#include "app/core/runs/LeftOutTexts.h"
#include "app/core/runs/ProfileArchives.h"
#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"
#include "platform/DateText.h"
#include "platform/Exception.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Trim.h"
#include "zip/format/ZipExceptions.h"
#include "zip/writer/TZipWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {
namespace {

constexpr int kNoRoomErrors[] = {ENOSPC, EDQUOT, EFBIG};

std::string text(int id) {
    return ResourceStrings.GetText(id);
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The profile's archives, never stored, and no archive written without a file in it,
// for one zip call of the window's writer, which also serves the restore and the
// contents page afterwards.
class OwnArchivesOnWriter {
public:
    OwnArchivesOnWriter(TZipWriter& writer, std::vector<std::string> archives) : writer_(writer) {
        writer_.SetSkipEmptyArchive(true);
        writer_.SetOwnArchives(std::move(archives));
    }
    ~OwnArchivesOnWriter() {
        writer_.SetOwnArchives({});
        writer_.SetSkipEmptyArchive(false);
    }
    OwnArchivesOnWriter(const OwnArchivesOnWriter&) = delete;
    OwnArchivesOnWriter& operator=(const OwnArchivesOnWriter&) = delete;

private:
    TZipWriter& writer_;
};

// ".zip", ".003": the extension of a file name, with its dot.
std::string extensionOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot);
}

// Whether the mask (">/data/*", "/home/*.txt") names a directory of its own rather
// than one below the source.
bool hasPathOfItsOwn(std::string_view mask) {
    if (!mask.empty() && (mask.front() == '|' || mask.front() == '>'))
        mask.remove_prefix(1);
    return mask.starts_with('/');
}

// Whether the mask ("*.*", ">/data/*", "*.doc") takes every file of the directories
// it searches.
bool takesEveryFile(const std::string& mask) {
    std::string_view name = mask;
    if (!name.empty() && (name.front() == '|' || name.front() == '>'))
        name.remove_prefix(1);
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return name == "*" || name == "*.*";
}

// A run that chooses files (by date, by archive attribute or by mask) stores a
// directory's entry only with files inside it; a run that takes everything stores
// every directory it enters, empty ones too.
bool directoriesOnlyWithFiles(const TObjektZal& profile) {
    const std::vector<std::string> masks = nonEmptyPieces(profile.Masks);
    return profile.BackupKind != 0 || profile.ArchiveBitOnly ||
           !std::all_of(masks.begin(), masks.end(), takesEveryFile);
}

// Why a run whose source is gone stored nothing; wiped: the run had wiped the disk.
std::vector<std::string> sourceGoneLines(const std::string& sourceDir, bool wiped = false) {
    return {run_log::directoryLine(sourceDir, run_msg::NotCreated),
            wiped ? backup_text::wipedAndNothingStored(LanguageCode)
                  : left_out::emptyRunLine(LanguageCode)};
}

// Whether the error says that the target had no room left (a full disk, a quota, a
// file-size limit).
bool outOfRoom(const Exception& e) {
    if (dynamic_cast<const ENotEnoughRoom*>(&e))
        return true;
    const std::string_view message = e.what();
    return std::any_of(std::begin(kNoRoomErrors), std::end(kNoRoomErrors), [&](int error) {
        return message.find(std::strerror(error)) != std::string_view::npos;
    });
}

std::string timestampedName(const std::string& profileName, TDateTime started) {
    const DateParts p = decodeDateTime(started);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "_%d_%d_%d_%d_%d_%d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return profileName + buffer;
}

} // namespace

std::vector<std::string> nonEmptyPieces(const std::string& list) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (end > start)
            pieces.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

BackupRun::BackupRun(BackupRunServices services, const ProgramSettings& settings,
                     std::string programDirectory, TZipWriter& writer, BackupRunHooks hooks)
    : services_(services), settings_(settings), programDirectory_(std::move(programDirectory)),
      writer_(writer), hooks_(std::move(hooks)), handlers_(state_, services_.view, services_.ui) {
    handlers_.bind(writer_);
}

bool BackupRun::ask(const std::string& question) {
    return services_.ui.messageBox(question, text(run_msg::QuestionCaption), MsgButtons::YesNo,
                                   MsgIcon::Question) == MsgAnswer::Yes;
}

void BackupRun::error(const std::string& message) {
    services_.ui.messageBox(message, text(run_msg::ErrorCaption), MsgButtons::Ok, MsgIcon::Error);
}

void BackupRun::detail(const std::string& line) {
    if (settings_.DetailedInfo)
        state_.logs.toProtocol(line);
}

void BackupRun::fail(const std::string& reason) {
    outcome_.failure = reason;
    state_.logs.toProtocol(reason);
}

void BackupRun::warn(const std::string& reason) {
    outcome_.warnings.push_back(reason);
    state_.logs.toBoth(reason);
}

RunResult BackupRun::RunBackup(TObjektZal& profile, int row) {
    state_ = RunState{};
    state_.DetailedInfo = settings_.DetailedInfo;
    state_.RunStarted = services_.clock.nowLocal();
    outcome_ = Outcome{};
    wiped_ = false;
    filesFound_ = 0;
    try {
        openProtocol();
        state_.logs.toProtocol(run_log::headerLine(profile.Name, state_.RunStarted));
        services_.view.ShowBusy();
        runSteps(profile);
        // A log that cannot take its last lines fails the run as a line would.
        state_.logs.flushAll();
    } catch (const EUserCanceled&) {
        const std::string cancelled = cancelledText(LanguageCode, CancelledRun::Backup);
        fail(cancelled);
        closingSteps(profile, row, true);
        throw SilentAbort(cancelled);
    } catch (const std::exception& e) {
        if (outcome_.failure.empty())
            outcome_.failure = EngineMessageText(e.what());
        try {
            state_.logs.toProtocol(EngineMessageText(e.what()));
        } catch (const std::exception&) {
            // The log itself failed; the error goes on to the caller all the same.
        }
        closingSteps(profile, row, true);
        throw;
    }
    closingSteps(profile, row, false);
    return outcome_.result();
}

void BackupRun::openProtocol() {
    const bool inLogDirectory = !settings_.LogDirectory.empty();
    const std::string path = inLogDirectory
                                 ? withTrailingSlash(settings_.LogDirectory) + kProtocolFileName
                                 : withTrailingSlash(programDirectory_) + kProtocolFileName;
    try {
        // Without a log directory the log holds only the latest run.
        state_.logs.ProtocolFile.open(path, inLogDirectory);
    } catch (const Exception&) {
        if (!settings_.NoQuestions) {
            std::string message = text(run_msg::NoLogDirectory);
            if (const std::size_t at = message.find("%s"); at != std::string::npos)
                message.replace(at, 2, settings_.LogDirectory);
            services_.ui.messageBox(message, text(run_msg::WarningCaption), MsgButtons::Ok,
                                    MsgIcon::Warning);
        }
    }
}

void BackupRun::runSteps(TObjektZal& profile) {
    writer_.SourceOpenMode = 64;
    writer_.SetStoreVolumes(settings_.FullPath);
    writer_.SetRelativePaths(!settings_.FullPath);
    try {
        const LastRunStamp stamp = ReadLastRun(programDirectory_, profile.Name);
        state_.LastRun = stamp.Date + stamp.Time;
    } catch (const Exception&) {
        state_.LastRun = 0; // unreadable: every file counts as changed
    }

    const std::string target = withTrailingSlash(profile.TargetDir);
    const std::string targetDir = withoutTrailingSlash(profile.TargetDir);
    const std::string sourceDir = withoutTrailingSlash(profile.SourceDir);
    // Without a mask there is nothing to look for: no directory is checked, no disk
    // wiped, no version moved.
    const std::vector<std::string> masks = nonEmptyPieces(profile.Masks);
    if (masks.empty())
        return storeNothing(profile, {left_out::noMasksLine(LanguageCode)});
    if (!checkNetworkTarget(profile, targetDir) || !checkSource(sourceDir) ||
        !checkTarget(targetDir))
        return;
    // Going on without the source: only masks with a path of their own can find files.
    const bool sourceMissing = !directoryExists(sourceDir);
    if (sourceMissing && std::none_of(masks.begin(), masks.end(), hasPathOfItsOwn))
        return storeNothing(profile, sourceGoneLines(sourceDir), true);
    services_.ui.setBusyCursor(true);
    // The medium is wiped only once the run knows it stores something.
    std::string wipeRoot;
    if (profile.WipeDisk && !checkWipe(targetDir, sourceDir, wipeRoot))
        return;

    // Another profile's archives in the same target are never counted, moved or deleted.
    const ProfileArchives archives = services_.profiles
                                         ? ProfileArchives(profile, *services_.profiles)
                                         : ProfileArchives(profile.TargetDir, profile.Name);
    archives.recoverSetAside();
    openProfileLog(profile);
    const int versions = profile.VersionsKept;
    std::optional<VersionRotation> rotation;
    std::string baseName = profile.Name;
    if (versions > 0) {
        rotation.emplace(target + profile.Name, versions,
                         [&archives](int k) { return archives.ownsVersion(k); });
        baseName += std::to_string(rotation->prepare());
        rotationProblems(*rotation, 0);
        // Progress names the archive as it will be called.
        state_.WrittenBase = target + baseName;
        state_.ShownBase = target + profile.Name + std::to_string(rotation->expectedNumber());
    } else if (profile.BackupKind == 2) {
        baseName = timestampedName(profile.Name, state_.RunStarted);
    }
    outcome_.archive = target + baseName + ".zip";
    // A new archive each run, or one on a disk to be wiped, starts empty; the old one
    // keeps its name until the new one takes it.
    const bool afresh = profile.NewArchive || !wipeRoot.empty();
    std::optional<ProgramArchiveReopened> reopened;
    if (versions == 0 && !afresh && profile.SelfExtract && profile.SplitMode == 0)
        reopened.emplace(outcome_.archive);
    // A run that adds to an existing archive adds to its log too.
    const bool appendLog = versions == 0 && !afresh && fileExists(outcome_.archive);
    configureWriter(profile, targetDir, afresh);

    if (!wipeRoot.empty() && !wipeIfStoring(profile, masks, archives, wipeRoot))
        return;
    // An archive updated in place keeps its files, also when the source is gone; the
    // run then stored nothing all the same.
    const bool stored = zipMasksMakingRoom(profile, masks, archives, rotation);
    if (!stored || (sourceMissing && outcome_.fileCount == 0))
        return storeNothing(
            profile, sourceMissing ? sourceGoneLines(sourceDir, wiped_) : emptyRunLines(profile),
            sourceMissing);

    // A set of several parts goes by its last part, which holds the directory.
    outcome_.archive = writer_.ZipName();
    // A spanned set's versions are seen only on the disk in the drive (now its last);
    // its new set's files there are never touched, as they go by the disk's number.
    if (rotation) {
        const std::size_t before = rotation->problems().size();
        const int number = rotation->finish();
        outcome_.archive = rotation->fileName(number, extensionOf(outcome_.archive));
        rotationProblems(*rotation, before);
    }
    if (reopened)
        reopened->keep();
    // The log describes the archive now in place: started anew with it, unless the
    // run added to the archive.
    try {
        state_.logs.ProfileLogFile.openHeld(appendLog);
    } catch (const Exception&) {
        // The run goes on without it.
    }
    writeStamp(profile);
    // The program first: the mail client may read the file long after the run, and
    // the ".zip" is gone once the program is built.
    if (profile.SelfExtract && hooks_.WriteSelfExtractor)
        buildSelfExtractor(profile);
    if (!profile.MailTo.empty() && hooks_.MailArchive)
        mailArchive(profile);
    outcome_.succeeded = true;
}

void BackupRun::writeStamp(const TObjektZal& profile) {
    // A millisecond early, so that rounding the stamp to whole seconds never moves it
    // past the start (a file changed right after it would be missed next time).
    WriteLastRun(programDirectory_, profile.Name, state_.RunStarted - 0.001 / 86400);
}

void BackupRun::rotationProblems(const VersionRotation& rotation, std::size_t from) {
    const std::vector<std::string>& problems = rotation.problems();
    for (std::size_t i = from; i < problems.size(); ++i)
        warn(problems[i]);
}

template <class Work>
auto BackupRun::withMasks(TObjektZal& profile, const std::vector<std::string>& masks,
                          const ProfileArchives& archives, Work&& work) {
    const OwnArchivesOnWriter own(writer_, archives.present());
    writer_.SetFilesList(masks);
    state_.CurrentProfile = &profile;
    // The files the selection is asked about: those the search found.
    const TZipWriter::TStartZipEvent select = writer_.OnStartZip;
    writer_.OnStartZip = [&](TZipWriter& sender, const std::string& name, TZipHeaderInfo& header,
                             bool& skip) {
        filesFound_ += name.ends_with('/') ? 0 : 1;
        select(sender, name, header, skip);
    };
    struct Restore {
        RunState& state;
        TZipWriter& writer;
        const TZipWriter::TStartZipEvent& select;
        ~Restore() {
            state.CurrentProfile = nullptr;
            writer.OnStartZip = select;
        }
    } restore{state_, writer_, select};
    return work();
}

bool BackupRun::wipeIfStoring(TObjektZal& profile, const std::vector<std::string>& masks,
                              const ProfileArchives& archives, const std::string& root) {
    if (withMasks(profile, masks, archives, [&] { return writer_.CountFilesToAdd(); }) == 0) {
        state_.logs.toProtocol(backup_text::diskNotWiped(LanguageCode, root));
        storeNothing(profile, emptyRunLines(profile));
        return false;
    }
    WipeMedium(root);
    wiped_ = true;
    state_.logs.toBoth(backup_text::diskWiped(LanguageCode, root));
    return true;
}

bool BackupRun::zipMasksMakingRoom(TObjektZal& profile, const std::vector<std::string>& masks,
                                   const ProfileArchives& archives,
                                   const std::optional<VersionRotation>& rotation) {
    try {
        return withMasks(profile, masks, archives, [&] {
            writer_.AddFilesToArchive();
            outcome_.fileCount = state_.FilesStored; // files: directory entries are not counted
            return !writer_.EmptyArchiveSkipped();
        });
    } catch (const Exception& e) {
        // The oldest version goes only once the new archive is complete.
        const int oldest = rotation ? rotation->oldestToDrop() : 0;
        if (oldest == 0 || !outOfRoom(e))
            throw;
        const std::string oldestFile =
            rotation->fileName(oldest, "." + rotation->filesOf(oldest).front());
        throw Exception(EngineMessageText(e.what()) + ". " +
                        backup_text::roomOfOldestVersion(LanguageCode, oldestFile));
    }
}

std::vector<std::string> BackupRun::emptyRunLines(const TObjektZal& profile) const {
    if (wiped_)
        return {backup_text::wipedAndNothingStored(LanguageCode)};
    if (profile.BackupKind == 2 && state_.LastRun > 0)
        return {backup_text::nothingChangedSince(
            LanguageCode, formatShortDate(state_.LastRun) + " " + formatTime(state_.LastRun))};
    if (profile.BackupKind == 1)
        return {backup_text::nothingYoungerThan(LanguageCode, profile.AgeDays)};
    if (profile.ArchiveBitOnly)
        return {backup_text::nothingWithArchiveFlag(LanguageCode)};
    return {left_out::emptyRunLine(LanguageCode)};
}

void BackupRun::storeNothing(const TObjektZal& profile, std::vector<std::string> why,
                             bool sourceGone) {
    if (!state_.logs.ProfileLogOpen())
        openProfileLog(profile); // added to the log of the archive still in place
    for (const std::string& line : why)
        state_.logs.toBoth(line);
    outcome_.storedNothing = true;
    outcome_.nothingStoredBecause = std::move(why);
    // The run ended as it should: a scheduled profile is not due again at once. But a
    // run that saw no file of a source that is gone or empty (an unmounted disk looks
    // so) leaves the stamp of a profile that stores what changed since it, so that no
    // file changed before it is missed once the source is back.
    if (!sourceGone && (profile.BackupKind != 2 || filesFound_ > 0))
        writeStamp(profile);
    outcome_.succeeded = true;
}

void BackupRun::mailArchive(const TObjektZal& profile) {
    // Whatever becomes of the mail, the backup itself stands.
    std::string line;
    try {
        line = hooks_.MailArchive(outcome_.archive, profile.MailTo);
    } catch (const std::exception& e) {
        line = e.what();
    }
    if (!line.empty())
        state_.logs.toBoth(line);
}

void BackupRun::buildSelfExtractor(const TObjektZal& profile) {
    SelfExtractorResult result;
    try {
        result = hooks_.WriteSelfExtractor(profile, outcome_.archive);
    } catch (const std::exception& e) {
        result = {outcome_.archive, e.what()}; // the archive itself is complete
    }
    outcome_.archive = result.archive;
    if (!result.problem.empty())
        warn(result.problem);
}

bool BackupRun::checkNetworkTarget(const TObjektZal& profile, const std::string& targetDir) {
    if (profile.NetUser.empty() || directoryExists(targetDir))
        return true;
    if (services_.network.connect(targetDir, profile.NetUser, profile.NetPassword) &&
        directoryExists(targetDir))
        return true;
    fail(run_log::directoryLine(targetDir, run_msg::NotCreated));
    return false;
}

bool BackupRun::checkSource(const std::string& sourceDir) {
    if (directoryExists(sourceDir))
        return true;
    // Yes goes on: masks with paths of their own still find their files, and a run
    // that finds nothing keeps the profile's archives and versions as they are.
    if (!settings_.NoQuestions &&
        ask(text(run_msg::Directory) + sourceDir + text(run_msg::SourceMissingAsk)))
        return true;
    fail(run_log::directoryLine(sourceDir, run_msg::NotCreated));
    return false;
}

bool BackupRun::checkTarget(const std::string& targetDir) {
    if (directoryExists(targetDir))
        return true;
    if (!settings_.NoQuestions &&
        !ask(text(run_msg::Directory) + targetDir + text(run_msg::TargetMissingAsk))) {
        fail(run_log::directoryLine(targetDir, run_msg::NotCreated));
        return false;
    }
    detail(run_log::directoryLine(targetDir, run_msg::WillCreate));
    // The whole path: a target whose parents are missing too is made as asked.
    std::string line = run_log::directoryLine(targetDir, run_msg::CannotCreate);
    try {
        if (!targetDir.empty()) {
            createDirectoryPath(targetDir);
            return true;
        }
    } catch (const Exception& e) {
        line = std::string(trimBlanks(line)) + " (" + EngineMessageText(e.what()) + ")";
    }
    fail(line);
    return false;
}

bool BackupRun::checkWipe(const std::string& targetDir, const std::string& sourceDir,
                          std::string& root) {
    switch (
        CheckRemovableDisk(services_.volumes, targetDir, {programDirectory_, sourceDir}, root)) {
    case WipeResult::NotRemovable:
        if (!settings_.NoQuestions)
            error(text(run_msg::NotRemovable));
        state_.logs.toProtocol(text(run_msg::NotRemovable));
        root.clear();
        return true; // nothing deleted; the backup goes on
    case WipeResult::Refused: {
        const std::string message = wipeRefusedText(LanguageCode) + root;
        if (!settings_.NoQuestions)
            error(message);
        state_.logs.toProtocol(message);
        root.clear();
        return true;
    }
    case WipeResult::Wiped:
        break;
    }
    while (!directoryExists(root)) {
        if (settings_.NoQuestions || !ask(text(run_msg::DiskNotReady))) {
            fail(text(run_msg::DiskNotReady) + " " + root);
            return false;
        }
    }
    return true;
}

void BackupRun::configureWriter(const TObjektZal& profile, const std::string& targetDir,
                                bool afresh) {
    writer_.SetRootDir(profile.SourceDir);
    writer_.SetDestDir(targetDir);
    writer_.SetZipName(outcome_.archive);
    writer_.SetRecurse(profile.Recurse);
    // Directory entries keep the directories' modes and times for the restore.
    writer_.SetAddDirEntriesOnRecurse(true);
    writer_.SetDirEntriesOnlyWithFiles(directoriesOnlyWithFiles(profile));
    TMultiZipInfo& parts = writer_.MultiZipInfo();
    parts.SetFirstBlockSize(profile.FirstPartSize);
    parts.SetSaveOnFirstDisk(profile.FirstPartSize);
    parts.SetBlockSize(profile.NextPartSize);
    // The old archive or set of numbered parts is replaced, not updated.
    writer_.SetWriteSetAfresh(afresh);
    writer_.SetMultiMode(profile.SplitMode == 1   ? TMultiMode::mmBlocks
                         : profile.SplitMode == 2 ? TMultiMode::mmSpan
                                                  : TMultiMode::mmNone);
    writer_.SetSkipIfArchiveBitNotSet(profile.ArchiveBitOnly);
    writer_.SetResetArchiveBitOnZip(profile.ResetArchiveBit);
    writer_.SetExcludeList(nonEmptyPieces(profile.ExcludedMasks));
    writer_.SetPassword(decodeStoredPassword(profile.Password));
}

void BackupRun::openProfileLog(const TObjektZal& profile) {
    state_.logs.ProfileLogFile.hold(withTrailingSlash(programDirectory_) + profile.Name + ".log");
    state_.logs.toProfileLog(run_log::ruleLine());
    state_.logs.toProfileLog(run_log::headerLine(profile.Name, state_.RunStarted));
}

void BackupRun::closingSteps(const TObjektZal& profile, int row, bool raised) {
    state_.CurrentProfile = nullptr;
    if (hooks_.LoadProfileItem) {
        try {
            hooks_.LoadProfileItem(profile, row);
        } catch (const std::exception&) {
            // The row keeps its old texts; the run's result stands.
        }
    }
    services_.ui.setBusyCursor(false);
    services_.view.ShowReady();
    outcome_.leftOut = state_.LeftOut;
    outcome_.archiveFaults = state_.ArchiveFaults;
    try {
        if (!outcome_.succeeded) {
            state_.logs.toProfileLog(outcome_.failure);
            state_.logs.toBoth(run_log::incompleteLine());
        } else {
            if (outcome_.leftOut > 0)
                state_.logs.toBoth(left_out::countLine(LanguageCode, outcome_.leftOut));
            if (outcome_.archiveFaults > 0)
                state_.logs.toBoth(archive_text::countLine(LanguageCode, outcome_.archiveFaults));
        }
    } catch (const std::exception&) {
        // Closing goes on; the run has already failed.
    }
    state_.logs.closeAll();
    closingBox(raised);
    if (state_.LeftOut > 0 && settings_.DetailedInfo)
        services_.view.showProtocolPage();
}

void BackupRun::closingBox(bool raised) {
    // An error or a cancel that broke the run off reaches the caller, who reports it.
    if (raised || settings_.NoQuestions)
        return;
    if (!outcome_.succeeded) {
        // An early end says why, also without detailed information, and never that
        // the backup is done.
        services_.ui.messageBox(outcome_.failure + "\n\n" + run_log::incompleteLine(),
                                text(run_msg::ErrorCaption), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    // What is missing shows also without detailed information.
    std::vector<std::string> missing = outcome_.nothingStoredBecause;
    if (outcome_.leftOut > 0)
        missing.push_back(left_out::countLine(LanguageCode, outcome_.leftOut));
    if (outcome_.archiveFaults > 0)
        missing.push_back(archive_text::countLine(LanguageCode, outcome_.archiveFaults));
    missing.insert(missing.end(), outcome_.warnings.begin(), outcome_.warnings.end());
    if (missing.empty() && !settings_.DetailedInfo)
        return;
    // A run that stored nothing made no backup to call done.
    std::vector<std::string> lines;
    if (!outcome_.storedNothing)
        lines.push_back(text(run_msg::DoneBefore) + std::to_string(outcome_.fileCount) +
                        text(run_msg::DoneAfter));
    lines.insert(lines.end(), missing.begin(), missing.end());
    std::string message = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i)
        message += "\n\n" + lines[i];
    if (missing.empty())
        services_.ui.messageBox(message, "", MsgButtons::Ok, MsgIcon::Information);
    else
        services_.ui.messageBox(message, text(run_msg::WarningCaption), MsgButtons::Ok,
                                MsgIcon::Warning);
}

} // namespace kd
