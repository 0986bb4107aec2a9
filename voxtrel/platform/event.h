#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace voxtrel::platform {

class Clock;

// A waitable event: manual reset stays set until Reset, automatic reset
// releases one waiter and clears itself. Timed waits read the library clock.
class Event {
public:
    explicit Event(bool manualReset, bool initiallySet = false);
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits at most timeoutMilliseconds (negative: no limit); true when set.
    bool Wait(int64_t timeoutMilliseconds = -1);

private:
    Clock &m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_manualReset;
    std::atomic<bool> m_set;
};

} // namespace voxtrel::platform
