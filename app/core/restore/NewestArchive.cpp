#include "app/core/restore/NewestArchive.h"

#include "platform/Paths.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace kd {
namespace {

namespace fs = std::filesystem;

// Past any count of versions kept.
constexpr int kLastVersion = 100000;

std::optional<fs::file_time_type> writtenAt(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return time;
}

std::string partName(const std::string& base, int part) {
    std::string number = std::to_string(part);
    return base + "." + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
}

struct Found {
    NewestArchive archive;
    fs::file_time_type written;
};

// The archive of one base: B.zip, the self-extracting B.exe, or the last of the
// parts B.001, B.002, ...
std::optional<Found> archiveOf(const std::string& base, int version) {
    std::optional<Found> best;
    for (const char* extension : {".zip", ".exe"}) {
        const auto time = writtenAt(base + extension);
        if (time && (!best || *time > best->written))
            best = Found{{base + extension, version, false}, *time};
    }
    int last = 0;
    while (last < 999 && writtenAt(partName(base, last + 1)))
        ++last;
    if (last > 0) {
        const std::string path = partName(base, last);
        const auto time = writtenAt(path);
        if (time && (!best || *time > best->written))
            best = Found{{path, version, true}, *time};
    }
    return best;
}

bool allDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// "_y_m_d_h_m_s": the suffix of a run named with its start.
bool isRunDateSuffix(std::string_view suffix) {
    return runDateOfSuffix(suffix).has_value();
}

void keepNewer(std::optional<Found>& best, std::optional<Found> candidate) {
    if (candidate && (!best || candidate->written > best->written))
        best = std::move(candidate);
}

// The most recently written archive of the profile's own in the directory: the
// unnumbered one, one named with its run's start, or (withNumbers) a numbered one.
std::optional<Found> mostRecentArchive(const std::string& directory, const std::string& name,
                                       const ProfileArchives& archives, bool withNumbers) {
    std::optional<Found> best = archiveOf(directory + name, 0);
    std::error_code ec;
    for (fs::directory_iterator it(directory.empty() ? "." : directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::size_t dot = file.rfind('.');
        if (dot == std::string::npos || dot < name.size() || !archives.owns(file))
            continue;
        const std::string_view extension = std::string_view(file).substr(dot + 1);
        if (extension != "zip" && extension != "exe" &&
            !(extension.size() == 3 && allDigits(extension)))
            continue;
        const std::string suffix = file.substr(name.size(), dot - name.size());
        int version = 0;
        if (withNumbers && allDigits(suffix) && suffix.size() < 6)
            version = std::stoi(suffix);
        else if (!suffix.empty() && !isRunDateSuffix(suffix))
            continue;
        if (!suffix.empty()) // the unnumbered one is the first best
            keepNewer(best, archiveOf(directory + name + suffix, version));
        // A part written after those before it in a row: the set's last part behind a
        // missing one, or the last disk of a spanned set in the drive without the first.
        if (extension.size() == 3)
            if (const auto written = writtenAt(directory + file))
                keepNewer(best, Found{{directory + file, version, true}, *written});
    }
    return best;
}

} // namespace

std::optional<NewestArchive> archiveOfBase(const std::string& base, int version) {
    if (auto found = archiveOf(base, version))
        return found->archive;
    return std::nullopt;
}

std::optional<std::array<int, 6>> runDateOfSuffix(std::string_view suffix) {
    std::array<int, 6> fields{};
    for (int& field : fields) {
        if (suffix.empty() || suffix.front() != '_')
            return std::nullopt;
        suffix.remove_prefix(1);
        const std::size_t end = std::min(suffix.find('_'), suffix.size());
        const std::string_view digits = suffix.substr(0, end);
        if (!allDigits(digits) || digits.size() > 9)
            return std::nullopt;
        field = std::stoi(std::string(digits));
        suffix.remove_prefix(end);
    }
    if (!suffix.empty())
        return std::nullopt;
    return fields;
}

std::vector<NewestArchive> keptVersions(const TObjektZal& profile, const ProfileArchives& archives) {
    const std::string base = withTrailingSlash(profile.TargetDir) + profile.Name;
    std::vector<NewestArchive> versions;
    for (int k = 1; k < kLastVersion; ++k) {
        if (!archives.ownsVersion(k))
            continue;
        auto found = archiveOf(base + std::to_string(k), k);
        if (!found)
            break;
        versions.push_back(std::move(found->archive));
    }
    return versions;
}

std::optional<NewestArchive> findNewestArchive(const TObjektZal& profile,
                                               const ProfileArchives& archives) {
    const std::string directory = withTrailingSlash(profile.TargetDir);

    // The rotation's rule: the last of the profile's versions 1, 2, ... without a gap.
    if (profile.VersionsKept > 0)
        if (const std::vector<NewestArchive> versions = keptVersions(profile, archives);
            !versions.empty())
            return versions.back();
    // Without versions kept, numbered names are left from another setting of the
    // profile, not from its last run.
    if (auto found = mostRecentArchive(directory, profile.Name, archives, profile.VersionsKept > 0))
        return found->archive;
    return std::nullopt;
}

std::optional<NewestArchive> findNewestArchive(const TObjektZal& profile) {
    return findNewestArchive(profile, ProfileArchives(profile.TargetDir, profile.Name));
}

} // namespace kd
