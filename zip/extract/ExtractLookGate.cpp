#include "zip/extract/ExtractLookGate.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace kd {

namespace {

// How long a look waits for the calling thread to finish linking a file in: pauses
// on the core, then as many turns given up.
constexpr int kLinkingPauses = 256;
constexpr int kLinkingSpins = 200;
// How long the calling thread spins for a worker's look before it yields.
constexpr int kLookSpins = 1000;

// Tells the core that this thread spins, for a few cycles.
void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

std::size_t ExtractLookGate::DirectoryKey(const std::vector<std::string>& dirs) {
    std::size_t key = dirs.size();
    for (const std::string& dir : dirs)
        key = key * 1000003u ^ std::hash<std::string>{}(dir);
    return key == 0 || key == kAnyDirectory ? 1 : key;
}

bool ExtractLookGate::linkingIn(std::size_t directory) const {
    const std::size_t linking = linkingIn_.load();
    return linking == directory || linking == kAnyDirectory;
}

bool ExtractLookGate::anyLooking(std::size_t directory) const {
    if (directory != kAnyDirectory)
        return looking_[directory % looking_.size()].workers.load() > 0;
    return std::any_of(looking_.begin(), looking_.end(),
                       [](const LookCount& count) { return count.workers.load() > 0; });
}

ExtractLookGate::Looking::Looking(ExtractLookGate& gate, std::size_t directory) {
    std::atomic<int>& count = gate.lookersOf(directory);
    for (int spin = 0; spin < kLinkingSpins; ++spin) {
        // A link takes a few microseconds: waited for on the core first, unannounced,
        // so that the calling thread does not wait for this one meanwhile.
        for (int pause = 0; pause < kLinkingPauses && gate.linkingIn(directory); ++pause)
            pauseBriefly();
        count.fetch_add(1);
        if (!gate.linkingIn(directory)) {
            count_ = &count;
            return;
        }
        count.fetch_sub(1);
        std::this_thread::yield();
    }
}

ExtractLookGate::Looking::~Looking() {
    if (count_)
        count_->fetch_sub(1);
}

ExtractLookGate::Linking::Linking(ExtractLookGate& gate, std::size_t directory) : gate_(gate) {
    gate_.linkingIn_.store(directory);
    // A look that began first ends within microseconds: spun out before the thread
    // gives up its core.
    for (int spin = 0; gate_.anyLooking(directory); ++spin) {
        if (spin < kLookSpins)
            pauseBriefly();
        else
            std::this_thread::yield();
    }
}

ExtractLookGate::Linking::~Linking() {
    gate_.linkingIn_.store(0);
}

} // namespace kd
