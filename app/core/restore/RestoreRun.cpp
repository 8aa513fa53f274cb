#include "app/core/restore/RestoreRun.h"

#include "app/core/logs/RunLogs.h"
#include "app/core/profiles/ProfilePassword.h"
#include "app/core/profiles/ProfileTexts.h"
#include "app/core/restore/ArchiveChain.h"
#include "app/core/restore/RestoreLog.h"
#include "app/core/restore/RestorePlan.h"
#include "app/core/restore/RestoreTexts.h"
#include "app/core/restore/RestoreVolumes.h"
#include "app/core/runs/CancelTexts.h"
#include "app/core/runs/ZipEventHandlers.h"
#include "lang/EngineMessages.h"
#include "lang/TResourceStrings.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "zip/extract/EntryAttributes.h"
#include "zip/format/ZipExceptions.h"
#include "zip/reader/TZipReader.h"

#include <sys/stat.h>
#include <utility>

namespace kd {
namespace {

constexpr int kNoBackupMessage = 11001; // "Záloha neexistuje"

TMultiMode multiModeOf(std::uint8_t splitMode) {
    switch (splitMode) {
    case 1:
        return TMultiMode::mmBlocks;
    case 2:
        return TMultiMode::mmSpan;
    default:
        return TMultiMode::mmNone;
    }
}

// Leaves the busy state and the hourglass however the run ends.
class BusyScope {
public:
    BusyScope(MainWindowView& view, UiHost& ui) : view_(view), ui_(ui) {
        view_.ShowBusy();
        ui_.setBusyCursor(true);
    }
    ~BusyScope() {
        ui_.setBusyCursor(false);
        view_.ShowReady();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    MainWindowView& view_;
    UiHost& ui_;
};

// Runs its action when it goes, however the block is left.
template <class Action> class AtExit {
public:
    explicit AtExit(Action action) : action_(std::move(action)) {}
    ~AtExit() { action_(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    Action action_;
};

} // namespace

RestoreRun::RestoreRun(RestoreRunServices services, TZipReader& engine, RunState& runState)
    : services_(std::move(services)), engine_(engine), runState_(runState) {}

ProfileArchives RestoreRun::archivesOf(const TObjektZal& profile) {
    engine_.SetDestDir(withoutTrailingSlash(profile.SourceDir));
    ProfileArchives archives(profile, services_.profiles);
    // An archive an earlier version of the program left aside comes back first.
    archives.recoverSetAside();
    return archives;
}

std::optional<RestoreRun::OpenedArchive> RestoreRun::findProfileArchive(int row) {
    const TObjektZal& profile = services_.profiles.record(row);
    const std::optional<NewestArchive> newest = findNewestArchive(profile, archivesOf(profile));
    if (!newest) {
        tellNoBackup();
        return std::nullopt;
    }
    return OpenedArchive{profile.Name, *newest};
}

void RestoreRun::tellNoBackup() {
    services_.ui.messageBox(ResourceStrings.GetText(kNoBackupMessage),
                            ResourceStrings.GetText(profile_msg::WarningCaption), MsgButtons::Ok,
                            MsgIcon::Warning);
    services_.view.ShowReady();
}

void RestoreRun::readArchive(const TObjektZal& profile, const NewestArchive& archive) {
    const std::string& path = archive.path;
    // The same name again would keep a directory read before the last run.
    engine_.ClearDirectory();
    engine_.SetMultiMode(multiModeOf(profile.SplitMode));
    engine_.SetZipName(path);
    const restore_volumes::DiskRequests disks(engine_, services_.ui,
                                              services_.settings.LanguageCode);
    // An archive without its end record is rebuilt from its local headers; a part of
    // a set is not the archive, whose directory is on the set's last part. The
    // window's own handler says that a backup is unfinished; reading says what it found.
    engine_.SetIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
    TZipReader::TIncompleteZip backupHandler = std::exchange(
        engine_.OnInCompleteZip, [this, &archive, &profile](TZipReader& reader,
                                                            TIncompleteZipMode& mode) {
            if (archive.partSet) {
                mode = TIncompleteZipMode::izAssumeMulti;
                restore_volumes::findLastPart(reader, services_.ui,
                                              services_.settings.LanguageCode,
                                              profile.SplitMode == 2);
                return;
            }
            const std::string line =
                restoreText(services_.settings.LanguageCode, RestoreText::Incomplete);
            services_.view.showStatusText(line);
            runState_.logs.toProfileLog(line);
            mode = TIncompleteZipMode::izAssumeBad;
        });
    const AtExit handlerBack(
        [this, &backupHandler] { engine_.OnInCompleteZip = std::move(backupHandler); });
    try {
        engine_.OpenAndReadDirectory();
    } catch (const std::exception& e) {
        if (const auto refusal = archiveRefusal(services_.settings.LanguageCode, path, e))
            throw Exception(*refusal);
        throw;
    }
    runState_.OwnArchives.emplace(profile.TargetDir, profile.Name);
    openedProfile_ = profile.Name;
}

template <class Work> void RestoreRun::cancelInOwnWords(Work&& work) {
    try {
        work();
    } catch (const EUserCanceled&) {
        throw SilentAbort(cancelledText(services_.settings.LanguageCode, CancelledRun::Restore));
    }
}

std::optional<RestoreRun::OpenedArchive> RestoreRun::OpenProfileArchive(int row) {
    std::optional<OpenedArchive> opened = findProfileArchive(row);
    if (opened)
        cancelInOwnWords(
            [&] { readArchive(services_.profiles.record(row), opened->archive); });
    return opened;
}

RunResult RestoreRun::RestoreBackup(int row) {
    outcome_ = {};
    BusyScope busy(services_.view, services_.ui);
    const TObjektZal& profile = services_.profiles.record(row);
    const std::vector<NewestArchive> chain = restoreChain(profile, archivesOf(profile));
    if (chain.empty()) {
        tellNoBackup();
        return RunResult::Failed;
    }
    // Without one the files would land in the program's own directory.
    if (withoutTrailingSlash(profile.SourceDir).empty())
        throw Exception(restoreText(services_.settings.LanguageCode, RestoreText::NoSourceDir));
    return restoreProfile(profile, chain);
}

bool RestoreRun::readChainArchive(const TObjektZal& profile, const NewestArchive& archive) {
    try {
        readArchive(profile, archive);
        return true;
    } catch (const std::exception& e) {
        if (isCancel(e))
            throw;
        // The failures are told once the run is through, with those of the entries.
        failures_.push_back(
            {-1, archive.path,
             restoreText(services_.settings.LanguageCode, RestoreText::ArchiveUnreadable) +
                 EngineMessageText(e.what())});
        chainBroken_ = true;
        return false;
    }
}

int RestoreRun::extractChain(const TObjektZal& profile, const std::vector<NewestArchive>& chain) {
    const std::string usedText =
        restoreText(services_.settings.LanguageCode, RestoreText::ArchiveUsed);
    if (chain.size() == 1) {
        // Read here, so that an archive that cannot be read is named in the log too.
        readArchive(profile, chain.front());
        runState_.logs.toProfileLog(usedText + chain.front().path);
        return extractCounted([this] { return engine_.ExtractArchive(); });
    }
    // Every directory first, so that each place is written once, from the newest
    // archive that holds it.
    RestorePlan plan(engine_.RootDir());
    std::vector<bool> readable(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i)
        if ((readable[i] = readChainArchive(profile, chain[i])))
            plan.add(engine_, i);
    engine_.SetDoAll(false);
    int entries = 0;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (!readable[i])
            continue;
        readArchive(profile, chain[i]);
        runState_.logs.toProfileLog(usedText + chain[i].path);
        if (plan.select(engine_, i) > 0)
            entries += extractCounted([this] { return engine_.ExtractSelectedEntries(); });
    }
    return entries;
}

int RestoreRun::extractCounted(const std::function<int()>& extract) {
    const ArchiveNotes notes = archiveNotes(services_.settings.LanguageCode, engine_);
    notes_.lines.insert(notes_.lines.end(), notes.lines.begin(), notes.lines.end());
    notes_.damaged = notes_.damaged || notes.damaged;
    runState_.LastPercent = 0; // each extraction shows its progress from the start
    const int entries = extract();
    failures_.insert(failures_.end(), engine_.ExtractFailures().begin(),
                     engine_.ExtractFailures().end());
    return entries;
}

RunResult RestoreRun::restoreProfile(const TObjektZal& profile,
                                     const std::vector<NewestArchive>& chain) {
    chainBroken_ = false;
    const int files = extractLogged(profile.Name, ClosingBox::UnlessNoQuestions, [&] {
        // A file changed since the backup stays: the user's newer work is never lost.
        const TUZOverwriteMode chosenMode = engine_.OverwriteMode();
        engine_.SetOverwriteMode(TUZOverwriteMode::ifNewer);
        engine_.SetRecreateDirs(true);
        // An archive with whole paths stores them without the leading "/".
        const std::size_t rootStart = profile.SourceDir.find_first_not_of('/');
        engine_.SetRootDir(rootStart == std::string::npos ? ""
                                                          : profile.SourceDir.substr(rootStart));
        engine_.SetPassword(decodeStoredPassword(profile.Password));
        engine_.FilesList().clear();
        engine_.SetDoAll(true);
        TZipReader::TSkippingFile boundSkip = std::exchange(
            engine_.OnSkippingFile, [this, &boundSkip](TZipReader& sender, TSkipReason reason,
                                                       const std::string& fName, int index,
                                                       bool& retry) {
                if (reason == TSkipReason::srFileExists)
                    logKept(fName, engine_.Entry(index));
                if (boundSkip)
                    boundSkip(sender, reason, fName, index, retry);
            });
        const AtExit skipBack(
            [this, &boundSkip] { engine_.OnSkippingFile = std::move(boundSkip); });
        // Every entry and the overwrite mode only for the restore: the contents page
        // chooses again, starting from the settings' choice.
        const AtExit reset([this, chosenMode] {
            engine_.SetDoAll(false);
            engine_.SetOverwriteMode(chosenMode);
        });
        return extractChain(profile, chain);
    }, chain.size() == 1);
    // A restore that restored no file failed, whatever the reason, unless the files
    // there were all at least as new as the backup's; so did one that could not read
    // an archive of its chain, whose files may be missing or older.
    if ((files == 0 && outcome_.kept == 0) || chainBroken_)
        return RunResult::Failed;
    return outcome_.failed > 0 || outcome_.damaged ? RunResult::Incomplete : RunResult::Complete;
}

void RestoreRun::logKept(const std::string& path, const TZipHeaderInfo& entry) {
    struct stat st {};
    // A link by its own time, as the overwrite rule judged it.
    const bool newer = ::lstat(path.c_str(), &st) == 0 && CompareEntryTime(entry, st.st_mtime) < 0;
    // A file as old as its entry is the backup's as much as a restored one is.
    if (newer || services_.settings.DetailedInfo)
        runState_.logs.toProfileLog(
            restore_log::keptLine(services_.settings.LanguageCode, path, newer));
}

int RestoreRun::ExtractFromContents(const ExtractOptions& options,
                                    const std::vector<int>& selectedRows) {
    applyExtractOptions(engine_, options);
    services_.ui.setBusyCursor(true);
    const AtExit cursor([this] { services_.ui.setBusyCursor(false); });
    return extractLogged(
        openedProfile_, ClosingBox::Always,
        [&] {
            return extractCounted(
                [&] { return extractChosenEntries(engine_, options, selectedRows); });
        },
        false);
}

int RestoreRun::extractLogged(const std::string& profileName, ClosingBox box,
                              const std::function<int()>& extract, bool wholeArchive) {
    outcome_ = {};
    RunLogs& logs = runState_.logs;
    runState_.DetailedInfo = services_.settings.DetailedInfo;
    runState_.LeftAlone.clear();
    runState_.FilesExtracted = 0; // counted apart from the directory entries
    runState_.FilesKept = 0;
    failures_.clear();
    notes_ = {};
    try {
        if (!profileName.empty())
            logs.ProfileLogFile.open(services_.programDirectory + "/" + profileName + ".log", true);
    } catch (const Exception&) {
        // The extraction goes on without its log.
    }
    const AtExit closeLog([&logs] { logs.ProfileLogFile.close(); });
    logs.toProfileLog(run_log::ruleLine());
    logs.toProfileLog(restore_log::headerLine(services_.clock.nowLocal()));

    const std::string& language = services_.settings.LanguageCode;
    const restore_volumes::DiskRequests disks(engine_, services_.ui, language);
    int entries = 0;
    try {
        entries = extract();
    } catch (const std::exception& e) {
        const bool cancelled = isCancel(e);
        const std::string line =
            cancelled ? cancelledText(language, CancelledRun::Restore)
                      : restoreText(language, RestoreText::RunFailed) + EngineMessageText(e.what());
        try {
            logs.toProfileLog(line);
        } catch (const Exception&) {
            // The run's own error is the one to report.
        }
        if (cancelled)
            throw SilentAbort(line);
        if (box != ClosingBox::Always)
            throw;
        // What came out before the error, and the error as the reason for the rest.
        ArchiveNotes notes = notes_;
        notes.lines.push_back(line);
        notes.damaged = true;
        const int files = static_cast<int>(runState_.FilesExtracted);
        const std::vector<TExtractFailure> failures = notExtracted();
        outcome_ = {files, static_cast<int>(failures.size()), static_cast<int>(runState_.FilesKept),
                    false, true};
        reportOutcome(files, failures, notes, box);
        return files;
    }
    ArchiveNotes notes = notes_;
    const std::vector<TExtractFailure> failures = notExtracted();
    const int kept = static_cast<int>(runState_.FilesKept);
    int failed = static_cast<int>(failures.size());
    // Never a clean end while an entry of the directory went unmentioned.
    const int unaccounted = engine_.GetEntryCount() - entries - failed - kept;
    if (wholeArchive && unaccounted > 0) {
        notes.lines.push_back(unaccountedEntriesLine(language, unaccounted));
        failed += unaccounted;
    }
    for (const std::string& line : notes.lines)
        logs.toProfileLog(line);
    for (const TExtractFailure& failure : failures)
        logs.toProfileLog(restore_log::notRestoredLine(language, failure));
    // Users are told of files: the directory entries are restored, not counted.
    const int files = static_cast<int>(runState_.FilesExtracted);
    logs.toProfileLog(restore_log::countsLine(language, files, static_cast<std::size_t>(failed)));
    logs.ProfileLogFile.flush(); // a log that cannot take its lines fails the run
    outcome_ = {entries, failed, kept, true, notes.damaged};
    reportOutcome(files, failures, notes, box);
    return files;
}

std::vector<TExtractFailure> RestoreRun::notExtracted() const {
    std::vector<TExtractFailure> entries = failures_;
    entries.insert(entries.end(), runState_.LeftAlone.begin(), runState_.LeftAlone.end());
    return entries;
}

void RestoreRun::reportOutcome(int extracted, const std::vector<TExtractFailure>& failures,
                               const ArchiveNotes& notes, ClosingBox box) {
    if (services_.settings.NoQuestions && box != ClosingBox::Always)
        return; // the counts are in the log
    const int kept = static_cast<int>(runState_.FilesKept);
    const std::string text =
        extractionReport(services_.settings.LanguageCode, extracted, kept, failures, notes);
    // A run that left something out, or found nothing to extract, warns; others inform.
    if (failures.empty() && !notes.damaged && (extracted > 0 || kept > 0))
        services_.ui.messageBox(text, "", MsgButtons::Ok, MsgIcon::Information);
    else
        services_.ui.messageBox(text, ResourceStrings.GetText(profile_msg::WarningCaption),
                                MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace kd
