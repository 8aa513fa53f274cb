// Expanding FilesList into the files and directory entries to write.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/TempFileBeside.h"
#include "zip/base/TDirSearch.h"
#include "zip/writer/TZipWriter.h"
#include "zip/writer/ZipWriterNames.h"
#include "zip/writer/ZipWriterRun.h"

namespace kd {

namespace {

// The reason a name the search found cannot be stored.
TSkipReason reasonOf(const TSearchRec& rec) {
    return rec.Problem == TSearchProblem::Special ? TSkipReason::srSpecialFile
                                                  : unreadableReason(rec.Error, rec.IsDirectory);
}

std::string systemReason(int error) {
    return error ? std::strerror(error) : std::string();
}

} // namespace

std::string TZipWriter::resolve(const std::string& name) const {
    return ResolveName(name, RootDir());
}

StoredPath TZipWriter::storedNameOf(const std::string& name) const {
    StoredPath stored;
    storedNameOf(name, stored);
    return stored;
}

void TZipWriter::storedNameOf(std::string_view name, StoredPath& stored) const {
    // The bytes of the file's name as they are, valid UTF-8 or not: the entry is made
    // on Unix, and a restore gives the same name back.
    StoredEntryName(name, {RootDir(), storePaths_, relativePaths_}, stored);
}

void TZipWriter::expandFilesList(ZipWriterRun& run) {
    // Room for as many items as an archive holds entries: a large block whose pages
    // are touched only as items come, with no copying as they do.
    run.Items.reserve(kMaxZipEntries);
    run.ItemStates.reserve(kMaxZipEntries);
    std::vector<std::string> masks;
    for (const std::string& item : FilesList()) {
        if (item.empty())
            continue;
        if (item.back() == '/') {
            run.AddItem(resolve(item));
        } else if (HasWildcard(item)) {
            masks.push_back(item);
        } else {
            const std::string name = resolve(item);
            if (MatchesMaskList(excludeList_, name))
                continue;
            // A symbolic link named goes in as a link, whatever it points to.
            struct stat st {};
            if (!run.Sources.Stat(name, st)) {
                const int error = errno;
                if (error != ENOENT && error != ENOTDIR)
                    leaveOut(unreadableReason(error, false), name, systemReason(error));
                else if (OnNoSuchFile)
                    OnNoSuchFile(*this, name);
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                run.AddItem(name + "/"); // a directory named without its "/"
                continue;
            }
            const FoundFile found{FileStampOf(st), st.st_mode};
            if (wantedFile(run, name, found)) {
                run.AddItem(name, found);
                run.TotalBytes += found.Stamp.size;
            }
        }
    }
    for (const std::string& mask : masks)
        expandMask(run, mask);
}

void TZipWriter::expandMask(ZipWriterRun& run, const std::string& item) {
    const MaskItem mask = SplitMaskItem(item, recurse_);
    const std::string& base = mask.Directory.empty() ? RootDir() : mask.Directory;
    TDirSearch search(resolve(base.empty() ? "./" : base), mask.Recurse, mask.Mask);
    // What the search finds is read from where the search found it.
    run.Roots.Add(search.Root());
    TSearchRec rec;
    for (unsigned found = 1; search.NextFile(rec); ++found) {
        if (found % 256 == 0)
            ProcessMessagesAndCheckCancel();
        if (rec.Problem != TSearchProblem::None) {
            // Below the start directory, a path that cannot be followed leads through a
            // link swapped in since its directory was listed.
            const bool throughLink = rec.Error == ELOOP && rec.Name != search.Root()->Dir();
            if (rec.IsDirectory || !MatchesMaskList(excludeList_, rec.Name))
                leaveOut(reasonOf(rec), rec.Name,
                         throughLink ? kPathThroughLink : systemReason(rec.Error));
        } else if (rec.IsDirectory) {
            if (mask.Recurse && addDirEntriesOnRecurse_)
                run.AddItem(rec.Name);
        } else if (const FoundFile file{rec.Stamp, rec.Mode};
                   !MatchesMaskList(excludeList_, rec.Name) && wantedFile(run, rec.Name, file)) {
            run.AddItem(std::move(rec.Name), file);
            run.TotalBytes += file.Stamp.size;
        }
    }
}

bool TZipWriter::wantedFile(ZipWriterRun& run, const std::string& name, const FoundFile& found) {
    // The run's own archives are not its input, and temporary files of this program
    // (its own or a killed run's) are nobody's data. A link is never one of the run's
    // archives, only a name: it goes in as a link.
    const auto slash = name.rfind('/');
    if ((!S_ISLNK(found.Mode) && run.IsOwnFile(found.Stamp.device, found.Stamp.inode)) ||
        TempFileBeside::IsTempFileName(std::string_view(name).substr(slash + 1)))
        return false;
    if (skipIfArchiveBitNotSet_) {
        // A file not reached now is taken: its turn says what became of it.
        const std::optional<FileAt> at = run.Sources.Locate(name);
        if (at && !attributes_->IsSet(name, *at, ArchiveAttribute::StampOf(found.Stamp)))
            return false;
    }
    // Freshening takes only files the old archive holds: none when there is none.
    return zipAction_ != TZipAction::zaFreshen || run.OldNames.count(storedNameOf(name).FullName());
}

} // namespace kd
