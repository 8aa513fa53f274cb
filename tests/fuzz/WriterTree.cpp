/*
 * Builds a tree of files under a root folder from the fuzzer's bytes, writes each one to disk with
 * its own time and mode, and keeps a copy of each file in a map by relative path. `grow` and
 * `change` both write files only through `put`, which also updates the map and the byte count used
 * to keep contents within the budget. `expectSame` then checks an extracted folder against that
 * map, and `readFile` is shared with the fuzz targets.
 */
#include "WriterTree.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace kd::fuzz {

namespace {

// The read-only modes 0444 and 0400 are why `put` first makes an existing file writable before
// rewriting it.
constexpr std::array<mode_t, 7> kModes = {0644, 0600, 0640, 0755, 0700, 0444, 0400};

// Dropping '/' and NUL keeps a component from splitting the path or cutting the C string; "", "."
// and ".." become "n", ".n" and "..n".
std::string componentOf(FuzzedDataProvider& in) {
    std::string name = in.ConsumeRandomLengthString(12);
    std::erase(name, '/');
    std::erase(name, '\0');
    if (name.empty() || name == "." || name == "..")
        name += 'n';
    return name;
}

} // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The budget is the bytes still free; case 0 is also capped at 4096, an empty piece in case 1
// leaves all zeros, and case 3 gives an empty file.
std::string Tree::contentOf(FuzzedDataProvider& in, std::size_t budget) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeRandomLengthString(std::min<std::size_t>(budget, 4096));
    case 1: { // a piece over and over (zeros without one): long matches, window moves
        const std::string piece = in.ConsumeRandomLengthString(64);
        std::string bytes(in.ConsumeIntegralInRange<std::size_t>(0, budget), '\0');
        for (std::size_t i = 0; !piece.empty() && i < bytes.size(); ++i)
            bytes[i] = piece[i % piece.size()];
        return bytes;
    }
    case 2: { // noise that does not compress: stored blocks and entries
        std::string bytes(in.ConsumeIntegralInRange<std::size_t>(0, budget), '\0');
        std::minstd_rand noise(in.ConsumeIntegral<std::uint32_t>());
        for (char& ch : bytes)
            ch = static_cast<char>(noise());
        return bytes;
    }
    default:
        return {};
    }
}

void Tree::put(const std::string& path, const File& file) {
    const std::string full = root_ + "/" + path;
    std::error_code ec;
    // A file written before may be read-only, so it is made writable before being truncated.
    if (fs::exists(full, ec))
        ::chmod(full.c_str(), 0600);
    {
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        // The stream is closed at the end of this block, so the time set below is not changed by a
        // later write.
        if (!out.flush())
            fail("cannot write " + full);
    }
    // Access and modification times are both set to whole seconds, which is all `expectSame`
    // compares.
    const timespec times[2] = {{file.modified, 0}, {file.modified, 0}};
    if (::utimensat(AT_FDCWD, full.c_str(), times, 0) != 0 || ::chmod(full.c_str(), file.mode) != 0)
        fail("cannot set the time or mode of " + full);
    // Only a new path adds to `used_`; `change` counts replaced contents itself.
    if (auto [at, added] = files_.insert_or_assign(path, file); added)
        used_ += file.bytes.size();
}

void Tree::grow(FuzzedDataProvider& in, std::size_t budget) {
    const int count = in.ConsumeIntegralInRange(1, 12);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        std::string path = componentOf(in);
        for (int depth = in.ConsumeIntegralInRange(0, 2); depth > 0; --depth)
            path += "/" + componentOf(in);
        // A name already taken, by a file or as a folder of one, is passed over.
        const std::string full = root_ + "/" + path;
        std::error_code ec;
        // When the folder already exists, `create_directories` returns false without an error, so
        // only a real error, such as a file where a folder is needed, skips the name.
        if (fs::exists(full, ec) ||
            (!fs::create_directories(fs::path(full).parent_path(), ec) && ec))
            continue;
        File file;
        // The remaining budget never goes below zero: with a budget of 1000 and 1200 bytes used,
        // this gives 0.
        file.bytes = contentOf(in, budget - std::min(budget, used_));
        file.modified = in.ConsumeIntegralInRange<std::time_t>(631152000, 2082758399); // 1990-2035
        file.mode = kModes[in.ConsumeIntegralInRange<std::size_t>(0, kModes.size() - 1)];
        put(path, file);
    }
}

void Tree::change(FuzzedDataProvider& in, std::size_t budget) {
    // One bool is read per file, in path order, to decide whether it changes.
    for (auto& [path, file] : files_) {
        if (!in.ConsumeBool())
            continue;
        File changed;
        changed.bytes = contentOf(in, budget - std::min(budget, used_));
        // Newer than its entry, so that the update stores it afresh.
        changed.modified = file.modified + in.ConsumeIntegralInRange<std::time_t>(2, 100000000);
        changed.mode = kModes[in.ConsumeIntegralInRange<std::size_t>(0, kModes.size() - 1)];
        // This is counted here because `put` adds nothing for a path it already holds.
        used_ += changed.bytes.size();
        put(path, changed);
    }
    grow(in, budget);
}

std::size_t Tree::longestName() const {
    std::size_t longest = 0;
    for (const auto& [path, file] : files_)
        longest = std::max(longest, path.size());
    return longest;
}

// Every extracted file must be in the map, and paths are unique, so an equal count also means none
// is missing.
void Tree::expectSame(const std::string& dir) const {
    std::size_t found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_directory())
            continue;
        const std::string path = fs::relative(entry.path(), dir).string();
        const auto it = files_.find(path);
        if (it == files_.end())
            fail("extracted a file the tree does not hold: " + path);
        ++found;
        struct stat st {};
        // `lstat` does not follow links, so a symbolic link fails as not being a regular file.
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            fail("not a regular file: " + path);
        if (readFile(entry.path()) != it->second.bytes)
            fail("other bytes: " + path);
        if (st.st_mtim.tv_sec != it->second.modified)
            fail("another time: " + path);
        // The mask keeps the permission and special bits and drops the file type.
        if ((st.st_mode & 07777) != it->second.mode)
            fail("another mode: " + path);
    }
    if (found != files_.size())
        fail("files of the tree are missing");
}

} // namespace kd::fuzz
