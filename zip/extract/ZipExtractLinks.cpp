// Symbolic link entries: read at their turn, made as links once the run's files and
// directories are written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/FileStamp.h"
#include "platform/TempFileBeside.h"
#include "zip/extract/ZipExtract.h"
#include "zip/format/LinkEntry.h"

namespace kd {

namespace {

constexpr int kNameAttempts = 100;

// Makes the link text at name in dir; 0, or errno. What stands there is replaced
// only when replacing, and then in one step: the link is made under a temporary name
// and renamed over it. Otherwise a name taken meanwhile is left alone (EEXIST).
int putLink(int dir, const std::string& name, const std::string& text, bool replacing) {
    if (!replacing)
        return ::symlinkat(text.c_str(), dir, name.c_str()) == 0 ? 0 : errno;
    for (int attempt = 1;; ++attempt) {
        const std::string temp = TempFileBeside::TempName();
        if (::symlinkat(text.c_str(), dir, temp.c_str()) != 0) {
            if (errno != EEXIST || attempt == kNameAttempts)
                return errno;
            continue;
        }
        if (::renameat(dir, temp.c_str(), dir, name.c_str()) == 0)
            return 0;
        // ENOENT: another run's sweep took the temporary link meanwhile; made again.
        const int error = errno;
        ::unlinkat(dir, temp.c_str(), 0);
        if (error != ENOENT || attempt == kNameAttempts)
            return error;
    }
}

} // namespace

std::map<int, std::string> TZipReader::ReadLinkTexts() {
    std::map<int, std::string> texts;
    const auto hasLink = [](const TSortedZip* view) {
        return view && std::any_of(view->begin(), view->end(),
                                   [](const auto& entry) { return IsLinkEntry(*entry); });
    };
    if (!hasLink(View()))
        return texts;
    try {
        OpenZipFile();
        ZipExtractor reader(*this);
        const TSortedZip* view = View(); // read again when the file changed
        for (int i = 0; view && i < view->Count(); ++i)
            if (const TZipHeaderInfo& entry = *view->Get(i); IsLinkEntry(entry))
                if (auto text = reader.LinkText(entry))
                    texts.emplace(i, std::move(*text));
    } catch (const Exception&) {
        // The archive cannot be read now: the links are listed without their texts.
    }
    CloseZipFile();
    return texts;
}

std::optional<std::string> ZipExtractor::LinkText(const TZipHeaderInfo& entry) {
    if (entry.IsEncrypted() || entry.UncompressedSize > kMaxLinkText ||
        !Decompressor::IsSupported(entry.Method))
        return std::nullopt;
    try {
        EntryInput input = openInput(entry, locateData(entry).data);
        std::string text;
        const Decoded decoded = decodeInto(decompressor_, crypt_, outputBuffer_, input, entry,
                                           std::string(), text, entry.FullName(), nullptr);
        if (decoded.problem.empty())
            return text;
    } catch (const Exception&) {
        // Unreadable here: the listing shows the link without its text.
    }
    return std::nullopt;
}

void ZipExtractor::findLinkPaths() {
    linkPaths_.clear();
    pendingLinks_.clear();
    placedFiles_.clear();
    const TSortedZip* view = zip_.View();
    for (const int index : order_) {
        const TZipHeaderInfo& entry = *view->Get(index);
        if (!IsLinkEntry(entry))
            continue;
        if (const auto path = MakeExtractPath(entry, zip_.RootDir(), zip_.RecreateDirs()))
            linkPaths_.insert(path->JoinedTo(""));
    }
}

bool ZipExtractor::refusedBelowLink(int index, const ExtractPath& path,
                                    const std::string& stored) {
    if (linkPaths_.empty())
        return false;
    std::string below;
    for (const std::string& dir : path.Dirs) {
        below += below.empty() ? dir : "/" + dir;
        if (linkPaths_.count(below)) {
            skip(index, TSkipReason::srUnsafePath, stored,
                 "Refused to extract through the symbolic link " +
                     ExtractPath{{}, below}.JoinedTo(destShown_));
            return true;
        }
    }
    return false;
}

void ZipExtractor::readLinkEntry(int index, TZipHeaderInfo& entry, const ExtractPath& path) {
    const std::string stored = entry.FullName();
    if (entry.UncompressedSize == 0 || entry.UncompressedSize > kMaxLinkText) {
        skip(index, TSkipReason::srRefusedEntry, stored,
             "The symbolic link's text is empty or longer than " + std::to_string(kMaxLinkText) +
                 " bytes");
        return;
    }
    const LocalHeader local = locateData(entry);
    entry.TakeLocalTime(local.modified);
    std::vector<std::string> passwords{std::string()};
    if (entry.IsEncrypted()) {
        auto checked = checkPassword(index, entry, local.data);
        if (!checked) {
            skip(index, TSkipReason::srBadPassword, stored, "Wrong password");
            return;
        }
        passwords = std::move(*checked);
    }
    std::string text;
    Decoded decoded;
    for (const std::string& password : passwords) {
        text.clear();
        decoded = decode(entry, local.data, password, text, path.JoinedTo(destShown_));
        if (decoded.problem.empty())
            break;
    }
    if (!decoded.problem.empty()) {
        badData(index, entry, decoded.crc, decoded.problem, entry.IsEncrypted());
        return;
    }
    if (text.find('\0') != std::string::npos) {
        skip(index, TSkipReason::srRefusedEntry, stored,
             "The symbolic link's text holds a zero byte");
        return;
    }
    pendingLinks_.push_back({index, entry, path, std::move(text)});
}

void ZipExtractor::notePlaced(const ExtractTarget& target, const std::optional<FileStamp>& stamp) {
    if (linkPaths_.empty())
        return;
    struct stat st {};
    if (stamp)
        placedFiles_.emplace(stamp->device, stamp->inode);
    else if (::fstatat(target.DirFd(), target.Name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        placedFiles_.emplace(st.st_dev, st.st_ino);
}

void ZipExtractor::makeLinks() {
    const std::vector<PendingLink> links = std::move(pendingLinks_);
    pendingLinks_.clear();
    for (const PendingLink& link : links) {
        zip_.ProcessMessagesAndCheckCancel();
        makeLink(link);
    }
}

void ZipExtractor::makeLink(const PendingLink& link) {
    const int index = link.index;
    zip_.extractedStamp_.reset();
    zip_.scratchEntry_ = link.entry;
    const TZipHeaderInfo& entry = zip_.scratchEntry_;
    bool proposed = false;
    auto target = startTarget(index, link.path, proposed);
    if (!target)
        return;
    // What stands at the target is judged as for a file, and a link there is
    // replaced, never followed; a file this run put there (another entry of the same
    // name) stays.
    std::optional<ExtractTarget::Existing> existing;
    if (!mayWrite(index, entry, target, existing))
        return;
    const int dir = target->DirFd();
    const std::string& name = target->Name();
    struct stat st {};
    const bool placed = existing && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        placedFiles_.count({st.st_dev, st.st_ino});
    if (const int error = placed ? EEXIST : putLink(dir, name, link.text, existing.has_value())) {
        skip(index, TSkipReason::srCreateFailed, target->Path(),
             "Cannot put in place " + target->Path() + ": " + std::strerror(error));
        return;
    }
    // The link's own time, where the file system keeps one.
    if (const auto modified = EntryModifiedTime(entry)) {
        const std::array<timespec, 2> times{timespec{*modified, 0}, timespec{*modified, 0}};
        ::utimensat(dir, name.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
    }
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        zip_.extractedStamp_ = FileStampOf(st);
    if (zip_.OnEndUnZip)
        zip_.OnEndUnZip(zip_, index, target->Path());
    ++extracted_;
}

} // namespace kd
