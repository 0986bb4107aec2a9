#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "voxtrel/platform/clock.h"

namespace voxtrel::device {

// A clock that a test host drives. Time moves in steps of 10 ms, only when
// the host advances it or waits inside the library; at every step the
// emulated boxes move on (under the clock's lock) and the library's threads
// whose waits ended run one at a time, in the order they were started, until
// every one of them waits again. So a run repeats exactly.
class DrivenClock : public platform::Clock {
public:
    static constexpr int64_t kStepMilliseconds = 10;
    // Runs under the clock's lock at every step, with the new time.
    using StepListener = std::function<void(int64_t now)>;

    DrivenClock() = default;
    DrivenClock(const DrivenClock &) = delete;
    DrivenClock &operator=(const DrivenClock &) = delete;

    // Moves time on by `milliseconds` (whole steps, rounded up) and returns
    // once every library thread that the steps woke waits again.
    void Advance(int64_t milliseconds);
    // Returns once every library thread waits.
    void Settle();
    void AddStepListener(const void *owner, StepListener listener);
    void RemoveStepListener(const void *owner);
    int RunningThreads();
    // The time, for code that already runs under the clock's lock (a change,
    // a condition, a step listener).
    int64_t NowMillisecondsLocked() const { return m_now.load(); }

    bool Driven() const override { return true; }
    int64_t NowMilliseconds() override;
    void Change(const Action &change) override;
    bool WaitUntil(int64_t deadline, const Condition &ready, const Action &take) override;
    int64_t RegisterThread() override;
    void EnterThread(int64_t ordinal) override;
    void LeaveThread() override;
    void CancelThread(int64_t ordinal) override;

private:
    struct Waiter {
        int64_t deadline = -1;
        const Condition *ready = nullptr;
        const Action *take = nullptr;
        int64_t ordinal = 0;
        bool granted = false;
        bool result = false;
        std::condition_variable granting;
    };
    struct Listener {
        const void *owner = nullptr;
        StepListener step;
    };

    bool Eligible(const Waiter &waiter) const;
    // 1 when the wait is over because `ready` holds (`take` has run), 0 when
    // its deadline passed, -1 when it goes on.
    int EndOfWaitLocked(int64_t deadline, const Condition &ready, const Action &take);
    // Lets the first waiting library thread whose wait ended run, when none runs.
    void GrantLocked();
    bool QuiescentLocked() const;
    void SettleLocked(std::unique_lock<std::mutex> &lock);
    // One step: time only ever moves to the next whole step, so a wait ends
    // at the first step at or after its deadline.
    void StepLocked();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<int64_t> m_now{0};
    int m_running = 0;
    int64_t m_nextOrdinal = 1;
    std::vector<Waiter *> m_waiters;
    std::vector<Listener> m_listeners;
};

} // namespace voxtrel::device
