#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kd {

// Keeps the workers' looks at names in a directory out of the way of the calling
// thread linking files into it. The first look at a name a directory does not hold
// yet searches the directory and shares its lock, which a link takes alone: the two
// step aside for each other on the core (a link or a look takes microseconds) rather
// than sleep on that lock, and looks in other directories go on meanwhile. Both sides
// announce themselves before they look at the other, so that one of them always sees
// the other.
class ExtractLookGate {
public:
    // Directories are known by a key; this one stands for any directory (one not
    // below the destination's entry paths).
    static constexpr std::size_t kAnyDirectory = SIZE_MAX;
    // The key of a directory below the destination (never 0 or kAnyDirectory). Two
    // directories may share a key: that only makes one side wait when it need not.
    static std::size_t DirectoryKey(const std::vector<std::string>& dirs);

    // A worker's look at a name in a directory: admitted at once unless the calling
    // thread keeps linking files in there for a while, when the look is better left.
    class Looking {
    public:
        Looking(ExtractLookGate& gate, std::size_t directory);
        ~Looking();
        Looking(const Looking&) = delete;
        Looking& operator=(const Looking&) = delete;
        bool Admitted() const { return count_ != nullptr; }

    private:
        std::atomic<int>* count_ = nullptr;
    };

    // The calling thread linking a file into a directory: waits for the looks begun
    // there to end, and keeps new ones out while it lives.
    class Linking {
    public:
        Linking(ExtractLookGate& gate, std::size_t directory);
        ~Linking();
        Linking(const Linking&) = delete;
        Linking& operator=(const Linking&) = delete;

    private:
        ExtractLookGate& gate_;
    };

private:
    bool linkingIn(std::size_t directory) const;
    std::atomic<int>& lookersOf(std::size_t directory) {
        return looking_[directory % looking_.size()].workers;
    }
    bool anyLooking(std::size_t directory) const;

    // The directory being linked into (0: none), and the workers looking a name up,
    // counted by directory (directories share a count at random).
    std::atomic<std::size_t> linkingIn_{0};
    struct alignas(64) LookCount {
        std::atomic<int> workers{0};
    };
    std::array<LookCount, 64> looking_;
};

} // namespace kd
