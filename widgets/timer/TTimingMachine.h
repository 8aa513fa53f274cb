#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace kd {

class TThTimer;
using ThTimerEvent = std::function<void(TThTimer& sender)>;

// The worker of one TThTimer: its copies of the timer's settings, its stop signal and
// its loop. A synchronised tick is asked for by the timer's signal and runs in the
// timer's thread; which tick is due and which is done pass under the mutex only, so
// that nothing the worker wrote crosses in Qt's event queue.
class TTimingMachine {
public:
    std::atomic<bool> enabled{false};
    std::atomic<bool> synchronize{false};
    std::atomic<std::uint32_t> interval{0};

    ThTimerEvent handler() const;
    void setHandler(ThTimerEvent value);
    // Wakes a worker that sleeps because it is disabled with Interval 0.
    void settingsChanged();
    // Ends the wait under way and every later one; the loop ends.
    void stop();

    // The thread body: wait, tick, until stopped.
    void run(TThTimer& owner);
    // In the timer's thread: runs the synchronised tick the worker waits for.
    void queuedTick(TThTimer& owner);

private:
    // One call of the handler; an exception of it is reported, not passed on.
    void tick(TThTimer& owner);
    // The tick run in the owner's thread and waited for (or for the stop).
    void synchronizedTick(TThTimer& owner);
    void tickDone(std::uint64_t ticket);

    mutable std::mutex mutex_;
    std::condition_variable signal_;
    bool stopped_ = false;
    std::uint64_t ticksAsked_ = 0;
    std::uint64_t ticksDone_ = 0;
    ThTimerEvent handler_;
};

} // namespace kd
