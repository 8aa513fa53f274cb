#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// The numbered versions of a profile's archive, base + k, k = 1, 2, ..., with the
// oldest at 1. A version is every file of its number: the archive base + k + ".zip",
// the self-extracting program ".exe", the numbered parts ".001", ".002", ... of a
// split archive and their directory file ".zfc". A number counts as taken when any of
// them is there, and moving or deleting a version takes all of them, so a version
// kept as a program or as parts is kept, moved and dropped like a ".zip".
//
// A number whose name is another profile's archive (ProfileArchives: "Data3.zip"
// belongs to the profile "Data3", not to version 3 of "Data") is no number of the
// profile: it is skipped as if it were not there, never counted, moved or deleted,
// and the versions take the numbers around it (1, 2, 4, ...).
//
// The new archive is first written one past the newest; only after it was written
// completely does finish() drop the oldest version and move the others down, so that
// a failed run loses no version. No step ever replaces a file: a version that cannot
// be deleted or moved stays where it is (a half-moved one is moved back), the
// numbers keep their order (gaps allowed), and the step is reported in problems().
class VersionRotation {
public:
    // base: target directory + profile name; kept: the number of versions to keep
    // (> 0); ownsNumber: false for a number whose name another profile owns (none
    // when empty).
    VersionRotation(std::string base, int kept, std::function<bool(int number)> ownsNumber = {});

    // Before the run: closes gaps among the existing versions by moving them down
    // and gives the number the new archive is written under.
    int prepare();
    // After a successful run: when more than kept versions exist, deletes the oldest;
    // then moves the versions down into the gaps (also those a wiped disk left). Gives
    // the new archive's final number.
    int finish();

    // The number of the version finish() will delete to keep the count (0: none).
    int oldestToDrop() const;
    // The number the new archive will have once finish() has done every step: the
    // newest's, when the oldest goes and every version moves down one.
    int expectedNumber() const;

    // base + number + ".zip"
    std::string archiveName(int number) const { return fileName(number, ".zip"); }
    // base + number + extension (with its dot: ".exe", ".003").
    std::string fileName(int number, std::string_view extension) const;
    // The extensions of the files version number has ("zip", "exe", "zfc", "001", ...).
    std::vector<std::string> filesOf(int number) const;
    // What could not be done, as sentences for the logs in the program's language.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    // The profile's first number after number.
    int ownAfter(int number) const;
    // The numbers in use: those of the first kept numbers of the profile, then every
    // further one up to the first that is missing (versions left from a time when more
    // were kept).
    std::vector<int> presentVersions() const;
    // Moves the versions down into the gaps below them; gives the number where the
    // version at number ended.
    int closeGaps(int number);
    bool exists(int number) const;
    bool present(int number, std::string_view extension) const;
    bool move(int from, int to);
    bool remove(int number);

    std::string base_;
    int kept_;
    std::function<bool(int)> ownsNumber_;
    int newNumber_ = 0;
    std::vector<std::string> problems_;
};

} // namespace kd
