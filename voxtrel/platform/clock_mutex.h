#pragma once

#include <atomic>
#include <mutex>

namespace voxtrel::platform {

class Clock;

// A lock that its holder may keep across a wait on the library clock (a
// transfer, a retry pause). Under a driven clock a thread that waits for it
// counts as waiting, so time can move on for the holder.
class ClockMutex {
public:
    ClockMutex();
    ClockMutex(const ClockMutex &) = delete;
    ClockMutex &operator=(const ClockMutex &) = delete;

    void lock();
    bool try_lock();
    void unlock();

private:
    Clock &m_clock;
    std::mutex m_mutex;
    std::atomic<bool> m_held{false};
};

} // namespace voxtrel::platform
