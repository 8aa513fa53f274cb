/*
 * Opens each root directory once, its name first made to end in "/", and keeps the roots in a map
 * keyed by that name, so that Find can try a path's directory prefixes as keys, deepest first, and
 * fall back to the current-directory root "" for relative paths.
 */
#include "platform/SourceRoot.h"

#include <fcntl.h>

#include <cerrno>

namespace kd {

SourceRoot::SourceRoot(std::string dir) : dir_(std::move(dir)) {
    if (!dir_.empty() && dir_.back() != '/')
        dir_ += '/';
    // O_PATH gives a handle for lookups below the directory, not for reading it; a failure is kept
    // in error_ rather than thrown.
    fd_ = UniqueFd(::open(dir_.empty() ? "." : dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd_)
        error_ = errno;
}

void SourceRoots::Add(std::shared_ptr<const SourceRoot> root) {
    const std::string& dir = root->Dir();
    roots_.try_emplace(dir, std::move(root)); // the first opened of a directory stays
}

const SourceRoot* SourceRoots::Find(std::string_view path) const {
    if (roots_.empty())
        return nullptr;
    // Each directory above path, the deepest first (path itself when it ends in "/").
    for (std::size_t end = path.size(); end > 0;) {
        // For "a/b/c" the tries are "a/b/" and then "a/"; at end 1 no slash remains and the loop
        // stops.
        const std::size_t slash = path.rfind('/', end - 1);
        if (slash == std::string_view::npos)
            break;
        if (const auto found = roots_.find(path.substr(0, slash + 1)); found != roots_.end())
            return found->second.get();
        end = slash;
    }
    const auto current = roots_.find(std::string_view());
    // An absolute path never belongs to the root "".
    return current != roots_.end() && !path.starts_with('/') ? current->second.get() : nullptr;
}

} // namespace kd
