/*
 * Runs a timer's worker loop: it sleeps for the interval under one mutex, then calls the handler
 * either on the worker thread or, when synchronised, by asking the owner for a tick and waiting
 * until queuedTick on the owner's thread reports that ticket done. Tickets asked and done are
 * counters kept under the mutex, and stop wakes every wait.
 */
#include "widgets/timer/TTimingMachine.h"

#include "platform/qt/OwnMessages.h"
#include "widgets/timer/TThTimer.h"

#include <QtGlobal>
#include <chrono>
#include <exception>

namespace kd {

ThTimerEvent TTimingMachine::handler() const {
    const std::lock_guard lock(mutex_);
    return handler_;
}

void TTimingMachine::setHandler(ThTimerEvent value) {
    const std::lock_guard lock(mutex_);
    handler_ = std::move(value);
}

void TTimingMachine::settingsChanged() {
    // Taken so that a worker between its check and its sleep cannot miss the call.
    const std::lock_guard lock(mutex_);
    signal_.notify_all();
}

void TTimingMachine::stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    signal_.notify_all();
}

void TTimingMachine::run(TThTimer& owner) {
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        // Read once per round, so a new interval takes effect only after the wait under way ends.
        const std::uint32_t ms = interval;
        if (ms == 0 && !enabled) {
            // Waking at once for nothing, over and over, would only burn the processor.
            signal_.wait(lock, [&] { return stopped_ || enabled || interval != 0; });
            continue;
        }
        // Setters notify too; only the stop ends the wait before its time.
        if (signal_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopped_; }))
            break;
        if (!enabled)
            continue;
        // Released around the tick because handler() takes the same non-recursive mutex, and a
        // handler may call setHandler or stop.
        lock.unlock();
        if (synchronize)
            synchronizedTick(owner);
        else
            tick(owner);
        lock.lock();
    }
}

void TTimingMachine::tick(TThTimer& owner) {
    const ThTimerEvent call = handler();
    if (!call)
        return;
    try {
        call(owner);
    } catch (const std::exception& e) {
        qCWarning(ownMessages, "Timer handler failed: %s", e.what());
    } catch (...) {
        qCWarning(ownMessages, "Timer handler failed");
    }
}

void TTimingMachine::tickDone(std::uint64_t ticket) {
    const std::lock_guard lock(mutex_);
    ticksDone_ = ticket;
    signal_.notify_all();
}

void TTimingMachine::synchronizedTick(TThTimer& owner) {
    std::unique_lock lock(mutex_);
    if (stopped_)
        return;
    const std::uint64_t ticket = ++ticksAsked_;
    // Unlocked before asking so that the owner's queuedTick can take the mutex; held, each thread
    // would wait on the other.
    lock.unlock();
    owner.askTick();
    lock.lock();
    signal_.wait(lock, [&] { return stopped_ || ticksDone_ >= ticket; });
}

void TTimingMachine::queuedTick(TThTimer& owner) {
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        // A queued call with no ticket outstanding does nothing: with asked 3 and done 3, a second
        // call for ticket 3 returns here.
        if (ticksDone_ >= ticksAsked_)
            return;
        ticket = ticksAsked_;
    }
    tick(owner);
    tickDone(ticket);
}

} // namespace kd
