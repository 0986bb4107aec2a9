#include "voxtrel/support/mm_timer.h"

#include <algorithm>

namespace voxtrel {

MmTimer::MmTimer(platform::TimerService &service) : m_service(service)
{
}

MmTimer::~MmTimer()
{
    Stop();
    m_resolution = 0;
}

void MmTimer::SetResolution(uint32_t milliseconds)
{
    // The timer service keeps millisecond time whatever the period asked, so
    // a resolution period only records the clamped value.
    m_resolution = std::clamp(milliseconds, kMinimumPeriod, kMaximumPeriod);
}

bool MmTimer::Start(uint32_t delayMilliseconds, int oneShot, Callback callback, uintptr_t user)
{
    Stop();
    uint32_t timerId = m_service.Start(delayMilliseconds, oneShot == 0, callback, user);
    m_timerId.store(timerId);
    return timerId != 0;
}

bool MmTimer::Stop()
{
    uint32_t timerId = m_timerId.exchange(0);
    if (timerId == 0)
        return false;
    return m_service.Kill(timerId);
}

} // namespace voxtrel
