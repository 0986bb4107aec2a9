#pragma once

#include <atomic>
#include <cstdint>

#include "voxtrel/platform/timer_service.h"

namespace voxtrel {

// A multimedia timer on the library's timer service.
class MmTimer {
public:
    using Callback = platform::TimerService::Callback;
    static constexpr uint32_t kMinimumPeriod = 1;
    static constexpr uint32_t kMaximumPeriod = 1000000;

    explicit MmTimer(platform::TimerService &service = platform::TimerService::Global());
    virtual ~MmTimer();
    virtual void Hook() {}
    MmTimer(const MmTimer &) = delete;
    MmTimer &operator=(const MmTimer &) = delete;

    void SetResolution(uint32_t milliseconds);
    bool Start(uint32_t delayMilliseconds, int oneShot, Callback callback, uintptr_t user);
    bool Stop();
    bool Running() const { return m_timerId.load() != 0; }
    // For a periodic timer's callback: the tick is this timer's current one.
    bool Current(uint32_t timerId) const { return timerId != 0 && m_timerId.load() == timerId; }
    // For a one-shot timer's callback: true when the expiry is this timer's
    // current one, which then no longer counts as running.
    bool Expired(uint32_t timerId)
    {
        return timerId != 0 && m_timerId.compare_exchange_strong(timerId, 0);
    }
    uint32_t Resolution() const { return m_resolution; }

private:
    platform::TimerService &m_service;
    uint32_t m_resolution = 0;
    std::atomic<uint32_t> m_timerId{0};
};

} // namespace voxtrel
