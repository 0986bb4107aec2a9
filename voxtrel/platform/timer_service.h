#pragma once

#include <condition_variable>
#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace voxtrel::platform {

class Clock;

// The library's timer thread. In real-time mode the callbacks run on a thread
// of the service, timed by the library clock (which a test host may drive);
// in manual mode time stands still until a test calls Advance, and the
// callbacks run on the test's thread.
class TimerService {
public:
    using Callback = void (*)(uint32_t timerId, uintptr_t user);
    enum class Mode { RealTime, Manual };

    explicit TimerService(Mode mode);
    ~TimerService();
    TimerService(const TimerService &) = delete;
    TimerService &operator=(const TimerService &) = delete;

    // The process-wide real-time service that the library uses by default.
    static TimerService &Global();

    // Returns the new timer's id, 0 when it cannot start (no callback).
    uint32_t Start(uint32_t delayMilliseconds, bool periodic, Callback callback,
                   uintptr_t user);
    // False when no such timer is pending. When the timer's callback is running
    // on another thread, waits for it to return, so nothing fires after Kill.
    bool Kill(uint32_t timerId);

    int64_t NowMilliseconds() const;
    bool IsManual() const { return m_mode == Mode::Manual; }
    // Manual mode only: moves time forward, firing every timer that falls due
    // in deadline order. Ignored in real-time mode.
    void Advance(int64_t milliseconds);
    int PendingCount() const;

private:
    struct Timer {
        int64_t deadline = 0;
        uint32_t period = 0;
        bool periodic = false;
        Callback callback = nullptr;
        uintptr_t user = 0;
    };

    int64_t NowLocked() const;
    bool Driven() const;
    // Tells the timer thread and killers that the timers or a firing changed.
    void Notify();
    // Waits for a change after `seen` (the generation read under m_mutex).
    void WaitForChange(std::unique_lock<std::mutex> &lock, uint64_t seen, int64_t deadline);
    // Fires the earliest timer due at or before `until`; false when none is.
    bool FireOneDue(std::unique_lock<std::mutex> &lock, int64_t until);
    void RunThread();

    const Mode m_mode;
    Clock *m_clock = nullptr;
    std::atomic<uint64_t> m_generation{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<uint32_t, Timer> m_timers;
    uint32_t m_nextId = 1;
    int64_t m_manualNow = 0;
    uint32_t m_firingId = 0;
    std::thread::id m_firingThread;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace voxtrel::platform
