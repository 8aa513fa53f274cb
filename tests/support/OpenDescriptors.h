#pragma once
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kd::test {

// What this process's descriptors lead to (paths, or the kernel's names of pipes,
// sockets and queues), the listing's own left out.
inline std::multiset<std::string> openDescriptors() {
    namespace fs = std::filesystem;
    std::vector<std::string> fds;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd"))
        fds.push_back(fd.path().string());
    const std::string listing = "/proc/" + std::to_string(::getpid()) + "/fd";
    std::multiset<std::string> open;
    for (const std::string& fd : fds) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(fd, ec);
        if (!ec && target != listing)
            open.insert(target.string());
    }
    return open;
}

// The descriptors of this process that lead into the directory dir or below it.
inline std::vector<std::string> descriptorsBelow(const std::string& dir) {
    std::vector<std::string> below;
    for (const std::string& target : openDescriptors())
        if (target == dir || target.starts_with(dir + "/"))
            below.push_back(target);
    return below;
}

} // namespace kd::test
