#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace kd {

// A directory whose tree a backup reads without ever following a symbolic link below
// it. It is opened once, as named (a link to it is followed: the user named it), and
// every path below it is then reached from that descriptor with OpenBeneath, so that
// a directory swapped for a link, even while the tree is read, leads nowhere.
class SourceRoot {
public:
    // dir: "" (the current directory) or a path, to which a "/" is added when missing.
    explicit SourceRoot(std::string dir);
    SourceRoot(const SourceRoot&) = delete;
    SourceRoot& operator=(const SourceRoot&) = delete;

    // Ends with "/" unless it is "".
    const std::string& Dir() const { return dir_; }
    // -1 when the directory could not be opened; Error() then says why (errno).
    int Fd() const { return fd_.get(); }
    int Error() const { return error_; }
    // The part of path below the root; path starts with Dir().
    const char* Below(const std::string& path) const { return path.c_str() + dir_.size(); }

private:
    std::string dir_;
    UniqueFd fd_;
    int error_ = 0;
};

// The roots a run reads below (one per directory searched); a path belongs to the
// deepest root holding it. Filled before lookups start on other threads.
class SourceRoots {
public:
    void Add(std::shared_ptr<const SourceRoot> root);
    // The deepest root whose Dir() begins path; nullptr when none does.
    const SourceRoot* Find(std::string_view path) const;

private:
    std::map<std::string, std::shared_ptr<const SourceRoot>, std::less<>> roots_;
};

} // namespace kd
