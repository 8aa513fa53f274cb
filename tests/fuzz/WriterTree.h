#pragma once
// A tree of files made from the fuzzer's bytes for the writer's targets: names of any
// bytes but "/" and NUL (in folders), contents read from the bytes, repeated pieces or
// noise, and times and modes of their own; then changes that an update must store.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <sys/types.h>

namespace kd::fuzz {

class Tree {
public:
    explicit Tree(std::string root) : root_(std::move(root)) {}

    // Adds up to a dozen files below the root, holding at most budget bytes in all.
    void grow(FuzzedDataProvider& in, std::size_t budget);
    // Gives some files new contents, modes and later times, and adds a few files.
    void change(FuzzedDataProvider& in, std::size_t budget);
    // The longest path of a file, in bytes.
    std::size_t longestName() const;
    // Stops the fuzzer unless dir holds exactly these files (folders aside), each with
    // its bytes, modification time (to the second) and mode.
    void expectSame(const std::string& dir) const;

private:
    struct File {
        std::string bytes;
        std::time_t modified = 0;
        mode_t mode = 0644;
    };
    void put(const std::string& path, const File& file);
    std::string contentOf(FuzzedDataProvider& in, std::size_t budget);

    std::string root_;
    std::map<std::string, File> files_; // by path relative to the root
    std::size_t used_ = 0;
};

// The whole file (empty when it cannot be read).
std::string readFile(const std::string& path);

} // namespace kd::fuzz
